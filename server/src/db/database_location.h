// Where the server's data lives: an SQLite file (the default, in the data dir) or a PostgreSQL database
// that several server instances can share.
#pragma once

#include "db/connection.h"

#include <filesystem>
#include <string>

namespace roruvidor::server {

struct DatabaseLocation
{
    DatabaseEngine engine = DatabaseEngine::Sqlite;
    std::filesystem::path file; // SQLite
    std::string conninfo;       // PostgreSQL: a postgresql:// address, as libpq reads it

    static DatabaseLocation sqliteFile(std::filesystem::path file);

    // "sqlite:PATH", "postgresql://..." or "postgres://..."; throws std::invalid_argument otherwise.
    static DatabaseLocation parse(const std::string &text);

    // For messages: the file, or the PostgreSQL address without its password.
    std::string describe() const;
};

} // namespace roruvidor::server
