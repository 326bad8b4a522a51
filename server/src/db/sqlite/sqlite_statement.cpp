/*
 * Wraps one prepared SQLite statement behind StatementBackend. Bind calls and column reads go
 * straight to the SQLite C API. Any non-OK bind code or failed step becomes a DatabaseError
 * carrying the connection's message. release() ends a use: a cached statement is reset, its
 * bindings are cleared and m_inUse is lowered so it can be taken again, while an uncached one
 * deletes itself, which finalizes the handle.
 */
#include "db/sqlite/sqlite_statement.h"

#include "db/database_error.h"

namespace roruvidor::server {

SqliteStatement::SqliteStatement(sqlite3_stmt *statement, bool cached)
    : m_statement(statement)
    , m_cached(cached)
{}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::check(int code) const
{
    if (code != SQLITE_OK)
        throw DatabaseError(sqlite3_errmsg(sqlite3_db_handle(m_statement)));
}

void SqliteStatement::bindInteger(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(m_statement, index, value));
}

void SqliteStatement::bindReal(int index, double value)
{
    check(sqlite3_bind_double(m_statement, index, value));
}

void SqliteStatement::bindText(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at bind time, so the string_view need not
    // outlive this call.
    check(sqlite3_bind_text64(m_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void SqliteStatement::bindBlob(int index, std::string_view bytes)
{
    check(sqlite3_bind_blob64(m_statement, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
}

void SqliteStatement::bindNull(int index)
{
    check(sqlite3_bind_null(m_statement, index));
}

bool SqliteStatement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    const int extended = sqlite3_extended_errcode(sqlite3_db_handle(m_statement));
    // The low byte of an extended code is its primary code, so every kind of constraint violation,
    // such as a unique or foreign-key one, sets the constraint flag.
    throw DatabaseError(sqlite3_errmsg(sqlite3_db_handle(m_statement)),
                        (extended & 0xff) == SQLITE_CONSTRAINT);
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SqliteStatement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string SqliteStatement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!data)
        return {};
    // The length is read after sqlite3_column_text so it counts the converted text. A NULL column
    // yields an empty string, which only isNull tells apart from ''.
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::string SqliteStatement::blob(int column) const
{
    // Also reads bytes that an earlier version stored as text.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

void SqliteStatement::release() noexcept
{
    if (!m_cached) {
        // Nothing may touch members after delete this, hence the immediate return.
        delete this;
        return;
    }
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    m_inUse = false;
}

} // namespace roruvidor::server
