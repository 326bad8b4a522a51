// A database of its own for a test that uses the store without a server: an SQLite file in a temporary
// folder, or a new PostgreSQL database when the run asks for that engine (support/postgres_server.h).
#pragma once

#include "db/database.h"

#include <filesystem>
#include <memory>

namespace roruvidor::server::testing {

class TestDatabase
{
public:
    TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;
    ~TestDatabase();

    Database &operator*() { return *m_database; }
    Database *operator->() { return m_database.get(); }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
};

} // namespace roruvidor::server::testing
