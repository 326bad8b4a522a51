#include "db/sqlite/sqlite_schema.h"

#include "db/connection.h"

#include <array>
#include <string>

namespace roruvidor::server {

namespace {

// Times are milliseconds since the Unix epoch. Addresses and domains compare without case.
// Append new migrations at the end; never edit one that has shipped.
constexpr std::array migrations{
    R"sql(
CREATE TABLE users (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    display_name TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    language TEXT NOT NULL DEFAULT 'en',
    is_admin INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);

-- One sign-in; logout revokes it with every token it issued.
CREATE TABLE sessions (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    created_at INTEGER NOT NULL,
    revoked_at INTEGER
);

-- Only digests of the opaque tokens are kept.
CREATE TABLE session_tokens (
    token_digest TEXT PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    kind TEXT NOT NULL CHECK (kind IN ('access', 'refresh')),
    expires_at INTEGER NOT NULL,
    used_at INTEGER
) WITHOUT ROWID;
CREATE INDEX session_tokens_by_session ON session_tokens(session_id);

CREATE TABLE mail_accounts (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    email TEXT NOT NULL UNIQUE COLLATE NOCASE,
    display_name TEXT NOT NULL,
    username TEXT NOT NULL,
    provider TEXT NOT NULL DEFAULT 'password',
    created_at INTEGER NOT NULL,
    updated_at INTEGER NOT NULL,
    last_synced_at INTEGER
);
CREATE INDEX mail_accounts_by_user ON mail_accounts(user_id);

CREATE TABLE messages (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    account_id INTEGER NOT NULL REFERENCES mail_accounts(id) ON DELETE CASCADE,
    folder TEXT NOT NULL CHECK (folder IN ('inbox', 'sent', 'drafts', 'spam', 'archive', 'trash')),
    folder_before_trash TEXT,
    sender_name TEXT NOT NULL,
    sender_email TEXT NOT NULL,
    recipient TEXT NOT NULL DEFAULT '',
    cc TEXT NOT NULL DEFAULT '',
    reply_to TEXT NOT NULL DEFAULT '',
    subject TEXT NOT NULL DEFAULT '',
    body TEXT NOT NULL DEFAULT '',
    received_at INTEGER NOT NULL,
    is_read INTEGER NOT NULL DEFAULT 0,
    -- analysis: 'pending' until the analyser has run, then 'complete'
    analysis_state TEXT NOT NULL DEFAULT 'pending' CHECK (analysis_state IN ('pending', 'complete')),
    spam_score INTEGER NOT NULL DEFAULT 0,
    scam_score INTEGER NOT NULL DEFAULT 0,
    trust_score INTEGER NOT NULL DEFAULT 100,
    confidence_score INTEGER NOT NULL DEFAULT 0,
    risk_level TEXT NOT NULL DEFAULT 'LOW',
    verification_level TEXT NOT NULL DEFAULT 'NONE',
    verified INTEGER NOT NULL DEFAULT 0,
    brand_warning INTEGER NOT NULL DEFAULT 0,
    analysis_en TEXT NOT NULL DEFAULT '[]',
    analysis_zh TEXT NOT NULL DEFAULT '[]',
    analyzed_at INTEGER,
    -- where it came from: 'compose', 'delivery', 'import', 'seed'
    origin TEXT NOT NULL DEFAULT 'compose',
    created_at INTEGER NOT NULL
);
CREATE INDEX messages_by_folder ON messages(user_id, folder, received_at DESC, id DESC);
CREATE INDEX messages_by_account ON messages(account_id);
CREATE INDEX messages_pending ON messages(analysis_state) WHERE analysis_state = 'pending';

-- The bytes live in DATA_DIR/attachments/<storage_name>; the name is random, never the user's.
CREATE TABLE attachments (
    id INTEGER PRIMARY KEY,
    message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    storage_name TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE INDEX attachments_by_message ON attachments(message_id);

-- Files of DATA_DIR/inbox-drop/<address>/ already taken in, by content digest.
CREATE TABLE imported_files (
    account_id INTEGER NOT NULL REFERENCES mail_accounts(id) ON DELETE CASCADE,
    content_sha256 TEXT NOT NULL,
    file_name TEXT NOT NULL,
    message_id INTEGER,
    imported_at INTEGER NOT NULL,
    PRIMARY KEY (account_id, content_sha256)
) WITHOUT ROWID;

CREATE TABLE scam_reports (
    id INTEGER PRIMARY KEY,
    message_id INTEGER REFERENCES messages(id) ON DELETE SET NULL,
    reporter_user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    sender_email TEXT NOT NULL COLLATE NOCASE,
    sender_domain TEXT NOT NULL COLLATE NOCASE,
    subject TEXT NOT NULL,
    reason TEXT NOT NULL,
    evidence TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'PENDING' CHECK (status IN ('PENDING', 'CONFIRMED', 'DISMISSED')),
    created_at INTEGER NOT NULL,
    reviewed_by_user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
    reviewed_at INTEGER,
    review_note TEXT
);
CREATE INDEX scam_reports_by_reporter ON scam_reports(reporter_user_id, created_at DESC);
CREATE INDEX scam_reports_by_status ON scam_reports(status, created_at DESC);
CREATE INDEX scam_reports_by_sender ON scam_reports(sender_email);
CREATE INDEX scam_reports_by_domain ON scam_reports(sender_domain);

CREATE TABLE sender_reputation (
    sender_email TEXT PRIMARY KEY COLLATE NOCASE,
    trust_score INTEGER NOT NULL DEFAULT 100,
    report_count INTEGER NOT NULL DEFAULT 0,
    updated_at INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TABLE domain_reputation (
    domain TEXT PRIMARY KEY COLLATE NOCASE,
    trust_score INTEGER NOT NULL DEFAULT 100,
    report_count INTEGER NOT NULL DEFAULT 0,
    updated_at INTEGER NOT NULL
) WITHOUT ROWID;

-- Provider sign-ins: the state is a public polling handle, so only its digest is kept.
CREATE TABLE oauth_states (
    state_digest TEXT PRIMARY KEY,
    provider TEXT NOT NULL,
    language TEXT NOT NULL DEFAULT 'en',
    link_user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
    status TEXT NOT NULL CHECK (status IN ('pending', 'approved', 'denied', 'consumed')),
    user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
    message TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL,
    expires_at INTEGER NOT NULL
) WITHOUT ROWID;

CREATE TABLE billing_plans (
    code TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    monthly_price_cents INTEGER NOT NULL,
    storage_quota_bytes INTEGER NOT NULL,
    sort_order INTEGER NOT NULL
) WITHOUT ROWID;
INSERT INTO billing_plans VALUES
    ('FREE', 'Free', 0, 1073741824, 0),
    ('PRO', 'Pro', 999, 107374182400, 1),
    ('TEAM', 'Team', 2999, 1099511627776, 2);

CREATE TABLE subscriptions (
    user_id INTEGER PRIMARY KEY REFERENCES users(id) ON DELETE CASCADE,
    plan_code TEXT NOT NULL REFERENCES billing_plans(code),
    checkout_status TEXT NOT NULL DEFAULT 'active',
    updated_at INTEGER NOT NULL
);

-- Uploaded files live in DATA_DIR/storage/<storage_name>; public_token makes the share link.
CREATE TABLE storage_files (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    file_name TEXT NOT NULL,
    content_type TEXT NOT NULL,
    size INTEGER NOT NULL,
    storage_name TEXT NOT NULL UNIQUE,
    public_token TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE INDEX storage_files_by_user ON storage_files(user_id, created_at DESC);

CREATE TABLE notifications (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
    title TEXT NOT NULL,
    content TEXT NOT NULL,
    is_read INTEGER NOT NULL DEFAULT 0,
    created_at INTEGER NOT NULL
);
CREATE INDEX notifications_by_user ON notifications(user_id, created_at DESC);

CREATE TABLE trusted_domains (
    id INTEGER PRIMARY KEY,
    domain TEXT NOT NULL UNIQUE COLLATE NOCASE,
    company_name TEXT NOT NULL,
    created_at INTEGER NOT NULL
);

CREATE TABLE verified_companies (
    id INTEGER PRIMARY KEY,
    company_name TEXT NOT NULL,
    domain TEXT NOT NULL UNIQUE COLLATE NOCASE,
    country TEXT NOT NULL DEFAULT '',
    city TEXT NOT NULL DEFAULT '',
    registration_date TEXT,
    verified INTEGER NOT NULL DEFAULT 0,
    verified_at INTEGER,
    created_at INTEGER NOT NULL
);

-- user_email is copied so the entry survives the user's removal.
CREATE TABLE audit_log (
    id INTEGER PRIMARY KEY,
    user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
    user_email TEXT COLLATE NOCASE,
    action TEXT NOT NULL,
    details TEXT NOT NULL DEFAULT '{}',
    created_at INTEGER NOT NULL
);
CREATE INDEX audit_log_by_time ON audit_log(created_at DESC);
CREATE INDEX audit_log_by_action ON audit_log(action, created_at DESC);
CREATE INDEX audit_log_by_user_email ON audit_log(user_email, created_at DESC);
)sql",
    R"sql(
-- What the server knows of a linked address: 'proven' (the seed, an administrator's approval), 'pending'
-- (under a trusted or verified domain, waiting for an administrator), 'unproven' (anything else).
ALTER TABLE mail_accounts ADD COLUMN ownership TEXT NOT NULL DEFAULT 'unproven'
    CHECK (ownership IN ('unproven', 'pending', 'proven'));

-- Whether a report counts against its sender and its domain (one reporter counts once for each), and the
-- trust it took, which a dismissal gives back.
ALTER TABLE scam_reports ADD COLUMN counts_sender INTEGER NOT NULL DEFAULT 0;
ALTER TABLE scam_reports ADD COLUMN counts_domain INTEGER NOT NULL DEFAULT 0;
ALTER TABLE scam_reports ADD COLUMN sender_penalty INTEGER NOT NULL DEFAULT 0;
ALTER TABLE scam_reports ADD COLUMN domain_penalty INTEGER NOT NULL DEFAULT 0;

-- Only the client that started a provider sign-in can collect it: the digest of its poll secret. The
-- short code is shown on the consent page and by the client.
ALTER TABLE oauth_states ADD COLUMN poll_secret_digest TEXT NOT NULL DEFAULT '';
ALTER TABLE oauth_states ADD COLUMN user_code TEXT NOT NULL DEFAULT '';

-- public_token now holds the digest of the share link's token; the link works until public_expires_at.
-- Rows from before get both at start-up (secureStoredLinks).
ALTER TABLE storage_files ADD COLUMN public_expires_at INTEGER;
)sql",
    R"sql(
-- A mailbox on a mail server: its password sealed under the mailbox key, and its servers as found when it
-- was linked (JSON; empty for a local mailbox, which reads the drop folder).
ALTER TABLE mail_accounts ADD COLUMN mailbox_secret BLOB;
ALTER TABLE mail_accounts ADD COLUMN mail_servers TEXT NOT NULL DEFAULT '';

-- What the sync knows of each folder of a mail server.
CREATE TABLE remote_folders (
    account_id INTEGER NOT NULL REFERENCES mail_accounts(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    role TEXT NOT NULL,
    uid_validity INTEGER NOT NULL,
    highest_uid INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (account_id, name)
) WITHOUT ROWID;

-- Messages of a mail server that could not be read as mail: not fetched again.
CREATE TABLE remote_skipped (
    account_id INTEGER NOT NULL REFERENCES mail_accounts(id) ON DELETE CASCADE,
    folder TEXT NOT NULL,
    uid_validity INTEGER NOT NULL,
    uid INTEGER NOT NULL,
    PRIMARY KEY (account_id, folder, uid_validity, uid)
) WITHOUT ROWID;

-- Where a message lives on its mail server, and what identifies it across folders and UIDVALIDITY.
ALTER TABLE messages ADD COLUMN remote_folder TEXT;
ALTER TABLE messages ADD COLUMN remote_uid INTEGER;
ALTER TABLE messages ADD COLUMN message_id_header TEXT NOT NULL DEFAULT '';
ALTER TABLE messages ADD COLUMN references_header TEXT NOT NULL DEFAULT '';
ALTER TABLE messages ADD COLUMN content_digest TEXT;
CREATE INDEX messages_by_remote ON messages(account_id, remote_folder, remote_uid);
CREATE INDEX messages_by_digest ON messages(account_id, content_digest);
CREATE INDEX messages_by_message_id ON messages(account_id, message_id_header);

-- Changes made in RoruvIdor that wait to be made on the mail server, applied in order. An expunge keeps
-- the folder and UID itself: its message is gone here already.
CREATE TABLE remote_changes (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES mail_accounts(id) ON DELETE CASCADE,
    message_id INTEGER,
    action TEXT NOT NULL CHECK (action IN ('seen', 'unseen', 'move', 'expunge', 'append')),
    folder TEXT NOT NULL DEFAULT '',
    uid INTEGER NOT NULL DEFAULT 0,
    target TEXT NOT NULL DEFAULT '',
    attempts INTEGER NOT NULL DEFAULT 0,
    next_attempt_at INTEGER NOT NULL DEFAULT 0,
    last_error TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL
);
CREATE INDEX remote_changes_by_account ON remote_changes(account_id, id);
)sql",
    R"sql(
-- The headers the analyser reads (mailing-list identity, mailer, message id), one "name: value" per line.
ALTER TABLE messages ADD COLUMN analysed_headers TEXT NOT NULL DEFAULT '';

-- The learning spam filter: how often each token (a 64-bit hash) was in mail learned as spam and as wanted.
-- owner_id is the user whose marks taught it; 0 is the base shared by everyone, learned from confirmed scam
-- reports. learned_at is the owner's learning sequence number when a message last had the token: when an
-- owner has too many tokens, the longest unseen go first.
CREATE TABLE spam_filter_tokens (
    owner_id INTEGER NOT NULL,
    token INTEGER NOT NULL,
    spam_count INTEGER NOT NULL DEFAULT 0,
    ham_count INTEGER NOT NULL DEFAULT 0,
    learned_at INTEGER NOT NULL,
    PRIMARY KEY (owner_id, token)
) WITHOUT ROWID;
CREATE INDEX spam_filter_tokens_by_age ON spam_filter_tokens(owner_id, learned_at);

CREATE TABLE spam_filter_totals (
    owner_id INTEGER PRIMARY KEY,
    spam_messages INTEGER NOT NULL DEFAULT 0,
    ham_messages INTEGER NOT NULL DEFAULT 0,
    learned_sequence INTEGER NOT NULL DEFAULT 0
);

-- What each message taught each owner, so a reversed mark unlearns the first and a repeated one is ignored.
CREATE TABLE spam_filter_marks (
    owner_id INTEGER NOT NULL,
    message_id INTEGER NOT NULL REFERENCES messages(id) ON DELETE CASCADE,
    is_spam INTEGER NOT NULL,
    PRIMARY KEY (owner_id, message_id)
) WITHOUT ROWID;
CREATE INDEX spam_filter_marks_by_message ON spam_filter_marks(message_id);

CREATE TRIGGER spam_filter_forget_user AFTER DELETE ON users BEGIN
    DELETE FROM spam_filter_tokens WHERE owner_id = OLD.id;
    DELETE FROM spam_filter_totals WHERE owner_id = OLD.id;
    DELETE FROM spam_filter_marks WHERE owner_id = OLD.id;
END;
)sql",
    R"sql(
-- Mail from outside: the sender's domain when the receiving mail server authenticated it (a DKIM or
-- DMARC pass in its Authentication-Results), else empty; only then does the domain's verification apply.
-- The demo seed's mail stands for authenticated mail.
ALTER TABLE messages ADD COLUMN authenticated_domain TEXT NOT NULL DEFAULT '';
UPDATE messages SET authenticated_domain = lower(substr(sender_email, instr(sender_email, '@') + 1))
    WHERE origin = 'seed';
)sql",
    R"sql(
-- Failed password checks per account and per client network (auth/sign_in_throttle.h), in the database so
-- that every server instance counts the same attempts.
CREATE TABLE sign_in_failures (
    key TEXT PRIMARY KEY,
    failures INTEGER NOT NULL,
    last_at INTEGER NOT NULL
) WITHOUT ROWID;

-- The instance analysing a pending message holds it until this time; NULL or past: anyone may take it.
ALTER TABLE messages ADD COLUMN analysis_lease_until INTEGER;
)sql",
    R"sql(
-- Whether a sender's domain (or, at a free mail provider, the address) is already in the user's kept mail is
-- asked for every analysed message: looked up here instead of reading all of the user's mail.
CREATE INDEX messages_by_sender ON messages(user_id, lower(substr(sender_email, instr(sender_email, '@') + 1)),
    lower(sender_email));
)sql",
    R"sql(
-- The server instance that talks to a linked mailbox now (syncing it, sending its changes back), until when.
ALTER TABLE mail_accounts ADD COLUMN sync_lease_holder TEXT;
ALTER TABLE mail_accounts ADD COLUMN sync_lease_until INTEGER;
)sql",
    R"sql(
-- The request rate limit's buckets as the instances on this database share them: tokens left, as of when.
CREATE TABLE rate_limit_buckets (
    limit_key TEXT PRIMARY KEY,
    tokens REAL NOT NULL,
    updated_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
};

} // namespace

// This count is also the version a fully migrated file reports, and schemaVersion returns it for
// both engines. Adding a script here without a matching PostgreSQL migration makes migrateSchema
// throw logic_error before anything runs.
int sqliteMigrationCount()
{
    // The nine scripts above give 9.
    return static_cast<int>(migrations.size());
}

// Example: a file at user_version 4 runs the scripts at indexes 4 to 8, and its version becomes 5,
// 6, 7, 8 and then 9 as each one commits. A new file reads 0 and runs all of them. A file whose
// version is at or beyond the count runs nothing and raises no error.
void migrateSqliteSchema(Connection &connection)
{
    int version = 0;
    {
        Statement statement = connection.prepare("PRAGMA user_version");
        if (statement.step())
            version = static_cast<int>(statement.integer(0));
    }
    // next is the zero-based index of the script to apply. It is also the version the file has
    // before that script runs.
    for (int next = version; next < static_cast<int>(migrations.size()); ++next) {
        // On this engine this is BEGIN IMMEDIATE. The write lock is held from the start, so any
        // other writer waits until this script commits or rolls back.
        connection.beginWrite();
        // Everything from the script to the version update is undone together if any step throws.
        try {
            connection.execute(migrations[static_cast<std::size_t>(next)]);
            // The version is set inside the same transaction as the script. A failure therefore
            // leaves the file wholly at the old version or wholly at the new one, never with a
            // script applied but not counted. The temporary string lives until the end of this
            // full expression, so its c_str stays valid while execute runs.
            connection.execute(("PRAGMA user_version = " + std::to_string(next + 1)).c_str());
            // Each script commits on its own. If a later one fails, the earlier ones stay, and the
            // next start resumes from the first script not counted.
            connection.commit();
        } catch (...) {
            // rollback is declared noexcept, so it cannot replace the exception that is about to
            // be rethrown.
            connection.rollback();
            // Rethrowing stops the loop at the failing script, so no later script is attempted on
            // a file that lacks it.
            throw;
        }
    }
}

} // namespace roruvidor::server
