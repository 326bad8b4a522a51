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
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && !known.contains(entry.path().filename().string()))
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace roruvidor::server
