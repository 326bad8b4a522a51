#include "db/database_location.h"

#include <stdexcept>

namespace roruvidor::server {

DatabaseLocation DatabaseLocation::sqliteFile(std::filesystem::path file)
{
    DatabaseLocation location;
    location.file = std::move(file);
    return location;
}

DatabaseLocation DatabaseLocation::parse(const std::string &text)
{
    if (text.rfind("sqlite:", 0) == 0) {
        const std::string path = text.substr(7);
        if (path.empty())
            throw std::invalid_argument("--database sqlite: needs a file path");
        return sqliteFile(path);
    }
    if (text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0) {
        DatabaseLocation location;
        location.engine = DatabaseEngine::Postgres;
        location.conninfo = text;
        return location;
    }
    throw std::invalid_argument("--database takes sqlite:PATH or a postgresql:// address");
}

std::string DatabaseLocation::describe() const
{
    if (engine == DatabaseEngine::Sqlite)
        return file.string();
    // postgresql://user:password@host/... : the password never reaches a log.
    std::string shown = conninfo;
    const std::size_t scheme = shown.find("://");
    const std::size_t at = shown.find('@', scheme == std::string::npos ? 0 : scheme + 3);
    if (scheme != std::string::npos && at != std::string::npos) {
        const std::size_t colon = shown.find(':', scheme + 3);
        if (colon != std::string::npos && colon < at)
            shown.replace(colon + 1, at - colon - 1, "***");
    }
    const std::size_t query = shown.find("password=");
    if (query != std::string::npos) {
        const std::size_t end = shown.find('&', query);
        shown.replace(query + 9, (end == std::string::npos ? shown.size() : end) - query - 9, "***");
    }
    return shown;
}

} // namespace roruvidor::server
