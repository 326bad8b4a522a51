/*
 * Serves the two trust lists, trusted domains and verified companies, each keyed by a normalized
 * domain. Any signed-in user can read them, but only admins can save or delete entries. A save is
 * an upsert on the domain, followed in the same write transaction by a re-read, so the reply shows
 * what was stored. A delete first reads the row, which gives a 404 for an unknown id and supplies
 * the domain for the audit record.
 */
#include "trust/trust_routes.h"

#include "app/server_context.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "trust/domain_name.h"
#include "util/clock.h"

namespace roruvidor::server {

namespace {

constexpr std::size_t maxCompanyNameLength = 200;
constexpr std::size_t maxPlaceLength = 100;

std::string domainField(const JsonFields &fields)
{
    // Both savers go through this function, so stored domains are always in the normalized form
    // that ON CONFLICT (domain) compares.
    const std::optional<std::string> domain = normalizedDomainName(fields.requiredText("domain"));
    if (!domain)
        throw HttpError::badRequest("\"domain\" must be a domain name such as example.com.");
    return *domain;
}

std::string boundedText(const JsonFields &fields, std::string_view key, std::size_t limit, bool required)
{
    // The text is trimmed before the check, so surrounding spaces neither count toward the limit
    // nor get stored.
    const std::string text = trimmed(required ? fields.requiredText(key) : fields.text(key));
    if (text.size() > limit)
        throw HttpError::badRequest("\"" + std::string(key) + "\" must have at most " +
                                    std::to_string(limit) + " characters.");
    return text;
}

bool isLeapYear(int year)
{
    // Gregorian rule: 2024 and 2000 are leap years, while 1900 and 2023 are not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "YYYY-MM-DD" naming a real calendar day; a registration date carries no time of day or zone.
std::optional<std::string> registrationDateField(const JsonFields &fields)
{
    const std::optional<std::string> text = fields.optionalText("registrationDate");
    // A missing or blank value means no date rather than an error.
    if (!text || trimmed(*text).empty())
        return std::nullopt;
    const std::string date = trimmed(*text);
    // Returns -1 at the first non-digit. It is only used once the length is known to be 10, so
    // every index stays in range.
    const auto digitsAt = [&](std::size_t from, std::size_t count) {
        int value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (date[i] < '0' || date[i] > '9')
                return -1;
            value = value * 10 + (date[i] - '0');
        }
        return value;
    };
    static constexpr int daysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool shaped = date.size() == 10 && date[4] == '-' && date[7] == '-';
    const int year = shaped ? digitsAt(0, 4) : -1;
    const int month = shaped ? digitsAt(5, 2) : -1;
    const int day = shaped ? digitsAt(8, 2) : -1;
    // A -1 from badly shaped or non-digit input fails the range checks. month is confirmed to be
    // 1..12 before it indexes daysInMonth. Example: "2024-02-29" passes (28 + 1 days), while
    // "2023-02-29" and "2024-04-31" fail.
    const bool valid = year >= 1000 && month >= 1 && month <= 12 && day >= 1 &&
                       day <= daysInMonth[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    if (!valid)
        throw HttpError::badRequest("\"registrationDate\" must be a date written as YYYY-MM-DD.");
    return date;
}

// Trusted domains.

constexpr const char *trustedDomainColumns = "id, domain, company_name, created_at";

nlohmann::json trustedDomainJson(const Statement &row)
{
    return {{"id", std::to_string(row.integer(0))},
            {"domain", row.text(1)},
            {"companyName", row.text(2)},
            {"createdAt", isoFromMillis(row.integer(3))}};
}

// condition is pasted into the SQL, so callers pass fixed text using ?1, and the value is bound as
// a parameter. It runs in the caller's transaction, so it sees the row that was just written.
nlohmann::json trustedDomainWhere(Connection &connection, const char *condition, const auto &value)
{
    Statement row = connection.query(
        std::string("SELECT ") + trustedDomainColumns + " FROM trusted_domains WHERE " + condition, value);
    if (!row.step())
        throw HttpError::notFound("Trusted domain not found.");
    return trustedDomainJson(row);
}

void listTrustedDomains(RequestContext &context)
{
    context.replyJson(context.server().database.read([](Connection &reader) {
        nlohmann::json list = nlohmann::json::array();
        Statement row = reader.query(std::string("SELECT ") + trustedDomainColumns +
                                     " FROM trusted_domains ORDER BY domain");
        while (row.step())
            list.push_back(trustedDomainJson(row));
        return list;
    }));
}

// Saving a domain that is already listed updates its entry, so a domain appears once.
void saveTrustedDomain(RequestContext &context)
{
    const JsonFields fields = context.fields();
    const std::string domain = domainField(fields);
    const std::string company = boundedText(fields, "companyName", maxCompanyNameLength, true);
    const nlohmann::json item = context.server().database.write([&](Connection &writer) {
        // A repeated domain keeps its id and created_at; only company_name is replaced.
        writer
            .query("INSERT INTO trusted_domains (domain, company_name, created_at) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (domain) DO UPDATE SET company_name = excluded.company_name",
                   domain, company, nowMillis())
            .run();
        // The row is read back by domain because an upsert may have updated an existing row
        // instead of inserting one.
        return trustedDomainWhere(writer, "domain = ?1", domain);
    });
    context.addAuditDetail("domain", domain);
    context.replyJson(item);
}

void deleteTrustedDomain(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::string domain = context.server().database.write([&](Connection &writer) {
        // An unknown id throws 404 here, so the DELETE never runs.
        const nlohmann::json item = trustedDomainWhere(writer, "id = ?1", id);
        writer.query("DELETE FROM trusted_domains WHERE id = ?1", id).run();
        return item["domain"].get<std::string>();
    });
    context.addAuditDetail("domain", domain);
    context.replyNoContent();
}

// Verified companies.

struct CompanyFields
{
    std::string companyName;
    std::string domain;
    std::string country;
    std::string city;
    std::optional<std::string> registrationDate;
    bool verified = false;
};

CompanyFields companyFields(const JsonFields &fields)
{
    CompanyFields company;
    company.companyName = boundedText(fields, "companyName", maxCompanyNameLength, true);
    company.domain = domainField(fields);
    company.country = boundedText(fields, "country", maxPlaceLength, false);
    company.city = boundedText(fields, "city", maxPlaceLength, false);
    company.registrationDate = registrationDateField(fields);
    // A missing "verified" counts as false, and saving with false clears verified_at.
    company.verified = fields.boolean("verified", false);
    return company;
}

constexpr const char *companyColumns =
    "id, company_name, domain, country, city, registration_date, verified, verified_at, created_at";

nlohmann::json companyJson(const Statement &row)
{
    nlohmann::json json{{"id", std::to_string(row.integer(0))},
                        {"companyName", row.text(1)},
                        {"domain", row.text(2)},
                        {"country", row.text(3)},
                        {"city", row.text(4)},
                        {"verified", row.boolean(6)},
                        {"createdAt", isoFromMillis(row.integer(8))}};
    // registration_date and verified_at are nullable, and when they are null their keys are left
    // out of the JSON rather than sent as null.
    if (!row.isNull(5))
        json["registrationDate"] = row.text(5);
    if (!row.isNull(7))
        json["verifiedAt"] = isoFromMillis(row.integer(7));
    return json;
}

nlohmann::json companyWhere(Connection &connection, const char *condition, const auto &value)
{
    Statement row = connection.query(
        std::string("SELECT ") + companyColumns + " FROM verified_companies WHERE " + condition, value);
    if (!row.step())
        throw HttpError::notFound("Verified company not found.");
    return companyJson(row);
}

void listCompanies(RequestContext &context)
{
    context.replyJson(context.server().database.read([](Connection &reader) {
        nlohmann::json list = nlohmann::json::array();
        Statement row = reader.query(std::string("SELECT ") + companyColumns +
                                     " FROM verified_companies ORDER BY company_name, domain");
        while (row.step())
            list.push_back(companyJson(row));
        return list;
    }));
}

// Like trusted domains, a company is saved per domain. verified_at keeps the time it was first verified.
void saveCompany(RequestContext &context)
{
    const CompanyFields company = companyFields(context.fields());
    const nlohmann::json item = context.server().database.write([&](Connection &writer) {
        const std::int64_t now = nowMillis();
        // A new row gets now as verified_at only when it is verified. On conflict, unverifying
        // sets verified_at to NULL, staying verified keeps the first time, and becoming verified
        // after a NULL takes now. Example: verified at t1, then saved verified at t2, keeps t1;
        // saved unverified clears it; verified again at t3 stores t3. created_at is not in the
        // update list, so it keeps the first save's time.
        writer
            .query("INSERT INTO verified_companies (company_name, domain, country, city, registration_date, "
                   "verified, verified_at, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                   "CASE WHEN ?6 <> 0 THEN ?7 END, ?7) ON CONFLICT (domain) DO UPDATE SET "
                   "company_name = excluded.company_name, country = excluded.country, city = excluded.city, "
                   "registration_date = excluded.registration_date, verified = excluded.verified, "
                   "verified_at = CASE WHEN excluded.verified = 0 THEN NULL "
                   "ELSE COALESCE(verified_companies.verified_at, excluded.verified_at) END",
                   company.companyName, company.domain, company.country, company.city,
                   company.registrationDate, company.verified, now)
            .run();
        return companyWhere(writer, "domain = ?1", company.domain);
    });
    context.addAuditDetail("domain", company.domain);
    context.addAuditDetail("verified", company.verified);
    context.replyJson(item);
}

void deleteCompany(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::string domain = context.server().database.write([&](Connection &writer) {
        const nlohmann::json item = companyWhere(writer, "id = ?1", id);
        writer.query("DELETE FROM verified_companies WHERE id = ?1", id).run();
        return item["domain"].get<std::string>();
    });
    context.addAuditDetail("domain", domain);
    context.replyNoContent();
}

} // namespace

// The ServerContext parameter is unused, because the handlers reach it through RequestContext.
void registerTrustRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/verification/trusted-domains", Access::User, {}, listTrustedDomains});
    // The routes that change data sit under /admin and carry an audit name, and their handlers add
    // the domain (and for companies the verified flag) as audit details.
    router.add({HttpMethod::Post, "/admin/trusted-domains", Access::Admin, "TRUSTED_DOMAIN_SAVE",
                saveTrustedDomain});
    router.add({HttpMethod::Delete, "/admin/trusted-domains/{id}", Access::Admin, "TRUSTED_DOMAIN_DELETE",
                deleteTrustedDomain});

    router.add({HttpMethod::Get, "/verification/verified-companies", Access::User, {}, listCompanies});
    router.add(
        {HttpMethod::Post, "/admin/verified-companies", Access::Admin, "VERIFIED_COMPANY_SAVE", saveCompany});
    router.add({HttpMethod::Delete, "/admin/verified-companies/{id}", Access::Admin,
                "VERIFIED_COMPANY_DELETE", deleteCompany});
}

} // namespace roruvidor::server
