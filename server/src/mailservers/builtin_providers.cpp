// The settings below are the ones each provider publishes in its help pages for mail programs (IMAP over
// implicit TLS, submission over implicit TLS or STARTTLS as the provider recommends). savesSent is true only
// where the provider is known to file what its submission server sends in Sent itself; where that is not
// known it stays false, since a second copy in Sent is a smaller fault than none.
#include "mailservers/builtin_providers.h"

#include "mailservers/domain_pattern.h"

#include <array>

namespace roruvidor::server {

namespace {

// One row of the table: a provider's domains and the endpoints it publishes. There is no IMAP
// security field because builtinProviderSettings always sets implicit TLS for IMAP.
struct BuiltinProvider
{
    // Each name is compared exactly with the normalised domain, so names here are written in lower
    // case without a final dot. No wildcard is understood.
    std::string_view domains; // separated by spaces
    std::string_view imapHost;
    int imapPort;
    std::string_view smtpHost;
    int smtpPort;
    TransportSecurity smtpSecurity;
    bool savesSent;
    // Copied into MailServerSettings::authservId. It is empty where the table does not know the
    // value.
    std::string_view authservId;
};

// Short aliases that keep each table row compact.
constexpr TransportSecurity Tls = TransportSecurity::Tls;
constexpr TransportSecurity StartTls = TransportSecurity::StartTls;

// builtinProviderSettings searches the table front to back, so a domain listed in two rows would
// be answered by the earlier row. The element type is deduced from the BuiltinProvider
// initialisers.
constexpr std::array builtinProviders = {
    // International
    BuiltinProvider{"gmail.com googlemail.com", "imap.gmail.com", 993, "smtp.gmail.com", 465, Tls, true,
                    "mx.google.com"},
    BuiltinProvider{"outlook.com hotmail.com live.com msn.com outlook.de outlook.fr hotmail.co.uk hotmail.fr "
                    "hotmail.de hotmail.it hotmail.es live.co.uk live.fr live.de live.cn",
                    "outlook.office365.com", 993, "smtp-mail.outlook.com", 587, StartTls, true, ""},
    BuiltinProvider{"yahoo.com ymail.com rocketmail.com yahoo.co.uk yahoo.fr yahoo.de yahoo.co.jp "
                    "yahoo.com.tw yahoo.com.hk",
                    "imap.mail.yahoo.com", 993, "smtp.mail.yahoo.com", 465, Tls, false, ""},
    BuiltinProvider{"icloud.com me.com mac.com", "imap.mail.me.com", 993, "smtp.mail.me.com", 587, StartTls,
                    false, ""},
    BuiltinProvider{"aol.com aim.com", "imap.aol.com", 993, "smtp.aol.com", 465, Tls, false, ""},
    BuiltinProvider{"gmx.net gmx.de gmx.at gmx.ch", "imap.gmx.net", 993, "mail.gmx.net", 587, StartTls, false,
                    ""},
    BuiltinProvider{"gmx.com gmx.us gmx.co.uk gmx.fr", "imap.gmx.com", 993, "mail.gmx.com", 587, StartTls,
                    false, ""},
    BuiltinProvider{"yandex.ru yandex.com ya.ru yandex.by yandex.kz yandex.ua", "imap.yandex.com", 993,
                    "smtp.yandex.com", 465, Tls, false, ""},
    BuiltinProvider{"zoho.com zohomail.com", "imap.zoho.com", 993, "smtp.zoho.com", 465, Tls, false, ""},
    BuiltinProvider{"zoho.eu zohomail.eu", "imap.zoho.eu", 993, "smtp.zoho.eu", 465, Tls, false, ""},
    BuiltinProvider{"fastmail.com fastmail.fm", "imap.fastmail.com", 993, "smtp.fastmail.com", 465, Tls,
                    false, ""},
    // Chinese providers
    BuiltinProvider{"qq.com foxmail.com vip.qq.com", "imap.qq.com", 993, "smtp.qq.com", 465, Tls, false, ""},
    BuiltinProvider{"163.com", "imap.163.com", 993, "smtp.163.com", 465, Tls, false, ""},
    BuiltinProvider{"126.com", "imap.126.com", 993, "smtp.126.com", 465, Tls, false, ""},
    BuiltinProvider{"yeah.net", "imap.yeah.net", 993, "smtp.yeah.net", 465, Tls, false, ""},
    BuiltinProvider{"sina.com sina.cn", "imap.sina.com", 993, "smtp.sina.com", 465, Tls, false, ""},
    BuiltinProvider{"sohu.com", "imap.sohu.com", 993, "smtp.sohu.com", 465, Tls, false, ""},
    BuiltinProvider{"aliyun.com", "imap.aliyun.com", 993, "smtp.aliyun.com", 465, Tls, false, ""},
    BuiltinProvider{"139.com", "imap.139.com", 993, "smtp.139.com", 465, Tls, false, ""},
};

} // namespace

// Walks each row's space-separated domain list as string_view slices, without copying, and
// compares every name with the normalised domain. The first match builds the settings.
std::optional<MailServerSettings> builtinProviderSettings(std::string_view domain)
{
    // Normalising once here lets "Gmail.COM." match the row listing "gmail.com".
    const std::string name = normalizedDomain(domain);
    for (const BuiltinProvider &provider : builtinProviders) {
        std::string_view domains = provider.domains;
        while (!domains.empty()) {
            const std::size_t space = domains.find(' ');
            const std::string_view known = domains.substr(0, space);
            // When no space is left, find gives npos, substr takes the rest and the whole
            // remainder is dropped, which ends the loop. Otherwise the name and its space are
            // dropped. Example: "a.com b.com" yields "a.com", then "b.com", then stops.
            domains.remove_prefix(space == std::string_view::npos ? domains.size() : space + 1);
            if (known != name)
                continue;
            MailServerSettings settings;
            // IMAP always uses implicit TLS here. Only the SMTP security comes from the row.
            settings.imap = {std::string(provider.imapHost), provider.imapPort, Tls};
            settings.smtp = {std::string(provider.smtpHost), provider.smtpPort, provider.smtpSecurity};
            settings.providerSavesSent = provider.savesSent;
            settings.authservId = std::string(provider.authservId);
            // caFile and operatorNamed keep their defaults: these hosts get no extra CA and are
            // not treated as named by the operator.
            settings.source = "built-in";
            return settings;
        }
    }
    // Unknown domains are left to the caller's next source.
    return std::nullopt;
}

} // namespace roruvidor::server
