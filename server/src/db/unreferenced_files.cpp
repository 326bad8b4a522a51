#include "db/unreferenced_files.h"

#include "db/database.h"

#include <unordered_set>

namespace roruvidor::server {

void removeUnreferencedFiles(Database &database, const std::filesystem::path &folder,
                             const std::string &namesQuery)
{
    const std::unordered_set<std::string> known = database.read([&namesQuery](Connection &reader) {
        std::unordered_set<std::string> names;
        Statement row = reader.query(namesQuery);
        while (row.step())
            names.insert(row.text(0));
        return names;
    });
    // On a database that several instances share, another instance may be writing a file whose row it has
    // not committed yet: only files left alone for an hour are someone's unfinished work.
    const auto newest = database.engine() == DatabaseEngine::Postgres
                            ? std::filesystem::file_time_type::clock::now() - std::chrono::hours(1)
                            : std::filesystem::file_time_type::max();
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (!entry.is_regular_file(ignored) || known.contains(entry.path().filename().string()))
            continue;
        const auto written = entry.last_write_time(ignored);
        if (!ignored && written < newest)
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace roruvidor::server
