/*
 * Runs the test mail servers for a whole test program. The single MailServers, built on the first
 * call to shared(), makes a private temp folder, picks four loopback ports, writes the
 * configuration, a test CA, a server certificate and a providers file, then starts core Dovecot,
 * IMAP Dovecot and Postfix and returns once each listens. Tests then add mailboxes as
 * passwd-files, deliver over LMTP or save through doveadm, and read or change stored mail through
 * doveadm's JSON output. The IMAP instance alone can be stopped and restarted. The destructor
 * stops all three and deletes the folder, logs included.
 */
#include "mail_servers.h"

#include "child_process.h"
#include "lmtp_delivery.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <fstream>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace roruvidor::server::testing {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const char *const dovecotProgram = "/usr/sbin/dovecot";
const char *const doveadmProgram = "/usr/bin/doveadm";
const char *const postfixMasterProgram = "/usr/lib/postfix/sbin/master";
const char *const opensslProgram = "/usr/bin/openssl";
// Every wait for a server to start gives up after this long.
constexpr auto startGuard = 30s;

// Loopback ports that were free a moment ago, all different (their sockets are held until all are found).
std::vector<int> freePorts(int count)
{
    // Binding to port 0 lets the kernel choose a free port, which getsockname reads back. All
    // sockets stay bound until the loop ends, so no port is handed out twice. They are closed
    // before returning so that the servers can bind those ports.
    std::vector<int> sockets;
    std::vector<int> ports;
    for (int i = 0; i < count; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, mailServerAddress, &address.sin_addr);
        socklen_t length = sizeof address;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            throw std::runtime_error("no free loopback port");
        sockets.push_back(fd);
        ports.push_back(ntohs(address.sin_port));
    }
    for (const int fd : sockets)
        close(fd);
    return ports;
}

// Only a completed connect counts; a refused one means nothing listens yet. The socket is closed
// at once either way.
bool canConnectTcp(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, mailServerAddress, &address.sin_addr);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool canConnectUnix(const fs::path &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string text = path.string();
    // sun_path is a fixed-size array. A path that does not fit with its terminating NUL is
    // reported as unreachable, so waitForSocket would end only at its deadline or when the process
    // stops.
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// A file that cannot be opened gives an empty string, so logs() works even when some logs do not
// exist yet.
std::string readFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string base64(const std::string &text)
{
    // EVP_EncodeBlock writes 4 characters for every 3 input bytes or part of them, plus a NUL. It
    // returns the length without the NUL, and the resize drops it. For 5 bytes: 4 * ((5 + 2) / 3)
    // + 1 = 9 characters reserved, length 8.
    std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(encoded.data()),
                        reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    encoded.resize(static_cast<std::size_t>(length));
    return encoded;
}

std::vector<std::string> linesContaining(const std::string &text, std::initializer_list<const char *> needles)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    // A line that matches several needles is kept only once, because of the break.
    while (std::getline(stream, line)) {
        for (const char *needle : needles) {
            if (line.find(needle) != std::string::npos) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

std::vector<std::string> splitFlags(const std::string &text)
{
    std::vector<std::string> flags;
    // doveadm's JSON gives all flags as one string separated by spaces.
    std::istringstream stream(text);
    std::string flag;
    // \Recent only says which session saw the message first: doveadm's own reads take it.
    while (stream >> flag) {
        if (flag != "\\Recent")
            flags.push_back(flag);
    }
    return flags;
}

struct stat statOf(const fs::path &path)
{
    struct stat status
    {};
    if (stat(path.c_str(), &status) != 0)
        throw std::runtime_error("cannot stat " + path.string());
    return status;
}

void run(const std::vector<std::string> &argv, const std::string &what)
{
    const CommandResult result = runCommand(argv);
    // Both the error stream and the output stream go into the message, errors first.
    if (result.exitCode != 0)
        throw std::runtime_error(what + " failed: " + result.errors + result.output);
}

} // namespace

// Built on the first call. If the constructor throws, the next call tries to build it again, as
// the language requires for function-local statics. It is destroyed at program exit, which stops
// the servers.
MailServers &MailServers::shared()
{
    static MailServers servers;
    return servers;
}

MailServers::MailServers()
{
    // Root is checked first, so nothing is created when the servers cannot run.
    if (geteuid() != 0)
        throw std::runtime_error("the test mail servers need root (Postfix and Dovecot switch users)");
    const passwd *mailUser = getpwnam("mail");
    if (mailUser == nullptr)
        throw std::runtime_error("no mail user to own the test mailboxes");
    // mkdtemp replaces the XXXXXX in place, which is why the pattern is a mutable string. It
    // creates the folder with mode 0700, and writeMailServerConfig later opens it to 0755.
    std::string pattern = (fs::temp_directory_path() / "roruvidor-mail-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_layout.root = pattern;
    m_layout.domains = {domain, otherDomain};
    // The four ports are taken in one call so that they all differ.
    const std::vector<int> ports = freePorts(4);
    m_layout.imapPort = ports[0];
    m_layout.imapsPort = ports[1];
    m_layout.submissionPort = ports[2];
    m_layout.submissionsPort = ports[3];
    m_layout.mailUid = mailUser->pw_uid;
    m_layout.mailGid = mailUser->pw_gid;
    // The three process holders exist before the try, so the catch can call stop on each of them
    // whichever step failed.
    m_imap = std::make_unique<ChildProcess>();
    m_core = std::make_unique<ChildProcess>();
    m_postfix = std::make_unique<ChildProcess>();
    try {
        writeMailServerConfig(m_layout);
        makeCertificates();
        writeProvidersFile();
        // All three start at once; each is waited for after.
        launchCore();
        launchImap();
        launchPostfix();
        // LMTP and auth are waited for before Postfix's ports, because Postfix delivers and
        // authenticates through those sockets.
        waitForSocket(m_layout.lmtpSocket(), "Dovecot (LMTP)", *m_core);
        waitForSocket(m_layout.authSocket(), "Dovecot (auth)", *m_core);
        waitForImap();
        waitForPort(m_layout.submissionPort, "Postfix (submission)", *m_postfix);
        waitForPort(m_layout.submissionsPort, "Postfix (submissions)", *m_postfix);
    } catch (const std::exception &error) {
        // The logs are read before the folder is removed, since they live inside it.
        const std::string message = std::string(error.what()) + "\n" + logs();
        m_postfix->stop();
        m_imap->stop();
        m_core->stop();
        std::error_code ignored;
        fs::remove_all(m_layout.root, ignored);
        throw std::runtime_error(message);
    }
}

MailServers::~MailServers()
{
    // Postfix stops first, since it uses core's sockets, and core stops last.
    m_postfix->stop();
    m_imap->stop();
    m_core->stop();
    std::error_code ignored;
    fs::remove_all(m_layout.root, ignored);
}

void MailServers::makeCertificates()
{
    const fs::path dir = m_layout.root / "tls";
    fs::create_directories(dir);
    // ecparam writes the prime256v1 parameters to curve.pem. "ec:" followed by that file makes
    // each req -newkey create an EC key on that curve.
    const std::string ecKey = "ec:" + (dir / "curve.pem").string();
    run({opensslProgram, "ecparam", "-name", "prime256v1", "-out", (dir / "curve.pem").string()},
        "openssl ecparam");
    // Self-signed CA, valid for two days. -nodes leaves its key unencrypted, so no passphrase is
    // asked for.
    run({opensslProgram, "req", "-x509", "-newkey", ecKey, "-nodes", "-keyout", (dir / "ca.key").string(),
         "-out", m_layout.caFile().string(), "-days", "2", "-subj", "/CN=RoruvIdor test mail CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"},
        "making the test CA");
    run({opensslProgram, "req", "-new", "-newkey", ecKey, "-nodes", "-keyout", m_layout.keyFile().string(),
         "-out", (dir / "server.csr").string(), "-subj", "/CN=localhost"},
        "making the server key");
    std::ofstream(dir / "server.ext") << "basicConstraints = critical, CA:FALSE\n"
                                         "keyUsage = critical, digitalSignature\n"
                                         "extendedKeyUsage = serverAuth\n"
                                         "subjectAltName = IP:127.0.0.2, IP:127.0.0.1, DNS:localhost\n";
    run({opensslProgram, "x509", "-req", "-in", (dir / "server.csr").string(), "-CA",
         m_layout.caFile().string(), "-CAkey", (dir / "ca.key").string(), "-CAcreateserial", "-days", "2",
         "-extfile", (dir / "server.ext").string(), "-out", m_layout.certificateFile().string()},
        "signing the server certificate");
    // The tls folder gets mode 0711: other users may open files whose names they know but cannot
    // list the folder. The CA certificate gets 0644 so that clients running as other users can
    // read it.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    fs::permissions(m_layout.caFile(), fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
}

void MailServers::writeProvidersFile()
{
    const auto endpoint = [](int port, const char *security) {
        return nlohmann::json{{"host", mailServerAddress}, {"port", port}, {"security", security}};
    };
    // The two domains get opposite pairings: the first uses IMAPS and submission with STARTTLS,
    // the second IMAP with STARTTLS and submissions. Together they use every listener.
    const nlohmann::json providers = {{"providers",
                                       {{{"domains", {domain}},
                                         {"imap", endpoint(m_layout.imapsPort, "tls")},
                                         {"smtp", endpoint(m_layout.submissionPort, "starttls")},
                                         {"savesSent", false},
                                         {"ca", m_layout.caFile().string()}},
                                        {{"domains", {otherDomain}},
                                         {"imap", endpoint(m_layout.imapPort, "starttls")},
                                         {"smtp", endpoint(m_layout.submissionsPort, "tls")},
                                         {"savesSent", false},
                                         {"ca", m_layout.caFile().string()}}}}};
    m_providersFile = m_layout.root / "providers.json";
    std::ofstream(m_providersFile) << providers.dump(2) << "\n";
}

void MailServers::waitForPort(int port, const std::string &what, ChildProcess &process) const
{
    // Each round checks the process before the deadline, so a server that exits fails at once with
    // its own message instead of after startGuard. It polls every 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + startGuard;
    while (!canConnectTcp(port)) {
        if (!process.running())
            throw std::runtime_error(what + " stopped while starting");
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(what + " does not listen on port " + std::to_string(port));
        std::this_thread::sleep_for(10ms);
    }
}

void MailServers::waitForSocket(const fs::path &socket, const std::string &what, ChildProcess &process) const
{
    const auto deadline = std::chrono::steady_clock::now() + startGuard;
    while (!canConnectUnix(socket)) {
        if (!process.running())
            throw std::runtime_error(what + " stopped while starting");
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error(what + " does not listen on " + socket.string());
        std::this_thread::sleep_for(10ms);
    }
}

void MailServers::launchCore()
{
    // -F keeps Dovecot's master in the foreground, so the started process is the server itself.
    m_core->start({dovecotProgram, "-F", "-c", m_layout.coreConfig().string()},
                  m_layout.root / "dovecot-core.out");
}

void MailServers::launchImap()
{
    m_imap->start({dovecotProgram, "-F", "-c", m_layout.imapConfig().string()},
                  m_layout.root / "dovecot-imap.out");
}

void MailServers::waitForImap()
{
    waitForPort(m_layout.imapPort, "Dovecot (IMAP)", *m_imap);
    waitForPort(m_layout.imapsPort, "Dovecot (IMAPS)", *m_imap);
}

// Only the IMAP instance restarts here. The core instance keeps running, so LMTP delivery and
// doveadm, which uses the core config, still work while IMAP is down.
void MailServers::startImap()
{
    launchImap();
    waitForImap();
}

void MailServers::stopImap()
{
    m_imap->stop();
}

bool MailServers::imapRunning() const
{
    return m_imap->running();
}

void MailServers::launchPostfix()
{
    // -d keeps master in the foreground, as -F does for Dovecot; -c points it at the fixture's
    // config folder.
    m_postfix->start({postfixMasterProgram, "-c", m_layout.postfixConfigDir().string(), "-d"},
                     m_layout.root / "postfix" / "master.out");
}

void MailServers::addUser(const std::string &address, const std::string &password)
{
    // An address without '@' yields an empty domain and is refused, like an address in a foreign
    // domain.
    const std::size_t at = address.rfind('@');
    const std::string addressDomain = at == std::string::npos ? "" : address.substr(at + 1);
    if (addressDomain != domain && addressDomain != otherDomain)
        throw std::invalid_argument(address + " is not in " + domain + " or " + otherDomain);
    // ':' separates passwd-file fields and line breaks end an entry, so these characters would
    // corrupt the entry. The address also becomes the file name.
    if (address.find_first_of(":\r\n \t") != std::string::npos)
        throw std::invalid_argument("the address holds a character a passwd-file cannot: " + address);
    const fs::path file = m_layout.usersDir() / address;
    const bool known = fs::exists(file);
    // The entry is written to a sibling file and renamed over the real one, so Dovecot never reads
    // a half-written entry.
    const fs::path next = file.string() + ".next";
    // Fields: user, password, uid, gid, empty gecos, home, empty shell, empty extras. The password
    // is base64-encoded, so it may hold ':' or line breaks.
    std::ofstream(next, std::ios::binary | std::ios::trunc)
        << address << ":{PLAIN.b64}" << base64(password) << ":" << m_layout.mailUid << ":" << m_layout.mailGid
        << "::" << (m_layout.mailDir() / address).string() << "::\n";
    // Mode 0640 with root as owner and the users folder's group, which writeMailServerConfig set
    // to dovecot's primary group, so the auth process can read the file.
    fs::permissions(next, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const struct stat folder = statOf(m_layout.usersDir());
    if (chown(next.c_str(), 0, folder.st_gid) != 0)
        throw std::runtime_error("cannot give " + next.string() + " its group");
    // A replaced file gets a modification time one second after the old one, so the change is seen
    // even when both writes fall within the same second.
    if (known)
        fs::last_write_time(next, fs::last_write_time(file) + 1s);
    fs::rename(next, file);
    // Dovecot looks at a file it has read again at most once a second.
    if (known)
        std::this_thread::sleep_for(1100ms);
}

void MailServers::deliver(const std::string &address, const std::string &rawMessage,
                          const std::string &sender)
{
    // Goes straight to core's LMTP socket and bypasses Postfix, so the Postfix log records nothing
    // for it.
    deliverOverLmtp(m_layout.lmtpSocket(), sender, address, rawMessage);
}

void MailServers::save(const std::string &address, const std::string &folder, const std::string &rawMessage)
{
    // The message is handed to runCommand as doveadm's input; -m names the target folder.
    const CommandResult result = runCommand(
        {doveadmProgram, "-c", m_layout.coreConfig().string(), "save", "-u", address, "-m", folder},
        rawMessage);
    if (result.exitCode != 0)
        throw std::runtime_error("doveadm save to " + address + " " + folder + " failed: " + result.errors);
}

std::string MailServers::doveadm(const std::vector<std::string> &arguments) const
{
    // -c with the core config directs every command at the core instance, which stays up while
    // IMAP is stopped.
    std::vector<std::string> argv = {doveadmProgram, "-c", m_layout.coreConfig().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const CommandResult result = runCommand(argv);
    if (result.exitCode != 0) {
        std::string command = "doveadm";
        for (const std::string &argument : arguments)
            command += " " + argument;
        throw std::runtime_error(command + " failed (" + std::to_string(result.exitCode) +
                                 "): " + result.errors);
    }
    return result.output;
}

std::vector<std::string> MailServers::folders(const std::string &address) const
{
    std::vector<std::string> names;
    // The output is a JSON array with one object per mailbox; only the "mailbox" name is kept.
    for (const auto &entry : nlohmann::json::parse(doveadm({"-f", "json", "mailbox", "list", "-u", address})))
        names.push_back(entry.at("mailbox").get<std::string>());
    return names;
}

std::vector<StoredMessage> MailServers::messages(const std::string &address, const std::string &folder) const
{
    std::vector<StoredMessage> stored;
    const std::string output = doveadm({"-f", "json", "fetch", "-u", address,
                                        "uid flags hdr.message-id hdr.subject", "mailbox", folder, "ALL"});
    for (const auto &entry : nlohmann::json::parse(output)) {
        StoredMessage message;
        // doveadm's JSON gives numbers as strings, hence the stoul. A missing flags or header
        // field becomes an empty value.
        message.uid = static_cast<std::uint32_t>(std::stoul(entry.at("uid").get<std::string>()));
        message.flags = splitFlags(entry.value("flags", ""));
        message.messageId = entry.value("hdr.message-id", "");
        message.subject = entry.value("hdr.subject", "");
        stored.push_back(std::move(message));
    }
    return stored;
}

std::vector<std::string> MailServers::flags(const std::string &address, const std::string &folder,
                                            std::uint32_t uid) const
{
    const nlohmann::json found = nlohmann::json::parse(doveadm(
        {"-f", "json", "fetch", "-u", address, "flags", "mailbox", folder, "uid", std::to_string(uid)}));
    // An empty array means no message has that uid.
    if (found.empty())
        throw std::runtime_error("no message " + std::to_string(uid) + " in " + address + " " + folder);
    return splitFlags(found.front().value("flags", ""));
}

void MailServers::addFlags(const std::string &address, const std::string &folder, std::uint32_t uid,
                           const std::string &flags)
{
    doveadm({"flags", "add", "-u", address, flags, "mailbox", folder, "uid", std::to_string(uid)});
}

void MailServers::removeFlags(const std::string &address, const std::string &folder, std::uint32_t uid,
                              const std::string &flags)
{
    doveadm({"flags", "remove", "-u", address, flags, "mailbox", folder, "uid", std::to_string(uid)});
}

void MailServers::move(const std::string &address, const std::string &folder, std::uint32_t uid,
                       const std::string &toFolder)
{
    // toFolder comes before the search query, which picks the single message by uid in the source
    // folder.
    doveadm({"move", "-u", address, toFolder, "mailbox", folder, "uid", std::to_string(uid)});
}

void MailServers::remove(const std::string &address, const std::string &folder, std::uint32_t uid)
{
    doveadm({"expunge", "-u", address, "mailbox", folder, "uid", std::to_string(uid)});
}

std::uint32_t MailServers::uidValidity(const std::string &address, const std::string &folder) const
{
    const nlohmann::json status = nlohmann::json::parse(
        doveadm({"-f", "json", "mailbox", "status", "-u", address, "uidvalidity", folder}));
    // The output is an array holding one object for the one folder asked about.
    return static_cast<std::uint32_t>(std::stoul(status.at(0).at("uidvalidity").get<std::string>()));
}

std::uint32_t MailServers::uidNext(const std::string &address, const std::string &folder) const
{
    const nlohmann::json status =
        nlohmann::json::parse(doveadm({"-f", "json", "mailbox", "status", "-u", address, "uidnext", folder}));
    return static_cast<std::uint32_t>(std::stoul(status.at(0).at("uidnext").get<std::string>()));
}

void MailServers::resetUidValidity(const std::string &address, const std::string &folder)
{
    // The old value is read first so the value after the rebuild can be compared with it.
    const std::uint32_t before = uidValidity(address, folder);
    // Maildir++: INBOX is the root, other folders ".Name" with '.' for the hierarchy separator.
    fs::path dir = m_layout.mailDir() / address / "Maildir";
    // Example: "Lists/Work" maps to Maildir/.Lists.Work, while INBOX is Maildir itself.
    if (folder != "INBOX") {
        std::string name = folder;
        for (char &c : name)
            c = c == '/' ? '.' : c;
        dir /= "." + name;
    }
    if (!fs::is_directory(dir))
        throw std::runtime_error("no folder " + folder + " for " + address);
    // Removing dovecot-uidlist and the dovecot.index files drops the stored UIDs and UIDVALIDITY;
    // the message files stay.
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name == "dovecot-uidlist" || name.starts_with("dovecot.index"))
            fs::remove(entry.path());
    }
    // Rebuilt now; a new UIDVALIDITY is handed out, but make sure it differs.
    if (uidValidity(address, folder) == before)
        doveadm({"mailbox", "update", "-u", address, "--uid-validity", std::to_string(before + 1), folder});
}

bool MailServers::waitForMessages(const std::string &address, const std::string &folder, std::size_t count,
                                  std::chrono::milliseconds timeout) const
{
    // The status is read at least once, even with a zero timeout, so a count of 0 returns true at
    // once. The result is true when at least count messages are there, not exactly count. It polls
    // every 50 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const nlohmann::json status = nlohmann::json::parse(
            doveadm({"-f", "json", "mailbox", "status", "-u", address, "messages", folder}));
        if (std::stoul(status.at(0).at("messages").get<std::string>()) >= count)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

std::string MailServers::postfixLog() const
{
    return readFile(m_layout.postfixLog());
}

std::vector<std::string> MailServers::postfixDeliveries() const
{
    // Lines for messages Postfix handed on successfully; the test domains' transport is Dovecot's
    // LMTP.
    return linesContaining(postfixLog(), {"status=sent"});
}

std::vector<std::string> MailServers::postfixRefusals() const
{
    // Covers both refusals during the SMTP dialogue, such as the recipients map's REJECT, and
    // messages bounced after they were accepted.
    return linesContaining(postfixLog(), {"NOQUEUE: reject:", "status=bounced"});
}

bool MailServers::waitForPostfixQueue(std::chrono::milliseconds timeout) const
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        bool empty = true;
        // Messages still waiting sit as regular files in these queues, possibly in subfolders,
        // hence the recursive walk.
        for (const char *name : {"maildrop", "incoming", "active", "deferred"}) {
            for (const auto &entry : fs::recursive_directory_iterator(m_layout.postfixQueueDir() / name)) {
                if (entry.is_regular_file())
                    empty = false;
            }
        }
        if (empty)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

std::string MailServers::dovecotLog() const
{
    // The core log comes first, then the IMAP log.
    return readFile(m_layout.coreLog()) + readFile(m_layout.imapLog());
}

std::string MailServers::logs() const
{
    // Each section holds the server's log, followed by the output file its process was started
    // with.
    return "--- Dovecot (core)\n" + readFile(m_layout.coreLog()) +
           readFile(m_layout.root / "dovecot-core.out") + "--- Dovecot (IMAP)\n" +
           readFile(m_layout.imapLog()) + readFile(m_layout.root / "dovecot-imap.out") + "--- Postfix\n" +
           postfixLog() + readFile(m_layout.root / "postfix" / "master.out");
}

} // namespace roruvidor::server::testing
