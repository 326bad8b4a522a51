// Files on disk whose rows never committed.
#pragma once

#include <filesystem>
#include <string>

namespace roruvidor::server {

class Database;

// Removes the regular files in `folder` whose names the first column of `namesQuery` does not list: files
// a request wrote, or renamed into place, before it was killed ahead of the commit of their row (and
// unfinished ones). Runs at start-up, before any request. On PostgreSQL, where other instances may be
// writing, only files untouched for an hour go.
void removeUnreferencedFiles(Database &database, const std::filesystem::path &folder,
                             const std::string &namesQuery);

} // namespace roruvidor::server
