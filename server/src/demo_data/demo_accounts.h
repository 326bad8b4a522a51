// The two demo users of --seed-demo and the file that hands out their passwords. Passwords are random,
// made on the first run and written once to DATA_DIR/demo-accounts.txt (mode 0600); later runs read them
// back, so the file and the stored hashes always agree.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace roruvidor::server {

class Database;

inline constexpr const char *demoAccountsFileName = "demo-accounts.txt";
inline constexpr const char *demoUserAddress = "demo@roruvidor.test";
inline constexpr const char *demoAdminAddress = "admin@roruvidor.test";

struct DemoUsers
{
    std::int64_t demoUserId = 0;
    std::int64_t adminUserId = 0;
};

// Address -> password as the file lists them: the last word of the first line naming each address.
std::map<std::string, std::string> readDemoAccountsFile(const std::filesystem::path &file);

// Creates whichever demo user is missing (the administrator as administrator) and returns both ids.
// An existing user keeps its password. A demo address registered or linked by someone else is never
// adopted: that throws std::runtime_error naming the address, and the seed stops.
DemoUsers ensureDemoUsers(Database &database, const std::filesystem::path &dataDir);

} // namespace roruvidor::server
