#include "db/connection.h"

#include "db/database_error.h"

namespace roruvidor::server {

Connection::Connection(const std::filesystem::path &file, bool readOnly)
{
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &m_handle, flags, nullptr) != SQLITE_OK) {
        const std::string message = m_handle ? sqlite3_errmsg(m_handle) : "out of memory";
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(m_handle, 10000);
    sqlite3_extended_result_codes(m_handle, 1);
    execute("PRAGMA foreign_keys = ON");
}

Connection::~Connection()
{
    for (auto &entry : m_cache)
        sqlite3_finalize(entry.second->statement);
    sqlite3_close(m_handle);
}

void Connection::execute(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message, (sqlite3_extended_errcode(m_handle) & 0xff) == SQLITE_CONSTRAINT);
    }
}

Statement Connection::prepare(std::string_view sql)
{
    auto found = m_cache.find(std::string(sql));
    if (found != m_cache.end() && !found->second->inUse) {
        found->second->inUse = true;
        return Statement(found->second->statement, true, &found->second->inUse);
    }
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_handle, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &statement, nullptr) != SQLITE_OK)
        throw DatabaseError(std::string(sqlite3_errmsg(m_handle)) + " in: " + std::string(sql));
    if (found != m_cache.end())
        return Statement(statement, false, nullptr); // the cached copy is busy in an outer loop
    auto cached = std::make_unique<CachedStatement>();
    cached->statement = statement;
    cached->inUse = true;
    bool *inUse = &cached->inUse;
    m_cache.emplace(std::string(sql), std::move(cached));
    return Statement(statement, true, inUse);
}

std::int64_t Connection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

int Connection::changes() const
{
    return sqlite3_changes(m_handle);
}

} // namespace roruvidor::server
