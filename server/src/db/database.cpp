#include "db/database.h"

#include "db/schema.h"

namespace roruvidor::server {

Database::Database(std::filesystem::path file)
    : m_file(std::move(file))
    , m_writer(std::make_unique<Connection>(m_file, false))
{
    m_writer->execute("PRAGMA journal_mode = WAL");
    m_writer->execute("PRAGMA synchronous = NORMAL");
    migrateSchema(*m_writer);
}

Database::~Database() = default;

Database::ReaderLease::ReaderLease(Database &owner)
    : database(owner)
{
    {
        std::lock_guard lock(database.m_readersMutex);
        if (!database.m_idleReaders.empty()) {
            connection = std::move(database.m_idleReaders.back());
            database.m_idleReaders.pop_back();
        }
    }
    if (!connection)
        connection = std::make_unique<Connection>(database.m_file, true);
}

Database::ReaderLease::~ReaderLease()
{
    std::lock_guard lock(database.m_readersMutex);
    database.m_idleReaders.push_back(std::move(connection));
}

} // namespace roruvidor::server
