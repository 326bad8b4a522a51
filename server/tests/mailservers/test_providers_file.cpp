// The operator's providers file in both forms: what a good file maps, and that each kind of fault stops the
// start-up with the file and the line or key named.
#include "app/command_line.h"
#include "mailservers/providers_file.h"
#include "scratch_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace roruvidor::server;
using roruvidor::server::testing::ScratchFolder;
using ::testing::HasSubstr;

namespace {

// Both providers in JSON form: the first sets every optional key, and the second sets only the
// required ones. The expected results show that "Other.TEST" comes back lowercased and that the
// bare "::1" is accepted as an SMTP host.
const char *const goodJson = R"({"providers": [
  {"domains": ["example.org", "*.example.org"],
   "imap": {"host": "imap.example.org", "port": 993, "security": "tls"},
   "smtp": {"host": "smtp.example.org", "port": 587, "security": "starttls"},
   "savesSent": true, "ca": "ca.pem", "authservId": "mx.example.org"},
  {"domains": ["Other.TEST"],
   "imap": {"host": "127.0.0.1", "port": 1143, "security": "starttls"},
   "smtp": {"host": "::1", "port": 1465, "security": "tls"}}
]})";

// The same two providers in INI form. A section header lists its domains separated by spaces, keys
// are hyphenated where JSON uses camelCase, the IPv6 host is bracketed in HOST:PORT, and lines
// starting with '#' or ';' are skipped.
const char *const goodIni = R"(# the same two providers
[example.org *.example.org]
imap = imap.example.org:993 tls
smtp = smtp.example.org:587 starttls
saves-sent = true
ca = ca.pem
authserv-id = mx.example.org

; a private test server
[Other.TEST]
imap = 127.0.0.1:1143 starttls
smtp = [::1]:1465 tls
)";

// The parameter is a file name, and the test picks the JSON text only when that name contains
// "json". So "providers.conf" and "ini-content" get INI text, and "json-content" gets JSON with no
// telling extension.
class ProvidersFileForms : public ::testing::TestWithParam<const char *>
{};

TEST_P(ProvidersFileForms, MapsEveryKeyOfBothProviders)
{
    // ca.pem has to exist before loading, because a "ca" key is checked to be readable and to hold
    // a PEM certificate (see the fault cases below).
    const ScratchFolder folder;
    folder.write("ca.pem", roruvidor::server::testing::testCaPem);
    const std::string name = GetParam();
    // load takes the path that folder.write returns, so the form is decided from that file's name
    // or bytes, and relative paths resolve against its folder.
    const ProvidersFile file =
        ProvidersFile::load(folder.write(name, name.find("json") != std::string::npos ? goodJson : goodIni));

    ASSERT_EQ(file.entries().size(), 2u);
    const ProviderEntry &first = file.entries()[0];
    EXPECT_EQ(first.domains, (std::vector<std::string>{"example.org", "*.example.org"}));
    EXPECT_EQ(first.imap.host, "imap.example.org");
    EXPECT_EQ(first.imap.port, 993);
    EXPECT_EQ(first.imap.security, TransportSecurity::Tls);
    EXPECT_EQ(first.smtp.host, "smtp.example.org");
    EXPECT_EQ(first.smtp.port, 587);
    EXPECT_EQ(first.smtp.security, TransportSecurity::StartTls);
    EXPECT_TRUE(first.savesSent);
    // The relative "ca.pem" becomes folder/ca.pem, and the expected value is that joined path.
    EXPECT_EQ(first.caFile, (folder.path() / "ca.pem").string())
        << "a relative CA is taken from the file's folder";
    EXPECT_EQ(first.authservId, "mx.example.org");

    const ProviderEntry &second = file.entries()[1];
    // The domain is folded to lowercase when stored: "Other.TEST" gives "other.test".
    EXPECT_EQ(second.domains, (std::vector<std::string>{"other.test"}));
    EXPECT_EQ(second.imap.host, "127.0.0.1");
    EXPECT_EQ(second.imap.security, TransportSecurity::StartTls);
    // The INI brackets in "[::1]:1465" are stripped, so both forms yield the same bare host.
    EXPECT_EQ(second.smtp.host, "::1");
    EXPECT_EQ(second.smtp.port, 1465);
    // Keys left out take defaults: savesSent is false and caFile is an empty string.
    EXPECT_FALSE(second.savesSent);
    EXPECT_TRUE(second.caFile.empty());
}

// The form comes from the extension, else from the content.
INSTANTIATE_TEST_SUITE_P(JsonAndIni, ProvidersFileForms,
                         ::testing::Values("providers.json", "providers.ini", "providers.conf",
                                           "json-content", "ini-content"));

// One rejected input. name becomes the test name, text goes straight to parse with no file
// involved, and place and problem are checked only as substrings of the error message.
struct BadFile
{
    const char *name;
    ProvidersFile::Format format;
    const char *text;
    const char *place;   // the line or key the error names
    const char *problem; // what it says is wrong
};

class ProvidersFileFaults : public ::testing::TestWithParam<BadFile>
{};

TEST_P(ProvidersFileFaults, NameTheFileThePlaceAndTheProblem)
{
    const BadFile &bad = GetParam();
    const ScratchFolder folder;
    folder.write("ca.pem", roruvidor::server::testing::testCaPem);
    folder.write("not-a-cert.pem", "just text\n");
    try {
        // parse gets the text, its form, the path to show in messages and the folder that relative
        // CA paths resolve against. The shown path never exists and serves only to prove that
        // messages name it.
        ProvidersFile::parse(bad.text, bad.format, "/etc/roruvidor/providers", folder.path());
        // Reached only if parse returned normally. Any exception other than ProvidersFileError
        // escapes the catch and fails the test as well.
        FAIL() << "accepted " << bad.text;
    } catch (const ProvidersFileError &error) {
        EXPECT_THAT(error.what(), HasSubstr("/etc/roruvidor/providers"));
        EXPECT_THAT(error.what(), HasSubstr(bad.place));
        EXPECT_THAT(error.what(), HasSubstr(bad.problem));
    }
}

constexpr auto Json = ProvidersFile::Format::Json;
constexpr auto Ini = ProvidersFile::Format::Ini;

// Builds a one-provider document by concatenating adjacent string literals. extra is pasted after
// the smtp object, so a non-empty extra must start with ", ". For example, PROVIDER("", IMAP,
// SMTP) gives {"providers": [{"domains": ["example.org"], "imap": {...}, "smtp": {...}}]}.
#define PROVIDER(extra, imap, smtp)                                                                          \
    R"({"providers": [{"domains": ["example.org"], "imap": )" imap R"(, "smtp": )" smtp extra "}]}"
// Valid endpoint objects, so that each fault row breaks exactly one field.
#define IMAP R"({"host": "imap.example.org", "port": 993, "security": "tls"})"
#define SMTP R"({"host": "smtp.example.org", "port": 465, "security": "tls"})"

// JSON errors name the place as a key path such as providers[0].imap.port. Where no key applies,
// as with a top level that is not an object, the file path itself is the place. "A.org." clashes
// with "a.org" because case and a trailing dot are ignored. The port given as the string "993" is
// refused rather than converted.
INSTANTIATE_TEST_SUITE_P(
    Json, ProvidersFileFaults,
    ::testing::Values(
        BadFile{"syntax", Json, R"({"providers": [)", "not valid JSON", "line 1"},
        BadFile{"not an object", Json, "[]", "/etc/roruvidor/providers", "JSON object"},
        BadFile{"no providers", Json, "{}", "providers", "missing"},
        BadFile{"unknown top key", Json, R"({"providers": [], "extra": 1})", "extra", "unknown key"},
        BadFile{"providers not a list", Json, R"({"providers": {}})", "providers", "must be a list"},
        BadFile{"unknown provider key", Json, PROVIDER(R"(, "savesent": true)", IMAP, SMTP),
                "providers[0].savesent", "unknown key"},
        BadFile{"no domains", Json, R"({"providers": [{"imap": )" IMAP R"(, "smtp": )" SMTP "}]}",
                "providers[0].domains", "missing"},
        BadFile{"empty domains", Json,
                R"({"providers": [{"domains": [], "imap": )" IMAP R"(, "smtp": )" SMTP "}]}",
                "providers[0].domains", "non-empty list"},
        BadFile{"bad pattern", Json,
                R"({"providers": [{"domains": ["exa mple.org"], "imap": )" IMAP R"(, "smtp": )" SMTP "}]}",
                "providers[0].domains[0]", "not a domain"},
        BadFile{"inner wildcard", Json,
                R"({"providers": [{"domains": ["mail.*.org"], "imap": )" IMAP R"(, "smtp": )" SMTP "}]}",
                "providers[0].domains[0]", "not a domain"},
        BadFile{"same domain twice", Json,
                R"({"providers": [{"domains": ["a.org", "A.org."], "imap": )" IMAP R"(, "smtp": )" SMTP "}]}",
                "providers[0].domains[1]", "already mapped"},
        BadFile{"no smtp", Json, R"({"providers": [{"domains": ["a.org"], "imap": )" IMAP "}]}",
                "providers[0].smtp", "missing"},
        BadFile{"port zero", Json, PROVIDER("", R"({"host": "h.org", "port": 0, "security": "tls"})", SMTP),
                "providers[0].imap.port", "from 1 to 65535"},
        BadFile{"port too high", Json,
                PROVIDER("", IMAP, R"({"host": "h.org", "port": 65536, "security": "tls"})"),
                "providers[0].smtp.port", "from 1 to 65535"},
        BadFile{"port as text", Json,
                PROVIDER("", R"({"host": "h.org", "port": "993", "security": "tls"})", SMTP),
                "providers[0].imap.port", "whole number"},
        BadFile{"plain security", Json,
                PROVIDER("", R"({"host": "h.org", "port": 143, "security": "none"})", SMTP),
                "providers[0].imap.security", "tls or starttls"},
        BadFile{"empty host", Json, PROVIDER("", R"({"host": "", "port": 993, "security": "tls"})", SMTP),
                "providers[0].imap.host", "empty"},
        BadFile{"host with a path", Json,
                PROVIDER("", R"({"host": "h.org/x", "port": 993, "security": "tls"})", SMTP),
                "providers[0].imap.host", "not a host name"},
        BadFile{"savesSent as text", Json, PROVIDER(R"(, "savesSent": "yes")", IMAP, SMTP),
                "providers[0].savesSent", "true or false"},
        BadFile{"missing CA", Json, PROVIDER(R"(, "ca": "nowhere.pem")", IMAP, SMTP), "providers[0].ca",
                "cannot read the CA file"},
        BadFile{"CA not a certificate", Json, PROVIDER(R"(, "ca": "not-a-cert.pem")", IMAP, SMTP),
                "providers[0].ca", "no PEM certificate"}),
    [](const auto &info) {
        // Test names may hold only letters, digits and underscores, so "port zero" becomes
        // "port_zero". The cast to unsigned char keeps std::isalnum defined for bytes above 127.
        std::string name = info.param.name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

INSTANTIATE_TEST_SUITE_P(
    Ini, ProvidersFileFaults,
    ::testing::Values(
        BadFile{"key before section", Ini, "imap = h.org:993 tls\n", "line 1",
                "before any [domains] section"},
        BadFile{"open section", Ini, "\n[example.org\n", "line 2", "must end with ']'"},
        BadFile{"empty section", Ini, "[ ]\n", "line 1", "names no domain"},
        BadFile{"bad pattern", Ini, "[example..org]\n", "line 1", "not a domain"},
        BadFile{"same domain in two sections", Ini,
                "[a.org]\nimap = h.org:993 tls\nsmtp = h.org:465 tls\n[b.org A.ORG]\n", "line 4",
                "already mapped"},
        BadFile{"no equals", Ini, "[a.org]\nimap h.org:993 tls\n", "line 2", "key = value"},
        BadFile{"unknown key", Ini, "[a.org]\nsaves_sent = true\n", "line 2", "unknown key \"saves_sent\""},
        BadFile{"key twice", Ini, "[a.org]\nimap = h.org:993 tls\nimap = h.org:993 tls\n", "line 3 (imap)",
                "given twice"},
        BadFile{"no smtp", Ini, "[a.org]\nimap = h.org:993 tls\n\n[b.org]\n", "line 1", "no smtp line"},
        BadFile{"no security", Ini, "[a.org]\nimap = h.org:993\n", "line 2 (imap)", "HOST:PORT tls|starttls"},
        BadFile{"no port", Ini, "[a.org]\nimap = h.org tls\n", "line 2 (imap)", "HOST:PORT"},
        BadFile{"port zero", Ini, "[a.org]\nimap = h.org:0 tls\n", "line 2 (imap)", "from 1 to 65535"},
        BadFile{"port not a number", Ini, "[a.org]\nsmtp = h.org:smtp tls\n", "line 2 (smtp)",
                "whole number"},
        BadFile{"bad security", Ini, "[a.org]\nsmtp = h.org:25 plain\n", "line 2 (smtp)", "tls or starttls"},
        BadFile{"empty host", Ini, "[a.org]\nsmtp = :25 tls\n", "line 2 (smtp)", "empty"},
        BadFile{"open IPv6 bracket", Ini, "[a.org]\nsmtp = [::1:25 tls\n", "line 2 (smtp)", "[IPv6]:PORT"},
        BadFile{"bad boolean", Ini, "[a.org]\nsaves-sent = maybe\n", "line 2 (saves-sent)", "true or false"},
        BadFile{"missing CA", Ini, "[a.org]\nca = /nowhere/ca.pem\n", "line 2 (ca)",
                "cannot read the CA file"}),
    [](const auto &info) {
        // Same renaming as for the JSON cases, applied to the INI rows.
        std::string name = info.param.name;
        for (char &c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ProvidersFileMatching, ExactPatternBeatsWildcardAndLongerWildcardBeatsShorter)
{
    // The base folder "/" is never used, since no section sets a CA.
    const ProvidersFile file =
        ProvidersFile::parse("[*.example.org]\nimap = wide.org:993 tls\nsmtp = wide.org:465 tls\n"
                             "[*.eu.example.org]\nimap = eu.org:993 tls\nsmtp = eu.org:465 tls\n"
                             "[mail.eu.example.org]\nimap = exact.org:993 tls\n"
                             "smtp = exact.org:465 tls\n",
                             ProvidersFile::Format::Ini, "providers.ini", "/");
    // Turns a missing match into "(none)" so that a failure prints a readable value instead of
    // crashing on a null pointer.
    const auto imapHost = [&file](const char *domain) {
        const ProviderEntry *entry = file.find(domain);
        return entry ? entry->imap.host : std::string("(none)");
    };
    // The query is lowercased and its trailing dot dropped before matching. The exact pattern then
    // wins over both wildcards that also cover it.
    EXPECT_EQ(imapHost("MAIL.EU.Example.org."), "exact.org");
    EXPECT_EQ(imapHost("other.eu.example.org"), "eu.org");
    // "*.example.org" covers names more than one label deep, such as a.b.example.org.
    EXPECT_EQ(imapHost("a.b.example.org"), "wide.org");
    EXPECT_EQ(imapHost("example.org"), "(none)") << "a wildcard does not name the domain itself";
    // The wildcard's suffix must start at a label boundary, so "badexample.org" is not under
    // "*.example.org".
    EXPECT_EQ(imapHost("badexample.org"), "(none)");
}

TEST(ProvidersFileStartUp, CommandLineLoadsTheFileOrStopsNamingIt)
{
    const ScratchFolder folder;
    const std::filesystem::path good =
        folder.write("providers.ini", "[a.org]\nimap = h.org:993 tls\nsmtp = h.org:465 tls\n");
    const std::filesystem::path bad =
        folder.write("broken.ini", "[a.org]\nimap = h.org:993 tls\nsmtp = h.org:99999 tls\n");
    // The other options are fixed values, and each run appends exactly one path after
    // "--providers".
    const std::vector<std::string> base = {"--data-dir", "/tmp/x", "--cert",     "c.pem",
                                           "--key",      "k.pem",  "--providers"};

    auto arguments = base;
    arguments.push_back(good.string());
    // parseCommandLine loads the providers file itself and returns either ServerOptions holding
    // the loaded table or a CommandLineError. So a faulty file stops start-up before the server
    // runs.
    const CommandLineResult loaded = parseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<ServerOptions>(loaded));
    const ServerOptions &options = std::get<ServerOptions>(loaded);
    ASSERT_TRUE(options.providers.has_value());
    ASSERT_NE(options.providers->find("a.org"), nullptr);
    EXPECT_EQ(options.providers->find("a.org")->smtp.port, 465);

    arguments = base;
    arguments.push_back(bad.string());
    const CommandLineResult refused = parseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(refused));
    EXPECT_THAT(std::get<CommandLineError>(refused).message, HasSubstr(bad.string() + ": line 3 (smtp)"));

    arguments = base;
    arguments.push_back((folder.path() / "absent.json").string());
    const CommandLineResult absent = parseCommandLine(arguments);
    ASSERT_TRUE(std::holds_alternative<CommandLineError>(absent));
    // A file that cannot be read is reported the same way, with the name followed by "cannot
    // read".
    EXPECT_THAT(std::get<CommandLineError>(absent).message, HasSubstr("absent.json: cannot read"));
}

} // namespace
