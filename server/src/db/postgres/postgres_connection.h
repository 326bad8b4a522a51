// A connection to a PostgreSQL database through libpq. Writes of every server instance take one
// transaction-scoped advisory lock, so they run one at a time as they do on SQLite; reads run beside them.
#pragma once

#include "db/connection.h"

#include <libpq-fe.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace roruvidor::server {

class PostgresStatement;

class PostgresConnection final : public Connection
{
public:
    // conninfo: a postgresql:// address or key=value pairs. Throws DatabaseError (never showing the
    // password) when the server cannot be reached.
    explicit PostgresConnection(const std::string &conninfo);
    ~PostgresConnection() override;

    DatabaseEngine engine() const override { return DatabaseEngine::Postgres; }
    void execute(const char *sql) override;
    Statement prepare(std::string_view sql) override;
    int changes() const override { return m_changes; }
    void beginWrite() override;
    void commit() override;
    void rollback() noexcept override;

    // For PostgresStatement: runs the statement (preparing it for this kind of parameters first) and
    // returns its result, which the caller frees. Throws DatabaseError.
    PGresult *run(const std::string &sql, const std::vector<char> &kinds,
                  const std::vector<const char *> &values, const std::vector<int> &lengths,
                  const std::vector<int> &formats);

private:
    std::string preparedName(const std::string &sql, const std::vector<char> &kinds);
    [[noreturn]] void fail(PGresult *result, const std::string &context);
    void reconnectIfLost();

    PGconn *m_handle = nullptr;
    int m_changes = 0;
    int m_nextName = 0;
    std::unordered_map<std::string, std::string> m_prepared; // sql + parameter kinds -> server-side name
    std::unordered_map<std::string, std::unique_ptr<PostgresStatement>> m_cache;
};

// ?N parameters become $N, outside quoted text and names.
std::string postgresParameters(std::string_view sql);

} // namespace roruvidor::server
