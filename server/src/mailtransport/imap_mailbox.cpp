/*
 * Wraps one logged-in libetpan IMAP session and turns its error codes into MailTransportError. The
 * constructor connects, starts TLS for STARTTLS endpoints and logs in; select then picks the
 * folder that list, fetch, setSeen, expunge and move act on. Holder types free libetpan
 * allocations on every path, and attributesOf reads UID, flags, size, date and body from fetch
 * responses. waitForChange runs IDLE and ends on server data, a time limit or a stop request.
 */
#include "mailtransport/imap_mailbox.h"

#include "mailtransport/mail_transport_error.h"
#include "mailtransport/server_stream.h"

#include <ctime>
#include <libetpan/libetpan.h>
#include <poll.h>

namespace roruvidor::server {

namespace {

using Kind = MailTransportError::Kind;

// Messages fetched per command: bounded so a batch of large messages stays within memory.
constexpr std::size_t fetchBatch = 25;

// A null set is allowed, as COPY and MOVE may report none.
struct SetHolder
{
    mailimap_set *set;
    explicit SetHolder(mailimap_set *s)
        : set(s)
    {}
    ~SetHolder()
    {
        if (set)
            mailimap_set_free(set);
    }
    SetHolder(const SetHolder &) = delete;
    SetHolder &operator=(const SetHolder &) = delete;
};

struct FetchTypeHolder
{
    // add appends an attribute, which is then freed together with the fetch type.
    mailimap_fetch_type *type = mailimap_fetch_type_new_fetch_att_list_empty();
    ~FetchTypeHolder() { mailimap_fetch_type_free(type); }
    FetchTypeHolder() = default;
    FetchTypeHolder(const FetchTypeHolder &) = delete;
    FetchTypeHolder &operator=(const FetchTypeHolder &) = delete;
    void add(mailimap_fetch_att *attribute) { mailimap_fetch_type_new_fetch_att_list_add(type, attribute); }
};

// Attributes.body points into this list, so bodies must be copied before it is destroyed.
struct FetchResult
{
    clist *list = nullptr;
    ~FetchResult()
    {
        if (list)
            mailimap_fetch_list_free(list);
    }
};

// A missing flag list counts as unseen.
bool hasSeen(mailimap_msg_att_dynamic *dynamic)
{
    if (!dynamic || !dynamic->att_list)
        return false;
    for (clistiter *cur = clist_begin(dynamic->att_list); cur; cur = clist_next(cur)) {
        auto *fetched = static_cast<mailimap_flag_fetch *>(clist_content(cur));
        if (fetched->fl_type == MAILIMAP_FLAG_FETCH_OTHER && fetched->fl_flag &&
            fetched->fl_flag->fl_type == MAILIMAP_FLAG_SEEN)
            return true;
    }
    return false;
}

struct Attributes
{
    std::uint32_t uid = 0;
    std::uint32_t size = 0;
    bool seen = false;
    std::int64_t receivedMillis = 0;
    const char *body = nullptr;
    std::size_t bodyLength = 0;
};

// timegm reads the fields as UTC, then the written offset is taken away. For 10:00:00 at -0500,
// dt_zone is -500, sign -1, zone 500, offset -18,000 s, giving 15:00:00 UTC; a missing date gives
// 0.
std::int64_t millisOf(const mailimap_date_time *time)
{
    if (!time)
        return 0;
    std::tm parts{};
    parts.tm_year = time->dt_year - 1900;
    parts.tm_mon = time->dt_month - 1;
    parts.tm_mday = time->dt_day;
    parts.tm_hour = time->dt_hour;
    parts.tm_min = time->dt_min;
    parts.tm_sec = time->dt_sec;
    const std::int64_t utc = static_cast<std::int64_t>(timegm(&parts));
    // dt_zone is the offset as written, +0130 being 130.
    const int sign = time->dt_zone < 0 ? -1 : 1;
    const int zone = time->dt_zone * sign;
    const std::int64_t offset = sign * ((zone / 100) * 3600 + (zone % 100) * 60);
    return (utc - offset) * 1000;
}

// Exactly one set item with first equal to last and not zero: "7" gives 7, while "7:9", an empty
// set or none give nothing.
std::optional<std::uint32_t> singleUid(mailimap_set *set)
{
    if (!set || !set->set_list || clist_count(set->set_list) != 1)
        return std::nullopt;
    auto *item = static_cast<mailimap_set_item *>(clist_content(clist_begin(set->set_list)));
    if (!item || item->set_first != item->set_last || item->set_first == 0)
        return std::nullopt;
    return item->set_first;
}

// The dynamic item carries the flags, static items the UID, date, size and body; other items are
// skipped, so absent fields keep their zero defaults.
Attributes attributesOf(mailimap_msg_att *message)
{
    Attributes result;
    for (clistiter *cur = clist_begin(message->att_list); cur; cur = clist_next(cur)) {
        auto *item = static_cast<mailimap_msg_att_item *>(clist_content(cur));
        if (item->att_type == MAILIMAP_MSG_ATT_ITEM_DYNAMIC) {
            result.seen = hasSeen(item->att_data.att_dyn);
            continue;
        }
        if (item->att_type != MAILIMAP_MSG_ATT_ITEM_STATIC || !item->att_data.att_static)
            continue;
        mailimap_msg_att_static *value = item->att_data.att_static;
        switch (value->att_type) {
        case MAILIMAP_MSG_ATT_UID:
            result.uid = value->att_data.att_uid;
            break;
        case MAILIMAP_MSG_ATT_INTERNALDATE:
            result.receivedMillis = millisOf(value->att_data.att_internal_date);
            break;
        case MAILIMAP_MSG_ATT_RFC822_SIZE:
            result.size = value->att_data.att_rfc822_size;
            break;
        case MAILIMAP_MSG_ATT_BODY_SECTION:
            if (value->att_data.att_body_section) {
                result.body = value->att_data.att_body_section->sec_body_part;
                result.bodyLength = value->att_data.att_body_section->sec_length;
            }
            break;
        default:
            break;
        }
    }
    return result;
}

// A new list each call, because the store attributes it goes into take it over and free it.
mailimap_flag_list *seenFlag()
{
    mailimap_flag_list *flags = mailimap_flag_list_new_empty();
    mailimap_flag_list_add(flags, mailimap_flag_new_seen());
    return flags;
}

} // namespace

ImapMailbox::ImapMailbox(const MailConnectOptions &options, const MailboxLogin &login)
    : m_host(options.servers.imap.host)
    , m_commandTimeout(options.commandTimeout)
{
    const ServerEndpoint &endpoint = options.servers.imap;
    mailstream *stream = openServerStream(options, endpoint);
    m_session = mailimap_new(0, nullptr);
    if (!m_session) {
        // Nothing holds the stream yet, so it is closed here.
        mailstream_close(stream);
        throw std::bad_alloc();
    }
    mailimap_set_timeout(m_session, static_cast<time_t>(m_commandTimeout.count()));
    try {
        const int greeting = mailimap_connect(m_session, stream);
        // A pre-authenticated greeting is accepted too; the login still follows.
        if (greeting != MAILIMAP_NO_ERROR_NON_AUTHENTICATED && greeting != MAILIMAP_NO_ERROR_AUTHENTICATED)
            fail(greeting, "greeting");
        if (endpoint.security == TransportSecurity::StartTls) {
            // A password never crosses in plain text: no STARTTLS, no login.
            if (mailimap_starttls(m_session) != MAILIMAP_NO_ERROR)
                throw MailTransportError(Kind::Tls, m_host, m_host + " did not start TLS (STARTTLS).");
            startTls(m_session->imap_stream, tlsPeerOf(options, endpoint));
        }
        const int loggedIn = mailimap_login(m_session, login.username.c_str(), login.password.c_str());
        // A refused login gets its own kind, which mailServerHttpError answers with 400; every
        // other failure goes through check.
        if (loggedIn == MAILIMAP_ERROR_LOGIN)
            throw MailTransportError(Kind::LoginRefused, m_host,
                                     "The mail server " + m_host + " refused the user name or password.");
        check(loggedIn, "login");
        mailimap_capability_data *capabilities = nullptr;
        if (mailimap_capability(m_session, &capabilities) == MAILIMAP_NO_ERROR && capabilities)
            mailimap_capability_data_free(capabilities);
    } catch (...) {
        // No destructor runs for a throwing constructor, so the half-built session is freed here.
        mailimap_free(m_session);
        m_session = nullptr;
        throw;
    }
}

ImapMailbox::~ImapMailbox()
{
    if (!m_session)
        return;
    // LOGOUT is sent only while the session still has a stream.
    if (m_session->imap_stream)
        mailimap_logout(m_session);
    mailimap_free(m_session);
}

void ImapMailbox::fail(int code, const std::string &what) const
{
    // Lost, timed-out or refused connections become TimedOut without server text; other codes
    // become Protocol, with the server's last response appended when there is one.
    if (code == MAILIMAP_ERROR_STREAM || code == MAILIMAP_ERROR_CONNECTION_REFUSED)
        throw MailTransportError(Kind::TimedOut, m_host,
                                 "The connection to the mail server " + m_host + " was lost or timed out.");
    std::string answer = m_session && m_session->imap_response ? m_session->imap_response : "";
    throw MailTransportError(Kind::Protocol, m_host,
                             "The mail server " + m_host + " refused " + what +
                                 (answer.empty() ? "." : ": " + answer));
}

void ImapMailbox::check(int code, const std::string &what) const
{
    if (code != MAILIMAP_NO_ERROR)
        fail(code, what);
}

std::vector<RemoteFolder> ImapMailbox::folders()
{
    clist *result = nullptr;
    check(mailimap_list(m_session, "", "*", &result), "LIST");
    std::vector<RemoteFolder> folders;
    for (clistiter *cur = result ? clist_begin(result) : nullptr; cur; cur = clist_next(cur)) {
        auto *entry = static_cast<mailimap_mailbox_list *>(clist_content(cur));
        if (!entry->mb_name)
            continue;
        RemoteFolder folder;
        folder.name = entry->mb_name;
        // A \Noselect base flag, or Noselect or NonExistent as extension flags, makes a folder
        // unselectable; special-use names keep a backslash, so Sent becomes \Sent.
        if (mailimap_mbx_list_flags *flags = entry->mb_flag) {
            if (flags->mbf_type == MAILIMAP_MBX_LIST_FLAGS_SFLAG &&
                flags->mbf_sflag == MAILIMAP_MBX_LIST_SFLAG_NOSELECT)
                folder.selectable = false;
            for (clistiter *o = flags->mbf_oflags ? clist_begin(flags->mbf_oflags) : nullptr; o;
                 o = clist_next(o)) {
                auto *flag = static_cast<mailimap_mbx_list_oflag *>(clist_content(o));
                if (flag->of_type != MAILIMAP_MBX_LIST_OFLAG_FLAG_EXT || !flag->of_flag_ext)
                    continue;
                const std::string name = flag->of_flag_ext;
                if (name == "Noselect" || name == "NonExistent")
                    folder.selectable = false;
                else if (name == "Sent" || name == "Drafts" || name == "Junk" || name == "Trash" ||
                         name == "Archive" || name == "All")
                    folder.specialUse = "\\" + name;
            }
        }
        folders.push_back(std::move(folder));
    }
    if (result)
        mailimap_list_result_free(result);
    return folders;
}

FolderStatus ImapMailbox::select(const std::string &folder)
{
    check(mailimap_select(m_session, folder.c_str()), "to open " + folder);
    const mailimap_selection_info *info = m_session->imap_selection_info;
    // Without selection info all three values are zero.
    return {info ? info->sel_uidvalidity : 0, info ? info->sel_uidnext : 0, info ? info->sel_exists : 0};
}

std::vector<RemoteMessageInfo> ImapMailbox::list(std::uint32_t firstUid)
{
    std::vector<RemoteMessageInfo> messages;
    if (m_session->imap_selection_info && m_session->imap_selection_info->sel_exists == 0)
        return messages;
    // The set is firstUid:*, where 0 stands for *; a firstUid of 0 starts at 1.
    SetHolder set(mailimap_set_new_interval(std::max<std::uint32_t>(firstUid, 1), 0));
    FetchTypeHolder type;
    type.add(mailimap_fetch_att_new_uid());
    type.add(mailimap_fetch_att_new_flags());
    type.add(mailimap_fetch_att_new_rfc822_size());
    FetchResult result;
    check(mailimap_uid_fetch(m_session, set.set, type.type, &result.list), "FETCH");
    for (clistiter *cur = result.list ? clist_begin(result.list) : nullptr; cur; cur = clist_next(cur)) {
        // With firstUid 120 and the highest UID 100, the server still returns message 100, which
        // the test below drops.
        const Attributes attributes = attributesOf(static_cast<mailimap_msg_att *>(clist_content(cur)));
        // "first:*" names the last message even when its UID is lower.
        if (attributes.uid >= firstUid && attributes.uid != 0)
            messages.push_back({attributes.uid, attributes.size, attributes.seen});
    }
    return messages;
}

void ImapMailbox::fetch(const std::vector<std::uint32_t> &uids,
                        const std::function<void(RemoteMessage &&)> &each)
{
    // 60 UIDs go out as three commands of 25, 25 and 10; when a later batch throws, earlier
    // messages have already reached each.
    for (std::size_t start = 0; start < uids.size(); start += fetchBatch) {
        SetHolder set(mailimap_set_new_empty());
        for (std::size_t i = start; i < std::min(uids.size(), start + fetchBatch); ++i)
            mailimap_set_add_single(set.set, uids[i]);
        FetchTypeHolder type;
        type.add(mailimap_fetch_att_new_uid());
        type.add(mailimap_fetch_att_new_flags());
        type.add(mailimap_fetch_att_new_internaldate());
        // BODY.PEEK[] fetches the whole message without setting \Seen on the server.
        type.add(mailimap_fetch_att_new_body_peek_section(mailimap_section_new(nullptr)));
        FetchResult result;
        check(mailimap_uid_fetch(m_session, set.set, type.type, &result.list), "FETCH");
        for (clistiter *cur = result.list ? clist_begin(result.list) : nullptr; cur; cur = clist_next(cur)) {
            const Attributes attributes = attributesOf(static_cast<mailimap_msg_att *>(clist_content(cur)));
            if (attributes.uid == 0 || !attributes.body)
                continue;
            // The body is copied into a string before result frees its buffer.
            each({attributes.uid, attributes.seen, attributes.receivedMillis,
                  std::string(attributes.body, attributes.bodyLength)});
        }
    }
}

void ImapMailbox::setSeen(std::uint32_t uid, bool seen)
{
    SetHolder set(mailimap_set_new_single(uid));
    mailimap_store_att_flags *store = seen ? mailimap_store_att_flags_new_add_flags_silent(seenFlag())
                                           : mailimap_store_att_flags_new_remove_flags_silent(seenFlag());
    const int code = mailimap_uid_store(m_session, set.set, store);
    mailimap_store_att_flags_free(store);
    check(code, "STORE");
}

void ImapMailbox::uidExpunge(std::uint32_t uid)
{
    // Without UIDPLUS the plain EXPUNGE removes every message marked \Deleted in the folder, not
    // just uid.
    if (mailimap_has_uidplus(m_session)) {
        SetHolder set(mailimap_set_new_single(uid));
        check(mailimap_uid_expunge(m_session, set.set), "UID EXPUNGE");
    } else {
        check(mailimap_expunge(m_session), "EXPUNGE");
    }
}

void ImapMailbox::expunge(std::uint32_t uid)
{
    SetHolder set(mailimap_set_new_single(uid));
    mailimap_flag_list *flags = mailimap_flag_list_new_empty();
    mailimap_flag_list_add(flags, mailimap_flag_new_deleted());
    mailimap_store_att_flags *store = mailimap_store_att_flags_new_add_flags_silent(flags);
    const int code = mailimap_uid_store(m_session, set.set, store);
    mailimap_store_att_flags_free(store);
    check(code, "STORE");
    // A failed STORE has thrown above, so nothing is expunged unless the flag was set.
    uidExpunge(uid);
}

std::optional<std::uint32_t> ImapMailbox::move(std::uint32_t uid, const std::string &toFolder)
{
    SetHolder set(mailimap_set_new_single(uid));
    const bool uidPlus = mailimap_has_uidplus(m_session);
    std::uint32_t validity = 0;
    mailimap_set *source = nullptr, *destination = nullptr;
    std::optional<std::uint32_t> moved;
    // With UIDPLUS the server reports the message's new UID in toFolder.
    if (mailimap_has_extension(m_session, "MOVE")) {
        const int code = uidPlus ? mailimap_uidplus_uid_move(m_session, set.set, toFolder.c_str(), &validity,
                                                             &source, &destination)
                                 : mailimap_uid_move(m_session, set.set, toFolder.c_str());
        // Read before the holders below free the returned sets.
        moved = singleUid(destination);
        SetHolder dropSource(source), dropDestination(destination);
        check(code, "MOVE");
        return moved;
    }
    const int code = uidPlus ? mailimap_uidplus_uid_copy(m_session, set.set, toFolder.c_str(), &validity,
                                                         &source, &destination)
                             : mailimap_uid_copy(m_session, set.set, toFolder.c_str());
    moved = singleUid(destination);
    {
        SetHolder dropSource(source), dropDestination(destination);
        check(code, "COPY");
    }
    // check has thrown above when COPY failed, so the original is removed only after its copy
    // exists.
    expunge(uid);
    return moved;
}

std::optional<std::uint32_t> ImapMailbox::append(const std::string &folder, const std::string &bytes,
                                                 bool seen, bool draft)
{
    mailimap_flag_list *flags = mailimap_flag_list_new_empty();
    if (seen)
        mailimap_flag_list_add(flags, mailimap_flag_new_seen());
    if (draft)
        mailimap_flag_list_add(flags, mailimap_flag_new_draft());
    std::optional<std::uint32_t> uid;
    int code;
    if (mailimap_has_uidplus(m_session)) {
        std::uint32_t validity = 0, appended = 0;
        code = mailimap_uidplus_append(m_session, folder.c_str(), flags, nullptr, bytes.data(), bytes.size(),
                                       &validity, &appended);
        // A reported UID of 0 counts as none.
        if (code == MAILIMAP_NO_ERROR && appended != 0)
            uid = appended;
    } else {
        code = mailimap_append(m_session, folder.c_str(), flags, nullptr, bytes.data(), bytes.size());
    }
    mailimap_flag_list_free(flags);
    check(code, "APPEND to " + folder);
    return uid;
}

bool ImapMailbox::waitForChange(std::chrono::seconds limit, const std::function<bool()> &stopping)
{
    // Without IDLE this returns false at once and the watcher falls back to re-selecting.
    if (!mailimap_has_idle(m_session))
        return false;
    check(mailimap_idle(m_session), "IDLE");
    const int fd = mailimap_idle_get_fd(m_session);
    bool changed = false;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!changed && !stopping() && std::chrono::steady_clock::now() < end) {
        // Data libetpan already buffered would not show on the socket, so the buffer is checked
        // before each poll.
        if (hasBufferedInput(m_session->imap_stream)) {
            changed = true;
            break;
        }
        pollfd watch{fd, POLLIN, 0};
        // 250 ms steps bound how late a stop request or the time limit is noticed.
        const int ready = ::poll(&watch, 1, 250);
        changed = ready > 0;
    }
    // IDLE ends on every normal return so the session takes commands again; any server data counts
    // as a change.
    check(mailimap_idle_done(m_session), "IDLE DONE");
    return changed;
}

} // namespace roruvidor::server
