// The server's SQLite database in WAL mode: one writer connection behind a mutex (SQLite allows one
// writer at a time anyway, and queueing here avoids busy retries) and a pool of reader connections that
// see the last committed state while a write runs.
#pragma once

#include "db/connection.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace roruvidor::server {

class Database
{
public:
    // Opens (creating when missing) the file and brings its schema up to date.
    explicit Database(std::filesystem::path file);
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

    // Runs work(Connection &) inside one immediate transaction on the writer connection; an exception
    // rolls everything back and is passed on.
    template <typename Work>
    auto write(Work &&work)
    {
        std::lock_guard lock(m_writerMutex);
        m_writer->execute("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(work(*m_writer))>) {
                work(*m_writer);
                m_writer->execute("COMMIT");
            } else {
                auto result = work(*m_writer);
                m_writer->execute("COMMIT");
                return result;
            }
        } catch (...) {
            m_writer->execute("ROLLBACK");
            throw;
        }
    }

    const std::filesystem::path &file() const { return m_file; }

private:
    struct ReaderLease
    {
        explicit ReaderLease(Database &database);
        ReaderLease(const ReaderLease &) = delete;
        ReaderLease &operator=(const ReaderLease &) = delete;
        ~ReaderLease();
        Database &database;
        std::unique_ptr<Connection> connection;
    };

    std::filesystem::path m_file;
    std::mutex m_writerMutex;
    std::unique_ptr<Connection> m_writer;
    std::mutex m_readersMutex;
    std::vector<std::unique_ptr<Connection>> m_idleReaders;
};

} // namespace roruvidor::server
