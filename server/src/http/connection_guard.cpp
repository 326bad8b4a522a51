/*
 * Watches each TLS connection from its handshake to its end, and cuts the socket off with shutdown
 * when it breaks a rule: too many open connections from one network, too many header bytes, or an
 * overdue deadline. The task queue ties each worker thread to the guard. OpenSSL's callbacks
 * create the connection's slot and count header records, and the dispatcher's static marks move
 * the slot between header reading, body reading and handling. A watchdog thread checks the
 * deadlines. All slot state is shared under m_mutex.
 */
#include "http/connection_guard.h"

#include "auth/sign_in_throttle.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace roruvidor::server {

struct ConnectionGuard::Slot
{
    int fd = -1; // a duplicate, so the number stays ours until the slot ends
    Clock::time_point deadline;
    bool hasDeadline = true;
    // True when the slot holds one of its address's places in m_perAddress, so connectionEnded
    // gives back only what was taken.
    bool counted = false;
    bool shut = false;
    bool readingHeaders = false; // between the handshake (or an answer) and the dispatcher's headersRead()
    std::size_t headerBytes = 0;
};

namespace {

// The connection the current worker serves and its guard. Each worker serves one connection at a time,
// and the marks come from that worker, so the thread is the natural key.
thread_local ConnectionGuard::Slot *t_slot = nullptr;
thread_local ConnectionGuard *t_guard = nullptr;

int guardIndex()
{
    static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

std::string peerAddress(int fd)
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in &>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 &>(address).sin6_addr, text, sizeof text);
    return text;
}

} // namespace

class ConnectionGuard::Queue : public httplib::TaskQueue
{
public:
    Queue(ConnectionGuard &guard, std::size_t threads)
        : m_guard(guard)
        , m_pool(threads)
    {}

    void enqueue(std::function<void()> task) override
    {
        m_pool.enqueue([this, task = std::move(task)] {
            // Set before the task runs, so the TLS callbacks on this thread find their guard;
            // connectionEnded afterwards frees any slot the task's connection left.
            t_guard = &m_guard;
            task();
            m_guard.connectionEnded();
        });
    }

    void shutdown() override { m_pool.shutdown(); }

private:
    ConnectionGuard &m_guard;
    httplib::ThreadPool m_pool;
};

ConnectionGuard::ConnectionGuard(Limits limits)
    : m_limits(limits)
    , m_watchdog([this] { watchdog(); })
{}

ConnectionGuard::~ConnectionGuard()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
}

void ConnectionGuard::watch(SSL_CTX *context)
{
    SSL_CTX_set_ex_data(context, guardIndex(), this);
    SSL_CTX_set_info_callback(context, &ConnectionGuard::onTlsInfo);
    SSL_CTX_set_msg_callback(context, &ConnectionGuard::onTlsMessage);
}

httplib::TaskQueue *ConnectionGuard::newTaskQueue(std::size_t threads)
{
    return new Queue(*this, threads);
}

void ConnectionGuard::onTlsInfo(const SSL *ssl, int where, int)
{
    // After a handshake the first request's headers begin, so header counting starts from zero.
    if ((where & SSL_CB_HANDSHAKE_DONE) != 0 && t_slot && t_guard) {
        std::lock_guard lock(t_guard->m_mutex);
        t_slot->readingHeaders = true;
        t_slot->headerBytes = 0;
        return;
    }
    // A slot is made only at a handshake start on a thread that serves no connection yet, and only
    // by the guard that watch attached to the context.
    if ((where & SSL_CB_HANDSHAKE_START) == 0 || t_slot)
        return;
    auto *guard = static_cast<ConnectionGuard *>(SSL_CTX_get_ex_data(SSL_get_SSL_CTX(ssl), guardIndex()));
    if (guard && guard == t_guard)
        guard->connectionStarted(SSL_get_fd(ssl));
}

void ConnectionGuard::connectionStarted(int fd)
{
    auto slot = std::make_unique<Slot>();
    // Without a duplicate the connection goes unwatched: no slot is made and no place is counted.
    slot->fd = ::dup(fd);
    if (slot->fd < 0)
        return;
    // One host usually holds a whole IPv6 /64.
    const std::string address = SignInThrottle::networkOf(peerAddress(fd));
    std::lock_guard lock(m_mutex);
    slot->deadline = Clock::now() + m_limits.requestDeadline;
    int &open = m_perAddress[address];
    // With connectionsPerAddress at 4, the fifth open connection from one network is shut down and
    // kept as an uncounted slot until its worker ends it.
    if (open >= m_limits.connectionsPerAddress) {
        // Over the address's share of the workers: ends at once, before the handshake.
        ::shutdown(slot->fd, SHUT_RDWR);
        slot->shut = true;
    } else {
        ++open;
        slot->counted = true;
    }
    t_slot = slot.get();
    m_slots.emplace(slot.release(), address);
}

// Called by OpenSSL for each record it reads, with the record's 5-byte header (type, version, length).
void ConnectionGuard::onTlsMessage(int writing, int, int contentType, const void *data, std::size_t length,
                                   SSL *, void *)
{
    if (writing || contentType != SSL3_RT_HEADER || length < 5 || !t_slot || !t_guard)
        return;
    const auto *header = static_cast<const unsigned char *>(data);
    // Bytes 3 and 4 of the header hold the record length, high byte first: 0x40 0x00 gives 16384,
    // counted as 16389 with the header.
    t_guard->countHeaderRecord(5 + ((std::size_t{header[3]} << 8) | header[4]));
}

void ConnectionGuard::countHeaderRecord(std::size_t length)
{
    // The last record of the headers may also hold up to a record of body.
    constexpr std::size_t oneRecord = 16 * 1024 + 512;
    std::lock_guard lock(m_mutex);
    // Records that arrive after headersRead or after a shutdown are not counted, so a body never
    // counts against the header limit.
    if (!t_slot->readingHeaders || t_slot->shut)
        return;
    t_slot->headerBytes += length;
    // The limit is maxHeaderBytes plus 16896 bytes, so a last record that mixes headers and body
    // is tolerated.
    if (t_slot->headerBytes > maxHeaderBytes + oneRecord) {
        ::shutdown(t_slot->fd, SHUT_RDWR);
        t_slot->shut = true;
    }
}

void ConnectionGuard::connectionEnded()
{
    Slot *slot = t_slot;
    t_slot = nullptr;
    if (!slot)
        return;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_slots.find(slot);
        if (found != m_slots.end()) {
            if (slot->counted && --m_perAddress[found->second] <= 0)
                m_perAddress.erase(found->second);
            m_slots.erase(found);
        }
    }
    ::close(slot->fd);
    delete slot;
}

void ConnectionGuard::setDeadline(std::chrono::milliseconds fromNow, bool none)
{
    if (!t_slot || !t_guard)
        return;
    std::lock_guard lock(t_guard->m_mutex);
    t_slot->hasDeadline = !none;
    t_slot->deadline = Clock::now() + fromNow;
}

void ConnectionGuard::headersRead()
{
    if (!t_slot || !t_guard)
        return;
    std::lock_guard lock(t_guard->m_mutex);
    t_slot->readingHeaders = false;
}

void ConnectionGuard::largeBodyFollows()
{
    if (t_guard)
        t_guard->setDeadline(t_guard->m_limits.largeBodyDeadline);
}

void ConnectionGuard::handlerStarted()
{
    if (t_guard)
        t_guard->setDeadline({}, true);
}

void ConnectionGuard::answerSent()
{
    if (!t_guard || !t_slot)
        return;
    // Readies the connection for its next request: a fresh request deadline and header counting
    // from zero.
    t_guard->setDeadline(t_guard->m_limits.requestDeadline);
    std::lock_guard lock(t_guard->m_mutex);
    t_slot->readingHeaders = true;
    t_slot->headerBytes = 0;
}

void ConnectionGuard::watchdog()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        // Wakes at least every 100 ms, or at once when the destructor signals stopping.
        m_wake.wait_for(lock, std::chrono::milliseconds(100));
        const Clock::time_point now = Clock::now();
        for (auto &[slot, address] : m_slots) {
            if (slot->hasDeadline && !slot->shut && slot->deadline <= now) {
                ::shutdown(slot->fd, SHUT_RDWR);
                slot->shut = true;
            }
        }
    }
}

} // namespace roruvidor::server
