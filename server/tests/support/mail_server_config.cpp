/*
 * Turns a MailServerLayout into the files that two Dovecot instances and one Postfix server start
 * from, and makes the folders they need with the owners and modes they expect. valuesOf derives
 * the placeholder values from the layout, filled substitutes them into the raw-string templates,
 * and writeFile stores each result below the layout's root. The IMAP and core configs share the
 * instance template and differ only in the final "name" value and the protocol part appended to
 * it. The Postfix queue is laid out folder by folder here rather than by Postfix's own set-up.
 */
#include "mail_server_config.h"

#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace roruvidor::server::testing {

namespace {

namespace fs = std::filesystem;

// Replaces any existing file. The stream state is checked once, after writing, so a failure to
// open and a failure to write end in the same exception.
void writeFile(const fs::path &path, const std::string &content)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

// Also called on folders that already exist: create_directories leaves them alone, but the mode
// and owner are set again on each call. The mode is applied after creation, so the process umask
// does not narrow it.
void makeFolder(const fs::path &path, fs::perms mode, uid_t owner, gid_t group)
{
    fs::create_directories(path);
    fs::permissions(path, mode);
    if (chown(path.c_str(), owner, group) != 0)
        throw std::runtime_error("cannot give " + path.string() + " its owner");
}

// The template with each {name} replaced by its value.
std::string filled(std::string text, const std::vector<std::pair<std::string, std::string>> &values)
{
    for (const auto &[name, value] : values) {
        const std::string key = "{" + name + "}";
        // The search resumes after the inserted value, so a value holding its own key is not
        // replaced again. Example: key "{name}", value "core", text "{name}-run": the key is found
        // at 0, the text becomes "core-run", and the next search starts at 4.
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
            text.replace(at, key.size(), value);
    }
    return text;
}

// Shared by both instances: users, mail, TLS and the folders every new mailbox gets. Wrong passwords are
// test cases: no delay after one, and no growing penalty for an address that fails many.
const char *const dovecotCommon = R"(first_valid_uid = {mailUid}
last_valid_uid = {mailUid}
listen = {address}
ssl = required
ssl_cert = <{certificate}
ssl_key = <{key}
ssl_min_protocol = TLSv1.2
disable_plaintext_auth = yes
auth_mechanisms = plain login
auth_failure_delay = 0
mail_location = maildir:~/Maildir
mail_max_userip_connections = 200
postmaster_address = postmaster@{domain}
passdb {
  driver = passwd-file
  args = {users}/%u
}
userdb {
  driver = passwd-file
  args = {users}/%u
}
namespace inbox {
  inbox = yes
  separator = /
  mailbox Drafts {
    special_use = \Drafts
    auto = subscribe
  }
  mailbox Sent {
    special_use = \Sent
    auto = subscribe
  }
  mailbox Junk {
    special_use = \Junk
    auto = subscribe
  }
  mailbox Archive {
    special_use = \Archive
    auto = subscribe
  }
  mailbox Trash {
    special_use = \Trash
    auto = subscribe
  }
}
service anvil {
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
)";

// With name "core" this gives base_dir {root}/core-run, the folder that
// MailServerLayout::lmtpSocket and authSocket point into, and log_path {root}/dovecot-core.log,
// which is coreLog. The process id in instance_name keeps instances from different test processes
// apart.
const char *const dovecotInstance = R"(!include {root}/dovecot-common.conf
instance_name = roruvidor-test-{name}-{pid}
base_dir = {root}/{name}-run
state_dir = {root}/{name}-state
log_path = {root}/dovecot-{name}.log
)";

// Only the IMAP instance listens on TCP. {imapPort} takes STARTTLS clients and {imapsPort} wraps
// the connection in TLS from the start.
const char *const dovecotImap = R"(protocols = imap
service imap-login {
  inet_listener imap {
    port = {imapPort}
  }
  inet_listener imaps {
    port = {imapsPort}
    ssl = yes
  }
}
)";

// Postfix's smtpd and lmtp run as the postfix user: the two sockets they use are open to all (they live in
// the fixture's own folder).
const char *const dovecotCore = R"(protocols = lmtp
service lmtp {
  unix_listener lmtp {
    mode = 0666
  }
}
service auth {
  unix_listener auth-client {
    mode = 0666
  }
}
)";

// Postfix listens only where master.cf says (inet_interfaces = all only stops it refusing an address no
// interface carries as its own). Nothing leaves the machine: other domains are refused at RCPT time
// (recipients), and the error transports are the net under that.
const char *const postfixMain = R"(compatibility_level = 3.6
queue_directory = {root}/postfix/queue
data_directory = {root}/postfix/data
mail_owner = postfix
setgid_group = postdrop
myhostname = smtp.{domain}
mydomain = {domain}
myorigin = $mydomain
mydestination =
inet_interfaces = all
inet_protocols = ipv4
mynetworks = 127.0.0.1/32
alias_maps =
alias_database =
local_recipient_maps =
biff = no
append_dot_mydomain = no
virtual_mailbox_domains = {domains}
virtual_transport = lmtp:unix:{lmtpSocket}
default_transport = error:5.7.1 no delivery outside the test domains
relay_transport = error:5.7.1 no delivery outside the test domains
relay_domains =
message_size_limit = 67108864
smtpd_tls_cert_file = {certificate}
smtpd_tls_key_file = {key}
smtpd_tls_mandatory_protocols = >=TLSv1.2
smtpd_sasl_type = dovecot
smtpd_sasl_path = {authSocket}
smtpd_client_restrictions = permit_sasl_authenticated, reject
smtpd_relay_restrictions = permit_sasl_authenticated, reject
smtpd_recipient_restrictions = check_recipient_access regexp:{root}/postfix/conf/recipients, permit
smtpd_error_sleep_time = 0
maillog_file = {root}/postfix/postfix.log
maillog_file_prefixes = {root}
)";

// The leading '!' makes the pattern match only recipients that do not end in a test domain, and
// only those get REJECT. The rest fall through to permit in smtpd_recipient_restrictions. With
// domains a.test and b.test the pattern reads @(a\.test|b\.test)$.
const char *const postfixRecipients =
    R"(!/@({domainAlternatives})$/ REJECT 5.7.1 no delivery outside the test domains
)";

// Submission (STARTTLS before AUTH) and submissions (implicit TLS), then the services they need.
const char *const postfixMaster = R"({address}:{submissionPort} inet n - n - - smtpd
  -o smtpd_tls_security_level=encrypt
  -o smtpd_tls_auth_only=yes
  -o smtpd_sasl_auth_enable=yes
{address}:{submissionsPort} inet n - n - - smtpd
  -o smtpd_tls_wrappermode=yes
  -o smtpd_sasl_auth_enable=yes
cleanup unix n - n - 0 cleanup
qmgr unix n - n 300 1 qmgr
tlsmgr unix - - n 1000? 1 tlsmgr
rewrite unix - - n - - trivial-rewrite
bounce unix - - n - 0 bounce
defer unix - - n - 0 bounce
trace unix - - n - 0 bounce
verify unix - - n - 1 verify
flush unix n - n 1000? 0 flush
proxymap unix - - n - - proxymap
showq unix n - n - - showq
error unix - - n - - error
retry unix - - n - - error
discard unix - - n - - discard
lmtp unix - - n - - lmtp
anvil unix - - n - 1 anvil
scache unix - - n - 1 scache
postlog unix-dgram n - n - 1 postlogd
)";

// The first domain is the main one (postmaster address, myhostname), so domains must not be empty.
// Every template placeholder except {name} comes from here; writeMailServerConfig adds that one
// per instance.
std::vector<std::pair<std::string, std::string>> valuesOf(const MailServerLayout &layout)
{
    std::string domains;
    std::string alternatives;
    for (const std::string &domain : layout.domains) {
        // virtual_mailbox_domains gets the domains separated by spaces. The regexp gets them
        // joined by '|', with each '.' escaped so that it matches only a dot.
        domains += (domains.empty() ? "" : " ") + domain;
        std::string escaped;
        for (const char c : domain)
            escaped += c == '.' ? std::string("\\.") : std::string(1, c);
        alternatives += (alternatives.empty() ? "" : "|") + escaped;
    }
    return {{"root", layout.root.string()},
            {"address", mailServerAddress},
            {"domain", layout.domains.front()},
            {"domains", domains},
            {"domainAlternatives", alternatives},
            {"mailUid", std::to_string(layout.mailUid)},
            {"certificate", layout.certificateFile().string()},
            {"key", layout.keyFile().string()},
            {"users", layout.usersDir().string()},
            {"imapPort", std::to_string(layout.imapPort)},
            {"imapsPort", std::to_string(layout.imapsPort)},
            {"submissionPort", std::to_string(layout.submissionPort)},
            {"submissionsPort", std::to_string(layout.submissionsPort)},
            {"lmtpSocket", layout.lmtpSocket().string()},
            {"authSocket", layout.authSocket().string()},
            {"pid", std::to_string(getpid())}};
}

} // namespace

// Needs root, because it hands folders to other users. The postfix user and postdrop group are
// looked up first, so a missing install fails before anything is written.
void writeMailServerConfig(const MailServerLayout &layout)
{
    const passwd *postfixUser = getpwnam("postfix");
    const group *postdrop = getgrnam("postdrop");
    if (postfixUser == nullptr || postdrop == nullptr)
        throw std::runtime_error("no postfix user or postdrop group: is Postfix installed (scripts/setup)?");
    const uid_t postfixUid = postfixUser->pw_uid;
    const gid_t postdropGid = postdrop->gr_gid;
    // Mode 0755: anyone may enter and list, only the owner writes.
    const fs::perms open = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec;
    const fs::perms ownerOnly = fs::perms::owner_all;

    // The login and Postfix processes run as other users and must reach the sockets below the root.
    makeFolder(layout.root, open, 0, 0);
    // Mode 0700, owned by the mail user, the one uid that first_valid_uid and last_valid_uid
    // allow, so only processes running as it reach the mailboxes.
    makeFolder(layout.mailDir(), ownerOnly, layout.mailUid, layout.mailGid);
    // Dovecot's auth process reads the users as the dovecot user.
    const passwd *dovecotUser = getpwnam("dovecot");
    if (dovecotUser == nullptr)
        throw std::runtime_error("no dovecot user: is Dovecot installed (scripts/setup)?");
    // Mode 0750, owned by root with dovecot's primary group: that group may read the passwd-files,
    // and others cannot enter. addUser gives each file the group of this folder.
    makeFolder(layout.usersDir(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec, 0,
               dovecotUser->pw_gid);
    // The shared file is filled before "name" is added; its template has no {name}.
    auto values = valuesOf(layout);
    writeFile(layout.root / "dovecot-common.conf", filled(dovecotCommon, values));
    // "name" must stay the last entry, because the next step switches it to "core" through
    // values.back().
    values.emplace_back("name", "imap");
    writeFile(layout.imapConfig(), filled(std::string(dovecotInstance) + dovecotImap, values));
    values.back().second = "core";
    writeFile(layout.coreConfig(), filled(std::string(dovecotInstance) + dovecotCore, values));

    // Postfix's files are filled from the same list, which still holds name=core; none of their
    // templates uses it.
    makeFolder(layout.postfixConfigDir(), open, 0, 0);
    writeFile(layout.postfixConfigDir() / "main.cf", filled(postfixMain, values));
    writeFile(layout.postfixConfigDir() / "master.cf", filled(postfixMaster, values));
    writeFile(layout.postfixConfigDir() / "recipients", filled(postfixRecipients, values));
    // Mode 0700, owned by postfix with group root.
    makeFolder(layout.postfixDataDir(), ownerOnly, postfixUid, 0);
    // The queue as Postfix's own set-up makes it (postfix-files), without running it: that takes seconds.
    makeFolder(layout.postfixQueueDir(), open, 0, 0);
    // The pid folder stays root's with mode 0755, unlike the folders below it.
    makeFolder(layout.postfixQueueDir() / "pid", open, 0, 0);
    // Each of these gets mode 0700 and is owned by postfix, so only Postfix's own processes enter
    // them.
    for (const char *name : {"active", "bounce", "corrupt", "defer", "deferred", "flush", "hold", "incoming",
                             "private", "saved", "trace"})
        makeFolder(layout.postfixQueueDir() / name, ownerOnly, postfixUid, 0);
    // Mode 0730, postfix:postdrop: the group may drop files in and pass through, but cannot list
    // what is there.
    makeFolder(layout.postfixQueueDir() / "maildrop",
               fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec, postfixUid,
               postdropGid);
    // Mode 0710, postfix:postdrop: the group may only pass through to what lies inside.
    makeFolder(layout.postfixQueueDir() / "public", fs::perms::owner_all | fs::perms::group_exec, postfixUid,
               postdropGid);
}

} // namespace roruvidor::server::testing
