// The server's database: one writer connection behind a mutex (both engines run one write transaction at
// a time; on PostgreSQL a lock in the database extends that to every server instance) and a pool of reader
// connections that see the last committed state while a write runs.
#pragma once

#include "db/connection.h"
#include "db/database_location.h"

#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace roruvidor::server {

class Database
{
public:
    // Opens (creating an SQLite file when missing) and brings the schema up to date, once even when several
    // instances start together.
    explicit Database(DatabaseLocation location);
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;
    ~Database();

    // Runs work(Connection &) on a reader connection.
    template <typename Work>
    auto read(Work &&work)
    {
        ReaderLease lease(*this);
        return work(*lease.connection);
    }

    // Runs work(Connection &) inside one write transaction; an exception rolls everything back and is
    // passed on.
    template <typename Work>
    auto write(Work &&work)
    {
        std::lock_guard lock(m_writerMutex);
        m_writer->beginWrite();
        try {
            if constexpr (std::is_void_v<decltype(work(*m_writer))>) {
                work(*m_writer);
                m_writer->commit();
            } else {
                auto result = work(*m_writer);
                m_writer->commit();
                return result;
            }
        } catch (...) {
            m_writer->rollback();
            throw;
        }
    }

    DatabaseEngine engine() const { return m_location.engine; }
    const DatabaseLocation &location() const { return m_location; }

private:
    std::unique_ptr<Connection> open(bool readOnly) const;

    struct ReaderLease
    {
        explicit ReaderLease(Database &database);
        ReaderLease(const ReaderLease &) = delete;
        ReaderLease &operator=(const ReaderLease &) = delete;
        ~ReaderLease();
        Database &database;
        std::unique_ptr<Connection> connection;
    };

    DatabaseLocation m_location;
    std::mutex m_writerMutex;
    std::unique_ptr<Connection> m_writer;
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Connection>> m_idleReaders;
};

} // namespace roruvidor::server
