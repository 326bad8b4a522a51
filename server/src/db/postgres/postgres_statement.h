// A statement on a PostgreSQL connection. It is prepared on the server at its first run, once per
// connection and per kind of bound values (a NULL or a text leaves its type to the server, so a text
// compares with a case-insensitive column as that column does), and its whole result is read at once.
#pragma once

#include "db/statement.h"

#include <libpq-fe.h>
#include <string>
#include <vector>

namespace roruvidor::server {

class PostgresConnection;

class PostgresStatement final : public StatementBackend
{
public:
    PostgresStatement(PostgresConnection &connection, std::string sql, bool cached);
    ~PostgresStatement() override;

    bool inUse() const { return m_inUse; }
    void take() { m_inUse = true; }

    void bindInteger(int index, std::int64_t value) override;
    void bindReal(int index, double value) override;
    void bindText(int index, std::string_view value) override;
    void bindBlob(int index, std::string_view bytes) override;
    void bindNull(int index) override;
    bool step() override;
    std::int64_t integer(int column) const override;
    double real(int column) const override;
    std::string text(int column) const override;
    std::string blob(int column) const override;
    bool isNull(int column) const override;
    void release() noexcept override;

    // The type a parameter was bound with: what picks the server-side prepared statement.
    enum class Kind : char
    {
        Unbound = 'u',
        Integer = 'i',
        Real = 'r',
        Text = 't',
        Blob = 'b',
        Null = 'n'
    };

private:
    struct Parameter
    {
        Kind kind = Kind::Unbound;
        std::string value;
    };

    Parameter &slot(int index);
    const char *cell(int column) const;
    void clearResult();

    PostgresConnection &m_connection;
    std::string m_sql; // with $N parameters
    bool m_cached;
    bool m_inUse = false;
    std::vector<Parameter> m_parameters;
    PGresult *m_result = nullptr;
    bool m_ran = false;
    int m_row = -1;
};

} // namespace roruvidor::server
