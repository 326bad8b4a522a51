#include "db/postgres/postgres_connection.h"

#include "db/database_error.h"
#include "db/postgres/postgres_statement.h"

#include <cstring>

namespace roruvidor::server {

namespace {

constexpr Oid textOid = 25;
constexpr Oid integerOid = 20; // int8
constexpr Oid realOid = 701;   // float8
constexpr Oid blobOid = 17;    // bytea
constexpr Oid unknownOid = 0;  // the server infers it from where the parameter stands

// Every instance's writes queue on this lock, as SQLite's writers queue on its file lock.
constexpr const char *beginWriteSql = "BEGIN; SELECT pg_advisory_xact_lock(5391847200131)";

std::string sqlState(const PGresult *result)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

} // namespace

std::string postgresParameters(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size());
    char quote = 0;
    for (std::size_t i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
            out += '$';
        } else {
            out += c;
        }
    }
    return out;
}

PostgresConnection::PostgresConnection(const std::string &conninfo)
    : m_handle(PQconnectdb(conninfo.c_str()))
{
    if (!m_handle || PQstatus(m_handle) != CONNECTION_OK) {
        // libpq's message names the host and the refusal, never the password.
        const std::string message = m_handle ? PQerrorMessage(m_handle) : "out of memory";
        PQfinish(m_handle);
        m_handle = nullptr;
        throw DatabaseError("cannot connect to PostgreSQL: " + message);
    }
    execute("SET client_min_messages = warning; SET TIME ZONE 'UTC'");
}

PostgresConnection::~PostgresConnection()
{
    m_cache.clear();
    PQfinish(m_handle);
}

void PostgresConnection::fail(PGresult *result, const std::string &context)
{
    const std::string state = sqlState(result);
    std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(m_handle);
    PQclear(result);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    // Class 23: unique, foreign-key, check and not-null violations.
    throw DatabaseError(message + (context.empty() ? "" : " in: " + context), state.rfind("23", 0) == 0);
}

void PostgresConnection::reconnectIfLost()
{
    if (PQstatus(m_handle) == CONNECTION_OK)
        return;
    PQreset(m_handle);
    m_prepared.clear();
    if (PQstatus(m_handle) != CONNECTION_OK)
        fail(nullptr, "");
}

void PostgresConnection::execute(const char *sql)
{
    reconnectIfLost();
    PGresult *result = PQexec(m_handle, sql);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, sql);
    PQclear(result);
}

Statement PostgresConnection::prepare(std::string_view sql)
{
    auto found = m_cache.find(std::string(sql));
    if (found != m_cache.end() && !found->second->inUse()) {
        found->second->take();
        return Statement(found->second.get());
    }
    std::string translated = postgresParameters(sql);
    if (found != m_cache.end()) // the cached copy is busy in an outer loop: this one is the Statement's own
        return Statement(new PostgresStatement(*this, std::move(translated), false));
    auto cached = std::make_unique<PostgresStatement>(*this, std::move(translated), true);
    cached->take();
    Statement statement(cached.get());
    m_cache.emplace(std::string(sql), std::move(cached));
    return statement;
}

std::string PostgresConnection::preparedName(const std::string &sql, const std::vector<char> &kinds)
{
    const std::string key = std::string(kinds.begin(), kinds.end()) + '\n' + sql;
    if (auto found = m_prepared.find(key); found != m_prepared.end())
        return found->second;
    const auto typesFor = [&](bool textForUnknown) {
        std::vector<Oid> types;
        for (const char kind : kinds) {
            switch (static_cast<PostgresStatement::Kind>(kind)) {
            case PostgresStatement::Kind::Integer:
                types.push_back(integerOid);
                break;
            case PostgresStatement::Kind::Real:
                types.push_back(realOid);
                break;
            case PostgresStatement::Kind::Blob:
                types.push_back(blobOid);
                break;
            default:
                types.push_back(textForUnknown ? textOid : unknownOid);
            }
        }
        return types;
    };
    const std::string name = "s" + std::to_string(++m_nextName);
    for (const bool textForUnknown : {false, true}) {
        const std::vector<Oid> types = typesFor(textForUnknown);
        PGresult *result = PQprepare(m_handle, name.c_str(), sql.c_str(), static_cast<int>(types.size()),
                                     types.empty() ? nullptr : types.data());
        if (PQresultStatus(result) == PGRES_COMMAND_OK) {
            PQclear(result);
            m_prepared.emplace(key, name);
            return name;
        }
        // A parameter that only meets NULL or another parameter ("?1 IS NULL") needs a type: text.
        const std::string state = sqlState(result);
        if (textForUnknown || (state != "42P18" && state != "42725"))
            fail(result, sql);
        PQclear(result);
    }
    fail(nullptr, sql);
}

PGresult *PostgresConnection::run(const std::string &sql, const std::vector<char> &kinds,
                                  const std::vector<const char *> &values, const std::vector<int> &lengths,
                                  const std::vector<int> &formats)
{
    reconnectIfLost();
    const std::string name = preparedName(sql, kinds);
    PGresult *result = PQexecPrepared(
        m_handle, name.c_str(), static_cast<int>(values.size()), values.empty() ? nullptr : values.data(),
        lengths.empty() ? nullptr : lengths.data(), formats.empty() ? nullptr : formats.data(), 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(result, sql);
    const char *changed = PQcmdTuples(result);
    m_changes = changed && *changed ? std::atoi(changed) : 0;
    return result;
}

void PostgresConnection::beginWrite()
{
    execute(beginWriteSql);
}

void PostgresConnection::commit()
{
    execute("COMMIT");
}

void PostgresConnection::rollback() noexcept
{
    PQclear(PQexec(m_handle, "ROLLBACK"));
}

} // namespace roruvidor::server
