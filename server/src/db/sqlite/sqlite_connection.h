// A connection to an SQLite file. Adds the scalar functions the shared SQL uses that SQLite lacks
// (GREATEST, LEAST).
#pragma once

#include "db/connection.h"

#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace roruvidor::server {

class SqliteStatement;

class SqliteConnection final : public Connection
{
public:
    SqliteConnection(const std::filesystem::path &file, bool readOnly);
    ~SqliteConnection() override;

    DatabaseEngine engine() const override { return DatabaseEngine::Sqlite; }
    void execute(const char *sql) override;
    Statement prepare(std::string_view sql) override;
    int changes() const override;
    void beginWrite() override;
    void commit() override;
    void rollback() noexcept override;

private:
    sqlite3 *m_handle = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> m_cache;
};

} // namespace roruvidor::server
