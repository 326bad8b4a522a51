// The SQLite schema and its numbered migrations.
#pragma once

namespace roruvidor::server {

class Connection;

// Applies every migration newer than the file's user_version, each in its own transaction.
void migrateSqliteSchema(Connection &connection);

int sqliteMigrationCount();

} // namespace roruvidor::server
