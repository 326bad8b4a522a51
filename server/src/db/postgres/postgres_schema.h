// The PostgreSQL schema and its numbered migrations.
#pragma once

namespace roruvidor::server {

class Connection;

// Applies every migration newer than schema_version's, each in its own transaction, under a lock that
// makes a second instance starting at the same time wait and then find nothing left to do.
void migratePostgresSchema(Connection &connection);

int postgresMigrationCount();

} // namespace roruvidor::server
