#include "demo_data/demo_accounts.h"

#include "audit/audit_log.h"
#include "auth/password_hasher.h"
#include "auth/user_accounts.h"
#include "db/database.h"
#include "util/secure_random.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace roruvidor::server {

namespace {

struct DemoAccount
{
    const char *address;
    const char *displayName;
    const char *role;
    bool admin;
};

constexpr std::array demoAccounts{
    DemoAccount{demoUserAddress, "Demo User", "user", false},
    DemoAccount{demoAdminAddress, "Demo Administrator", "administrator", true},
};

std::vector<std::string> wordsOf(const std::string &line)
{
    std::istringstream stream(line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Adds lines to the accounts file, creating it readable by the server's account only. The mode is given
// at creation, so the passwords are never readable by others, not even for a moment.
void appendAccountLines(const std::filesystem::path &file, const std::string &lines)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
    std::size_t written = 0;
    while (written < lines.size()) {
        const ssize_t count = ::write(fd, lines.data() + written, lines.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            const int error = errno;
            ::close(fd);
            throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
        }
        written += static_cast<std::size_t>(count);
    }
    const bool synced = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synced)
        throw std::runtime_error("cannot write " + file.string());
}

// True when the seed made this user: it recorded doing so, or (a data dir seeded before it recorded that)
// the password in the accounts file opens it. Anyone may have registered a demo address before the first
// seed; such a user is not the seed's to make an administrator or to prove an address for.
bool madeBySeed(Database &database, std::int64_t userId, const std::string &passwordHash,
                const std::map<std::string, std::string> &known, const char *address)
{
    const bool recorded = database.read([&](Connection &reader) {
        return reader
            .query("SELECT 1 FROM audit_log WHERE action = 'DEMO_SEED' AND user_id = ?1 AND "
                   "json_extract(details, '$.part') = 'user'",
                   userId)
            .step();
    });
    if (recorded)
        return true;
    const auto password = known.find(address);
    return password != known.end() && verifyPassword(passwordHash, password->second);
}

[[noreturn]] void refuseToAdopt(const char *address)
{
    throw std::runtime_error(std::string("the demo seed did not create ") + address +
                             " and does not adopt it: remove that user and its mail accounts, or seed "
                             "another data dir");
}

} // namespace

std::map<std::string, std::string> readDemoAccountsFile(const std::filesystem::path &file)
{
    std::map<std::string, std::string> passwords;
    std::ifstream input(file);
    for (std::string line; std::getline(input, line);) {
        const std::vector<std::string> words = wordsOf(line);
        if (words.size() < 2 || words.front().starts_with('#'))
            continue;
        for (const DemoAccount &account : demoAccounts) {
            if (words.front() == account.address && !passwords.contains(account.address))
                passwords.emplace(account.address, words.back());
        }
    }
    return passwords;
}

DemoUsers ensureDemoUsers(Database &database, const std::filesystem::path &dataDir)
{
    const std::filesystem::path file = dataDir / demoAccountsFileName;
    std::map<std::string, std::string> known = readDemoAccountsFile(file);

    // Passwords are settled in the file before any hash is stored: a run interrupted in between finds
    // them there the next time.
    std::string newLines;
    std::map<std::string, std::int64_t> ids;
    for (const DemoAccount &account : demoAccounts) {
        const auto existing =
            database.read([&](Connection &reader) { return findUserByEmail(reader, account.address); });
        if (existing) {
            if (!madeBySeed(database, existing->id, existing->passwordHash, known, account.address))
                refuseToAdopt(account.address);
            ids[account.address] = existing->id;
            continue;
        }
        const bool linkedByOther = database.read([&](Connection &reader) {
            return reader.query("SELECT 1 FROM mail_accounts WHERE email = ?1", account.address).step();
        });
        if (linkedByOther)
            refuseToAdopt(account.address);
        if (!known.contains(account.address)) {
            const std::string password = randomToken(18); // 24 URL-safe characters
            known.emplace(account.address, password);
            newLines += std::string(account.address) + "  " + account.role + "  " + password + "\n";
        }
    }
    if (!newLines.empty()) {
        if (!std::filesystem::exists(file))
            newLines = "# RoruvIdor demo accounts: address, role, password\n" + newLines;
        appendAccountLines(file, newLines);
    }

    for (const DemoAccount &account : demoAccounts) {
        if (ids.contains(account.address))
            continue;
        const std::string hash = hashPassword(known.at(account.address));
        ids[account.address] = database.write([&](Connection &writer) {
            const std::int64_t id =
                insertUser(writer, account.address, account.displayName, hash, "en", account.admin);
            AuditEntry entry;
            entry.userId = id;
            entry.userEmail = account.address;
            entry.action = "DEMO_SEED";
            entry.details = {{"part", "user"}, {"address", account.address}};
            writeAuditEntry(writer, entry);
            return id;
        });
    }
    return {ids.at(demoUserAddress), ids.at(demoAdminAddress)};
}

} // namespace roruvidor::server
