#include "db/database.h"

#include "db/postgres/postgres_connection.h"
#include "db/schema.h"
#include "db/sqlite/sqlite_connection.h"

namespace roruvidor::server {

Database::Database(DatabaseLocation location)
    : m_location(std::move(location))
    , m_writer(open(false))
{
    if (m_location.engine == DatabaseEngine::Sqlite) {
        m_writer->execute("PRAGMA journal_mode = WAL");
        m_writer->execute("PRAGMA synchronous = NORMAL");
    }
    migrateSchema(*m_writer);
}

Database::~Database() = default;

std::unique_ptr<Connection> Database::open(bool readOnly) const
{
    if (m_location.engine == DatabaseEngine::Postgres) {
        auto connection = std::make_unique<PostgresConnection>(m_location.conninfo);
        if (readOnly)
            connection->execute("SET default_transaction_read_only = on");
        return connection;
    }
    return std::make_unique<SqliteConnection>(m_location.file, readOnly);
}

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
        connection = database.open(true);
}

Database::ReaderLease::~ReaderLease()
{
    std::lock_guard lock(database.m_readersMutex);
    database.m_idleReaders.push_back(std::move(connection));
}

} // namespace roruvidor::server
