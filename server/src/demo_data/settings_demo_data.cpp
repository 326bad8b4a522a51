/*
 * Seeds demo rows so that each step can run again without adding duplicates: trust lists insert
 * with ON CONFLICT DO NOTHING, storage is skipped for a user who already has files, and the plan
 * and the read notification are set only when absent. Each step that added something writes a
 * DEMO_SEED audit entry naming its part. seedDemoTrustLists needs only the database.
 * seedDemoSettings stores files through storeFileForUser, then makes its row changes in one write,
 * then writes the release file.
 */
#include "demo_data/settings_demo_data.h"

#include "app/server_context.h"
#include "audit/audit_log.h"
#include "billing/billing_plans.h"
#include "db/database.h"
#include "release/release_info.h"
#include "storage/stored_files.h"
#include "util/clock.h"

#include <array>
#include <string>

namespace roruvidor::server {

namespace {

struct DemoCompany
{
    const char *companyName;
    const char *domain;
    const char *country;
    const char *city;
    // A null pointer here is bound as SQL NULL, through std::nullopt in seedDemoTrustLists.
    const char *registrationDate; // nullptr: not given
    // Also decides whether verified_at is filled when the row is inserted.
    bool verified;
};

// Real brands carry no registration date: the demo does not invent facts about them.
constexpr std::array demoCompanies{
    DemoCompany{"RoruvIdor", "roruvidor.test", "Singapore", "Singapore", "2021-03-15", true},
    DemoCompany{"PayPal", "paypal.com", "United States", "San Jose", nullptr, true},
    DemoCompany{"Microsoft", "microsoft.com", "United States", "Redmond", nullptr, true},
    DemoCompany{"Alipay", "alipay.com", "China", "Hangzhou", nullptr, true},
    DemoCompany{"HSBC", "hsbc.com", "United Kingdom", "London", nullptr, true},
    DemoCompany{"Northwind Traders", "northwind.test", "Canada", "Toronto", "2019-06-01", false},
};

struct DemoTrustedDomain
{
    const char *domain;
    const char *companyName;
};

// Each domain here also appears in demoCompanies, under the same company name.
constexpr std::array demoTrustedDomains{
    DemoTrustedDomain{"roruvidor.test", "RoruvIdor"},
    DemoTrustedDomain{"paypal.com", "PayPal"},
    DemoTrustedDomain{"microsoft.com", "Microsoft"},
    DemoTrustedDomain{"alipay.com", "Alipay"},
    DemoTrustedDomain{"hsbc.com", "HSBC"},
};

struct DemoFile
{
    const char *fileName;
    const char *contentType;
    std::string bytes;
};

// The smallest valid ZIP archive: an empty one.
std::string emptyZipArchive()
{
    // Four marker bytes followed by 18 zero bytes, 22 bytes in all.
    std::string bytes("PK\x05\x06", 4);
    bytes.append(18, '\0');
    return bytes;
}

// True when the user owns at least one stored file; LIMIT 1 stops at the first match.
bool hasStorageFiles(Database &database, std::int64_t userId)
{
    return database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT 1 FROM storage_files WHERE user_id = ?1 LIMIT 1", userId);
        return row.step();
    });
}

void auditSeed(Connection &writer, nlohmann::json details)
{
    AuditEntry entry;
    entry.action = "DEMO_SEED";
    entry.details = std::move(details);
    writeAuditEntry(writer, entry);
}

// All or nothing per user: one existing file, demo or not, skips the whole list, so a rerun stores
// no second copies. The audit entry is written only after every file was stored.
void seedStorage(ServerContext &server, std::int64_t userId, const std::vector<DemoFile> &files)
{
    if (hasStorageFiles(server.database, userId))
        return;
    for (const DemoFile &file : files)
        storeFileForUser(server.database, server.dataDir(), server.options.linkKeyFile, userId, file.fileName,
                         file.contentType, file.bytes);
    server.database.write([&](Connection &writer) {
        auditSeed(writer, {{"part", "storage"}, {"userId", std::to_string(userId)}, {"files", files.size()}});
    });
}

} // namespace

void seedDemoTrustLists(Database &database)
{
    database.write([](Connection &writer) {
        // One timestamp for every row inserted in this run.
        const std::int64_t now = nowMillis();
        int added = 0;
        for (const DemoTrustedDomain &trusted : demoTrustedDomains) {
            writer
                .query("INSERT INTO trusted_domains (domain, company_name, created_at) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (domain) DO NOTHING",
                       trusted.domain, trusted.companyName, now)
                .run();
            // changes() counts only the row just inserted, so a domain already present adds 0. On
            // a rerun `added` stays 0 and no audit entry is written.
            added += writer.changes();
        }
        for (const DemoCompany &company : demoCompanies) {
            const std::optional<std::string> date = company.registrationDate
                                                        ? std::optional<std::string>(company.registrationDate)
                                                        : std::nullopt;
            writer
                .query(
                    "INSERT INTO verified_companies (company_name, domain, country, city, registration_date, "
                    "verified, verified_at, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, CASE WHEN ?6 <> 0 "
                    "THEN ?7 "
                    "END, ?7) ON CONFLICT (domain) DO NOTHING",
                    company.companyName, company.domain, company.country, company.city, date,
                    company.verified, now)
                .run();
            added += writer.changes();
        }
        if (added > 0)
            auditSeed(writer, {{"part", "trust lists"}, {"entriesAdded", added}});
    });
}

void seedDemoSettings(ServerContext &server, std::int64_t demoUserId, std::int64_t adminUserId)
{
    // Each stored file brings its "Large attachment ready" notification.
    seedStorage(server, demoUserId,
                {{"security-evidence.zip", "application/zip", emptyZipArchive()},
                 {"meeting-notes.txt", "text/plain",
                  "Agenda\n1. Phishing drill results\n2. Verified sender list\n3. Storage clean-up\n"}});
    seedStorage(server, adminUserId,
                {{"audit-export.csv", "text/csv", "action,count\nAUTH_LOGIN,12\nSCAM_REPORT,3\n"}});

    // Runs after both users' files are stored, so the notifications those files bring exist for
    // the UPDATE below. The UPDATE's NOT EXISTS clause leaves notifications alone once any one of
    // them is read, so a rerun marks no second one.
    server.database.write([&](Connection &writer) {
        // Administrators show the larger plan; an existing choice is kept.
        Statement existing = writer.query("SELECT 1 FROM subscriptions WHERE user_id = ?1", adminUserId);
        if (!existing.step()) {
            setSubscription(writer, adminUserId, "TEAM", "active");
            auditSeed(writer,
                      {{"part", "billing"}, {"userId", std::to_string(adminUserId)}, {"plan", "TEAM"}});
        }
        // The oldest notification of the demo user is already read, so both states show.
        writer
            .query("UPDATE notifications SET is_read = 1 WHERE id = (SELECT MIN(id) FROM notifications "
                   "WHERE user_id = ?1) AND NOT EXISTS (SELECT 1 FROM notifications WHERE user_id = ?1 "
                   "AND is_read = 1)",
                   demoUserId)
            .run();
    });

    // The release step writes its audit entry in a transaction of its own, and only when
    // writeDefaultReleaseInfo returns true.
    if (writeDefaultReleaseInfo(server.dataDir()))
        server.database.write([](Connection &writer) {
            auditSeed(writer, {{"part", "release"}, {"file", releaseInfoFileName}});
        });
}

} // namespace roruvidor::server
