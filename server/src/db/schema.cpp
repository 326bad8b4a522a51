/*
 * Checks that both engines define the same number of migrations, then migrates with the
 * connection's own engine.
 */
#include "db/schema.h"

#include "db/connection.h"
#include "db/postgres/postgres_schema.h"
#include "db/sqlite/sqlite_schema.h"

#include <stdexcept>

namespace roruvidor::server {

void migrateSchema(Connection &connection)
{
    // Keeps schemaVersion, which is taken from SQLite alone, true for PostgreSQL as well.
    if (sqliteMigrationCount() != postgresMigrationCount())
        throw std::logic_error("the engines' schemas must have the same migrations");
    if (connection.engine() == DatabaseEngine::Postgres)
        migratePostgresSchema(connection);
    else
        migrateSqliteSchema(connection);
}

int schemaVersion()
{
    return sqliteMigrationCount();
}

} // namespace roruvidor::server
