/*
 * Answers whether a domain appears in a fixed, alphabetically sorted list of shared mail domains,
 * using binary search.
 */
#include "reputation/shared_mail_domains.h"

#include <algorithm>
#include <array>

namespace roruvidor::server {

namespace {

constexpr std::array<std::string_view, 40> sharedDomains{
    "126.com",     "139.com",       "163.com",      "aim.com",        "aol.com",     "fastmail.com",
    "foxmail.com", "gmail.com",     "gmx.com",      "gmx.de",         "gmx.net",     "googlemail.com",
    "hey.com",     "hotmail.co.uk", "hotmail.com",  "hotmail.fr",     "icloud.com",  "live.com",
    "mac.com",     "mail.com",      "mail.ru",      "me.com",         "msn.com",     "naver.com",
    "outlook.com", "pm.me",         "proton.me",    "protonmail.com", "qq.com",      "rambler.ru",
    "sina.com",    "sohu.com",      "tutanota.com", "web.de",         "yahoo.co.jp", "yahoo.co.uk",
    "yahoo.com",   "yandex.com",    "yandex.ru",    "zoho.com"};

// binary_search relies on this order, so an entry inserted out of place stops the build.
static_assert(std::is_sorted(sharedDomains.begin(), sharedDomains.end()));

} // namespace

bool isSharedMailDomain(std::string_view domain)
{
    // The match is exact and case-sensitive: "Gmail.com" and "mail.gmail.com" both answer false.
    return std::binary_search(sharedDomains.begin(), sharedDomains.end(), domain);
}

} // namespace roruvidor::server
