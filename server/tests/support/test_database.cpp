/*
 * Gives each test a Database of its own. The constructor makes a temporary folder, then opens an
 * SQLite file in it or, when testDatabase returns an address, a new PostgreSQL database.
 */
#include "test_database.h"

#include "postgres_server.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace roruvidor::server::testing {

TestDatabase::TestDatabase()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "roruvidor-db-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_folder = pattern;
    // The folder is made even when PostgreSQL is used; then it stays empty.
    const std::string postgres = testDatabase();
    m_database =
        std::make_unique<Database>(postgres.empty() ? DatabaseLocation::sqliteFile(m_folder / "test.db")
                                                    : DatabaseLocation::parse(postgres));
}

TestDatabase::~TestDatabase()
{
    // The Database is reset first so it is closed before its folder is deleted.
    m_database.reset();
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

} // namespace roruvidor::server::testing
