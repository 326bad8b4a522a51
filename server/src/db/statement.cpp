/*
 * Owns one raw SQLite statement handle. The bind overloads return *this so calls chain, step() and
 * run() drive execution, and the readers fetch columns of the current row. On destruction a cached
 * handle is reset, its bindings are cleared and the caller-supplied in-use flag is lowered, while
 * an uncached one is finalized. A moved-from object holds no handle and does nothing.
 */
#include "db/statement.h"

#include "db/database_error.h"

namespace roruvidor::server {

Statement::Statement(sqlite3_stmt *statement, bool cached, bool *inUse)
    : m_statement(statement)
    , m_cached(cached)
    , m_inUse(inUse)
{}

Statement::Statement(Statement &&other) noexcept
    : m_statement(other.m_statement)
    , m_cached(other.m_cached)
    , m_inUse(other.m_inUse)
{
    // Nulling the source hands ownership over, so only one destructor resets or finalizes the
    // handle and lowers the flag.
    other.m_statement = nullptr;
    other.m_inUse = nullptr;
}

Statement::~Statement()
{
    if (!m_statement)
        return;
    if (m_cached) {
        // Reset comes first so the next user starts a fresh execution. Clearing bindings keeps
        // earlier values from leaking into a use that binds fewer parameters.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        if (m_inUse)
            *m_inUse = false;
    } else {
        sqlite3_finalize(m_statement);
    }
}

namespace {

void check(sqlite3_stmt *statement, int code)
{
    if (code != SQLITE_OK)
        throw DatabaseError(sqlite3_errmsg(sqlite3_db_handle(statement)));
}

} // namespace

Statement &Statement::bindInteger(int index, std::int64_t value)
{
    check(m_statement, sqlite3_bind_int64(m_statement, index, value));
    return *this;
}

Statement &Statement::bind(int index, double value)
{
    check(m_statement, sqlite3_bind_double(m_statement, index, value));
    return *this;
}

Statement &Statement::bind(int index, std::string_view value)
{
    check(m_statement,
          sqlite3_bind_text64(m_statement, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement &Statement::bind(int index, std::nullptr_t)
{
    check(m_statement, sqlite3_bind_null(m_statement, index));
    return *this;
}

bool Statement::step()
{
    const int code = sqlite3_step(m_statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // A masked extended code equal to SQLITE_CONSTRAINT marks the error as a constraint failure,
    // whatever its subtype.
    const int extended = sqlite3_extended_errcode(sqlite3_db_handle(m_statement));
    throw DatabaseError(sqlite3_errmsg(sqlite3_db_handle(m_statement)),
                        (extended & 0xff) == SQLITE_CONSTRAINT);
}

void Statement::run()
{
    // Steps until SQLITE_DONE and discards the rows; an error on any step throws out of the loop.
    while (step()) {
    }
}

std::int64_t Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string Statement::text(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::optional<std::string> Statement::optionalText(int column) const
{
    // The type check has to come before text(), which returns an empty string for NULL as well.
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<std::int64_t> Statement::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

} // namespace roruvidor::server
