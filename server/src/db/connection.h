// One connection to the server's database, whatever the engine, with a cache of prepared statements.
// The SQL it takes is written once for both engines where their dialects agree (?N parameters,
// RETURNING, ON CONFLICT, GREATEST/LEAST, instr); where they do not, the caller asks engine().
#pragma once

#include "db/statement.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace roruvidor::server {

enum class DatabaseEngine
{
    Sqlite,
    Postgres
};

class Connection
{
public:
    Connection() = default;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    virtual ~Connection() = default;

    virtual DatabaseEngine engine() const = 0;

    // Runs one or more statements without parameters (schema, transaction control).
    virtual void execute(const char *sql) = 0;

    // A statement from the cache, ready for binding.
    virtual Statement prepare(std::string_view sql) = 0;

    // prepare(sql).bindAll(args...), for the common one-line case.
    template <typename... Args>
    Statement query(std::string_view sql, const Args &...args)
    {
        Statement statement = prepare(sql);
        statement.bindAll(args...);
        return statement;
    }

    // Runs an INSERT written with "RETURNING id" and gives that id.
    template <typename... Args>
    std::int64_t insert(std::string_view sql, const Args &...args)
    {
        Statement statement = query(sql, args...);
        if (!statement.step())
            throw std::logic_error("an insert without RETURNING id: " + std::string(sql));
        return statement.integer(0);
    }

    // Rows changed by the last INSERT, UPDATE or DELETE run on this connection.
    virtual int changes() const = 0;

    // Starts the one write transaction at a time (across every server on the same database), and ends it.
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() noexcept = 0;
};

} // namespace roruvidor::server
