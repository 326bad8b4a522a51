// The database schema, kept up to date by numbered migrations per engine (the same numbers in both).
#pragma once

namespace roruvidor::server {

class Connection;

// Brings the schema to the newest version; several servers starting at once migrate it once.
void migrateSchema(Connection &connection);

// The version the newest migration gives.
int schemaVersion();

} // namespace roruvidor::server
