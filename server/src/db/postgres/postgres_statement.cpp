/*
 * Binds values for one SQL text on a PostgresConnection, runs it through the connection's run on
 * the first step, and then walks the rows of the one result it keeps. Bound values are kept as
 * text in numbered slots, and the first step turns them into libpq's parallel arrays of kinds,
 * values, lengths and formats. The readers convert a cell's text when asked. release either
 * deletes an uncached statement or resets a cached one so the connection can hand it out again.
 */
#include "db/postgres/postgres_statement.h"

#include "db/database_error.h"
#include "db/postgres/postgres_connection.h"

#include <charconv>
#include <cstdlib>

namespace roruvidor::server {

PostgresStatement::PostgresStatement(PostgresConnection &connection, std::string sql, bool cached)
    : m_connection(connection)
    , m_sql(std::move(sql))
    , m_cached(cached)
{}

PostgresStatement::~PostgresStatement()
{
    PQclear(m_result);
}

// Slots grow on demand. Binding ?3 first sizes the list to three, and the untouched ?1 and ?2 stay
// Unbound, which step sends as NULL. Any index outside 1 to 1000 throws before anything is stored.
PostgresStatement::Parameter &PostgresStatement::slot(int index)
{
    if (index < 1 || index > 1000)
        throw DatabaseError("parameter ?" + std::to_string(index) + " out of range in: " + m_sql);
    if (static_cast<std::size_t>(index) > m_parameters.size())
        m_parameters.resize(static_cast<std::size_t>(index));
    return m_parameters[static_cast<std::size_t>(index - 1)];
}

void PostgresStatement::bindInteger(int index, std::int64_t value)
{
    slot(index) = {Kind::Integer, std::to_string(value)};
}

void PostgresStatement::bindReal(int index, double value)
{
    char buffer[32];
    // to_chars writes the shortest text that reads back as the same double. If that text does not
    // fit the buffer, "NaN" is sent instead.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    slot(index) = {Kind::Real, error == std::errc() ? std::string(buffer, end) : std::string("NaN")};
}

void PostgresStatement::bindText(int index, std::string_view value)
{
    slot(index) = {Kind::Text, std::string(value)};
}

void PostgresStatement::bindBlob(int index, std::string_view bytes)
{
    slot(index) = {Kind::Blob, std::string(bytes)};
}

void PostgresStatement::bindNull(int index)
{
    slot(index) = {Kind::Null, {}};
}

bool PostgresStatement::step()
{
    if (!m_ran) {
        std::vector<char> kinds;
        std::vector<const char *> values;
        std::vector<int> lengths;
        std::vector<int> formats;
        for (const Parameter &parameter : m_parameters) {
            // A parameter never bound is NULL, as in SQLite.
            const bool null = parameter.kind == Kind::Null || parameter.kind == Kind::Unbound;
            // The kind list goes to run, which picks the server-side prepared statement by it, so
            // an unbound parameter and a NULL one share a prepared statement.
            kinds.push_back(static_cast<char>(null ? Kind::Null : parameter.kind));
            values.push_back(null ? nullptr : parameter.value.c_str());
            lengths.push_back(static_cast<int>(parameter.value.size()));
            // Blob bytes go in binary format (1), so they need no escaping. Everything else goes
            // as text (0), and its length is ignored for text.
            formats.push_back(parameter.kind == Kind::Blob ? 1 : 0);
        }
        m_result = m_connection.run(m_sql, kinds, values, lengths, formats);
        m_ran = true;
        m_row = -1;
    }
    // With two rows, the first two steps move m_row to 0 and then 1. The third finds 1 + 1 >= 2
    // and returns false, and so does every later call until clearResult.
    if (m_row + 1 >= PQntuples(m_result))
        return false;
    ++m_row;
    return true;
}

const char *PostgresStatement::cell(int column) const
{
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result) || column < 0 || column >= PQnfields(m_result))
        throw DatabaseError("no such row or column in: " + m_sql);
    return PQgetvalue(m_result, m_row, column);
}

std::int64_t PostgresStatement::integer(int column) const
{
    const char *value = cell(column);
    // Boolean results arrive as 't' or 'f' and read as 1 or 0.
    if (*value == 't')
        return 1;
    if (*value == 'f')
        return 0;
    // Numeric results (SUM over big integers) may carry a fraction: the whole part, as SQLite would.
    return std::strtoll(value, nullptr, 10);
}

double PostgresStatement::real(int column) const
{
    return std::strtod(cell(column), nullptr);
}

std::string PostgresStatement::text(int column) const
{
    const char *value = cell(column);
    return std::string(value, static_cast<std::size_t>(PQgetlength(m_result, m_row, column)));
}

std::string PostgresStatement::blob(int column) const
{
    const char *value = cell(column);
    // Only a column whose type is numbered 17 holds escaped text that PQunescapeBytea turns back
    // into bytes. Any other column's text is returned as it is.
    if (PQftype(m_result, column) != 17)
        return std::string(value, static_cast<std::size_t>(PQgetlength(m_result, m_row, column)));
    std::size_t length = 0;
    unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &length);
    if (!bytes)
        throw DatabaseError("cannot read bytes in: " + m_sql);
    std::string out(reinterpret_cast<const char *>(bytes), length);
    PQfreemem(bytes);
    return out;
}

bool PostgresStatement::isNull(int column) const
{
    // Called only for its range check, which throws before PQgetisnull could be asked about a row
    // or column that is not there.
    cell(column);
    return PQgetisnull(m_result, m_row, column) != 0;
}

void PostgresStatement::clearResult()
{
    PQclear(m_result);
    m_result = nullptr;
    m_ran = false;
    m_row = -1;
}

void PostgresStatement::release() noexcept
{
    // An uncached statement belongs to its Statement alone and is deleted here. A cached one
    // clears its result and bindings and becomes free for the next prepare of the same SQL.
    if (!m_cached) {
        delete this;
        return;
    }
    clearResult();
    m_parameters.clear();
    m_inUse = false;
}

} // namespace roruvidor::server
