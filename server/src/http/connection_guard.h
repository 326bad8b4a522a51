// Keeps slow and greedy clients from holding the server's workers. cpp-httplib gives each connection a
// worker for as long as it is open and only limits the pause between two reads, so a client trickling
// its headers a byte at a time, or opening connection after connection, could occupy every worker.
// The guard bounds the time from the end of one answer (or the start of the TLS handshake) to the end of
// the next request's headers and body, and the connections one address holds at once. A connection over
// its deadline or its address's limit is shut down, which ends the worker's blocking read.
//
// cpp-httplib bounds each header line but not their number, so the guard also counts the bytes a request's
// headers take on the wire (the TLS records received until the dispatcher marks the headers read) and
// shuts the connection down past maxHeaderBytes plus one record; the dispatcher refuses more than
// maxHeaderCount headers.
//
// The guard learns of a connection in the worker that serves it: at the TLS handshake (an OpenSSL info
// callback gives the socket), then through the marks the dispatcher sets, and at its end through the task
// queue, which runs each connection's task and then calls connectionEnded(). The slot of the connection a
// worker serves is the worker thread's own (thread_local), so the marks need no lookup.
#pragma once

#include <chrono>
#include <condition_variable>
#include <httplib.h>
#include <map>
#include <mutex>
#include <openssl/ssl.h>
#include <string>
#include <thread>

namespace roruvidor::server {

class ConnectionGuard
{
public:
    using Clock = std::chrono::steady_clock;

    struct Limits
    {
        std::chrono::milliseconds requestDeadline{10'000};      // handshake or idle time + headers + body
        std::chrono::milliseconds largeBodyDeadline{3'600'000}; // uploads and mail with attachments
        int connectionsPerAddress = 16;
    };

    static constexpr std::size_t maxHeaderCount = 100;
    static constexpr std::size_t maxHeaderBytes = 64 * 1024;

    explicit ConnectionGuard(Limits limits);
    ConnectionGuard(const ConnectionGuard &) = delete;
    ConnectionGuard &operator=(const ConnectionGuard &) = delete;
    ~ConnectionGuard();

    // Installs the handshake callback on the server's TLS context.
    void watch(SSL_CTX *context);

    // A task queue of `threads` workers that tells the guard when a connection's task ends.
    httplib::TaskQueue *newTaskQueue(std::size_t threads);

    // Marks of the current worker's connection; nothing happens on a thread the guard does not watch.
    static void headersRead();      // the request line and headers are in: their byte count stops
    static void largeBodyFollows(); // an upload or mail with attachments: the long deadline applies
    static void handlerStarted();   // the request is read: no deadline while the server works
    static void answerSent();       // the next request's deadline starts

    struct Slot;

private:
    class Queue;

    static void onTlsInfo(const SSL *ssl, int where, int value);
    static void onTlsMessage(int writing, int version, int contentType, const void *data, std::size_t length,
                             SSL *ssl, void *argument);
    void countHeaderRecord(std::size_t length);
    void connectionStarted(int fd);
    void connectionEnded();
    void setDeadline(std::chrono::milliseconds fromNow, bool none = false);
    void watchdog();

    Limits m_limits;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::map<Slot *, std::string> m_slots; // open connections and their addresses
    std::map<std::string, int> m_perAddress;
    std::thread m_watchdog;
};

} // namespace roruvidor::server
