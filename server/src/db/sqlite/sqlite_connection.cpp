/*
 * Opens an SQLite file with a ten-second busy wait, registers greatest and least, and turns on
 * foreign keys for the connection. prepare hands out statements from a cache keyed by SQL text.
 * While the cached copy is in use, it falls back to an uncached one. Writes run as BEGIN IMMEDIATE
 * transactions that commit or roll back through plain SQL.
 */
#include "db/sqlite/sqlite_connection.h"

#include "db/database_error.h"
#include "db/sqlite/sqlite_statement.h"

namespace roruvidor::server {

namespace {

// GREATEST(a, b, ...) and LEAST(a, b, ...) as PostgreSQL has them: NULLs are ignored.
template <bool greatest>
void extreme(sqlite3_context *context, int count, sqlite3_value **values)
{
    sqlite3_value *best = nullptr;
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL)
            continue;
        if (!best) {
            best = values[i];
            continue;
        }
        // If either value is a float, both compare as doubles; otherwise they compare as 64-bit
        // integers. For greatest(1, NULL, 2.5), the NULL is skipped, 1 becomes best, and 2.5 then
        // beats it as a double.
        const bool wider =
            sqlite3_value_type(values[i]) == SQLITE_FLOAT || sqlite3_value_type(best) == SQLITE_FLOAT;
        const bool better = wider ? (greatest ? sqlite3_value_double(values[i]) > sqlite3_value_double(best)
                                              : sqlite3_value_double(values[i]) < sqlite3_value_double(best))
                                  : (greatest ? sqlite3_value_int64(values[i]) > sqlite3_value_int64(best)
                                              : sqlite3_value_int64(values[i]) < sqlite3_value_int64(best));
        if (better)
            best = values[i];
    }
    // A call whose arguments are all NULL, or that has none, returns NULL.
    if (best)
        sqlite3_result_value(context, best);
    else
        sqlite3_result_null(context);
}

} // namespace

SqliteConnection::SqliteConnection(const std::filesystem::path &file, bool readOnly)
{
    // SQLITE_OPEN_NOMUTEX drops SQLite's per-connection mutex, so one connection must not be used
    // by two threads at once. A read-only open never creates the file.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &m_handle, flags, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle even when it fails. Its message is read first, then
        // the handle is closed.
        const std::string message = m_handle ? sqlite3_errmsg(m_handle) : "out of memory";
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw DatabaseError("cannot open " + file.string() + ": " + message);
    }
    sqlite3_busy_timeout(m_handle, 10000);
    // Extended codes let execute mask with 0xff and recognise every kind of constraint failure as
    // SQLITE_CONSTRAINT.
    sqlite3_extended_result_codes(m_handle, 1);
    constexpr int textFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    sqlite3_create_function(m_handle, "greatest", -1, textFlags, nullptr, extreme<true>, nullptr, nullptr);
    sqlite3_create_function(m_handle, "least", -1, textFlags, nullptr, extreme<false>, nullptr, nullptr);
    // SQLite keeps foreign keys off on each connection until this is set. Without it, the schema's
    // ON DELETE CASCADE and SET NULL would not act.
    execute("PRAGMA foreign_keys = ON");
}

SqliteConnection::~SqliteConnection()
{
    // The cached statements go first, while the handle they were prepared on is still open.
    m_cache.clear();
    sqlite3_close(m_handle);
}

void SqliteConnection::execute(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_handle, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message, (sqlite3_extended_errcode(m_handle) & 0xff) == SQLITE_CONSTRAINT);
    }
}

Statement SqliteConnection::prepare(std::string_view sql)
{
    // The key is the exact SQL text, so texts that differ only in spacing get separate cache
    // entries.
    auto found = m_cache.find(std::string(sql));
    if (found != m_cache.end() && !found->second->inUse()) {
        found->second->take();
        return Statement(found->second.get());
    }
    sqlite3_stmt *handle = nullptr;
    if (sqlite3_prepare_v3(m_handle, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                           &handle, nullptr) != SQLITE_OK)
        throw DatabaseError(std::string(sqlite3_errmsg(m_handle)) + " in: " + std::string(sql));
    if (found != m_cache.end()) // the cached copy is busy in an outer loop: this one is the Statement's own
        return Statement(new SqliteStatement(handle, false));
    auto cached = std::make_unique<SqliteStatement>(handle, true);
    cached->take();
    Statement statement(cached.get());
    m_cache.emplace(std::string(sql), std::move(cached));
    return statement;
}

int SqliteConnection::changes() const
{
    return sqlite3_changes(m_handle);
}

void SqliteConnection::beginWrite()
{
    // IMMEDIATE takes the write lock at BEGIN. A second writer therefore waits there under the
    // busy timeout, instead of failing later inside its transaction.
    execute("BEGIN IMMEDIATE");
}

void SqliteConnection::commit()
{
    execute("COMMIT");
}

void SqliteConnection::rollback() noexcept
{
    // The result is ignored, so a rollback with no open transaction does nothing and does not
    // throw.
    sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace roruvidor::server
