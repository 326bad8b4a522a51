// One SQLite connection with a cache of prepared statements.
#pragma once

#include "db/statement.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace roruvidor::server {

class Connection
{
public:
    Connection(const std::filesystem::path &file, bool readOnly);
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection();

    // Runs one or more statements without parameters (schema, pragmas, transaction control).
    void execute(const char *sql);

    // A statement from the cache, ready for binding.
    Statement prepare(std::string_view sql);

    // prepare(sql).bindAll(args...), for the common one-line case.
    template <typename... Args>
    Statement query(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        return statement;
    }

    std::int64_t lastInsertId() const;
    int changes() const;

private:
    struct CachedStatement
    {
        sqlite3_stmt *statement = nullptr;
        bool inUse = false;
    };

    sqlite3 *m_handle = nullptr;
    std::unordered_map<std::string, std::unique_ptr<CachedStatement>> m_cache;
};

} // namespace roruvidor::server
