/*
 * Gives libetpan a socket driver of its own. openPlainStream wraps a connected socket, with send
 * and receive time-outs, in a mailstream whose reads and writes go straight to the socket.
 * startTls later puts an OpenSSL session on the same descriptor, and from then on the same driver
 * reads and writes through it. The driver's address is how the other functions tell that a
 * mailstream was made here.
 */
#include "mailtransport/tls_stream.h"

#include "mailtransport/mail_transport_error.h"

#include <arpa/inet.h>
#include <cerrno>
#include <libetpan/libetpan.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

namespace roruvidor::server {

namespace {

// While ssl is null the stream is plain; once set, every read and write goes through OpenSSL.
struct StreamData
{
    int fd = -1;
    SSL_CTX *context = nullptr;
    SSL *ssl = nullptr;
};

StreamData *dataOf(mailstream_low *low)
{
    return static_cast<StreamData *>(low->data);
}

ssize_t streamRead(mailstream_low *low, void *buffer, size_t count)
{
    StreamData *data = dataOf(low);
    if (!data->ssl) {
        ssize_t read;
        do
            read = ::recv(data->fd, buffer, count, 0);
        while (read < 0 && errno == EINTR);
        return read;
    }
    // SSL_read takes an int, so one call asks for at most 2^30 bytes. A larger buffer simply gets
    // a short read instead of an overflowing cast.
    const int read = SSL_read(data->ssl, buffer, static_cast<int>(std::min<size_t>(count, 1 << 30)));
    if (read > 0)
        return read;
    // A clean close is the end of the stream; anything else (a time-out included) is an error.
    return SSL_get_error(data->ssl, read) == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

ssize_t streamWrite(mailstream_low *low, const void *buffer, size_t count)
{
    StreamData *data = dataOf(low);
    if (!data->ssl) {
        // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // and EINTR is retried.
        ssize_t written;
        do
            written = ::send(data->fd, buffer, count, MSG_NOSIGNAL);
        while (written < 0 && errno == EINTR);
        return written;
    }
    const int written = SSL_write(data->ssl, buffer, static_cast<int>(std::min<size_t>(count, 1 << 30)));
    return written > 0 ? written : -1;
}

// Ends TLS and closes the socket but keeps the OpenSSL objects for streamFree. fd becomes -1 so
// streamFree does not close it a second time.
int streamClose(mailstream_low *low)
{
    StreamData *data = dataOf(low);
    if (data->ssl)
        SSL_shutdown(data->ssl);
    if (data->fd >= 0)
        ::close(data->fd);
    data->fd = -1;
    return 0;
}

int streamFd(mailstream_low *low)
{
    return dataOf(low)->fd;
}

void streamFree(mailstream_low *low)
{
    StreamData *data = dataOf(low);
    if (data->ssl)
        SSL_free(data->ssl);
    if (data->context)
        SSL_CTX_free(data->context);
    if (data->fd >= 0)
        ::close(data->fd);
    delete data;
    free(low);
}

void streamCancel(mailstream_low *) {}

struct mailstream_cancel *streamGetCancel(mailstream_low *)
{
    return nullptr;
}

carray *streamCertificateChain(mailstream_low *)
{
    return nullptr;
}

int streamNoIdleHook(mailstream_low *)
{
    return -1;
}

// The slots follow libetpan's mailstream_low_driver order. There is nothing to cancel and no
// certificate chain to hand out, and the last three slots all answer -1.
mailstream_low_driver driver = {streamRead,       streamWrite,      streamClose,     streamFd,
                                streamFree,       streamCancel,     streamGetCancel, streamCertificateChain,
                                streamNoIdleHook, streamNoIdleHook, streamNoIdleHook};

std::string opensslErrors()
{
    std::string text;
    while (const unsigned long code = ERR_get_error()) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += (text.empty() ? "" : "; ") + std::string(buffer);
    }
    return text;
}

// An IP literal is checked against the certificate's IP addresses rather than as a host name.
bool isIpLiteral(const std::string &host)
{
    unsigned char address[16];
    return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

} // namespace

// The time-out bounds each single recv or send, so a stalled server ends a blocked read with an
// error. The stream takes over fd, and fd is closed here when the low stream cannot be made.
mailstream *openPlainStream(int fd, std::chrono::seconds timeout)
{
    timeval limit{static_cast<time_t>(timeout.count()), 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    auto *data = new StreamData{fd, nullptr, nullptr};
    mailstream_low *low = mailstream_low_new(data, &driver);
    if (!low) {
        delete data;
        ::close(fd);
        return nullptr;
    }
    mailstream *stream = mailstream_new(low, 8192);
    if (!stream)
        mailstream_low_free(low);
    return stream;
}

void startTls(mailstream *stream, const TlsPeer &peer)
{
    mailstream_low *low = mailstream_get_low(stream);
    if (!low || low->driver != &driver)
        throw MailTransportError(MailTransportError::Kind::Tls, peer.host, "not a stream of ours");
    StreamData *data = dataOf(low);
    const auto fail = [&](const std::string &why) {
        throw MailTransportError(MailTransportError::Kind::Tls, peer.host,
                                 "TLS with " + peer.host + " failed: " + why);
    };
    // Cleared first, so opensslErrors reports only what this handshake adds.
    ERR_clear_error();
    data->context = SSL_CTX_new(TLS_client_method());
    if (!data->context)
        fail(opensslErrors());
    SSL_CTX_set_min_proto_version(data->context, TLS1_2_VERSION);
    // With SSL_VERIFY_PEER the handshake fails when the chain does not verify. The CA file below
    // is trusted in addition to the system's authorities, not instead of them.
    SSL_CTX_set_verify(data->context, SSL_VERIFY_PEER, nullptr);
    if (SSL_CTX_set_default_verify_paths(data->context) != 1)
        fail("the system's certificate authorities cannot be read");
    if (!peer.caFile.empty() &&
        SSL_CTX_load_verify_locations(data->context, peer.caFile.c_str(), nullptr) != 1)
        fail("the CA file " + peer.caFile + " cannot be read");
    data->ssl = SSL_new(data->context);
    if (!data->ssl)
        fail(opensslErrors());
    X509_VERIFY_PARAM *param = SSL_get0_param(data->ssl);
    if (isIpLiteral(peer.host)) {
        X509_VERIFY_PARAM_set1_ip_asc(param, peer.host.c_str());
    } else {
        X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        X509_VERIFY_PARAM_set1_host(param, peer.host.c_str(), 0);
        // SNI is sent only for names, since an IP literal cannot go in it. Wildcards must cover a
        // whole label.
        SSL_set_tlsext_host_name(data->ssl, peer.host.c_str());
    }
    SSL_set_fd(data->ssl, data->fd);
    if (SSL_connect(data->ssl) != 1) {
        // A verification error is preferred because it names the reason. ssl is freed and nulled
        // so that isEncrypted answers false and streamFree does not free it again.
        const long verify = SSL_get_verify_result(data->ssl);
        const std::string why = verify != X509_V_OK ? X509_verify_cert_error_string(verify) : opensslErrors();
        SSL_free(data->ssl);
        data->ssl = nullptr;
        fail(why.empty() ? "the handshake did not complete" : why);
    }
}

bool isEncrypted(mailstream *stream)
{
    mailstream_low *low = mailstream_get_low(stream);
    return low && low->driver == &driver && dataOf(low)->ssl != nullptr;
}

// Checks both libetpan's read buffer and bytes OpenSSL has already decrypted. Neither shows up
// when waiting on the socket itself.
bool hasBufferedInput(mailstream *stream)
{
    if (stream->read_buffer_len > 0)
        return true;
    mailstream_low *low = mailstream_get_low(stream);
    return low && low->driver == &driver && dataOf(low)->ssl && SSL_pending(dataOf(low)->ssl) > 0;
}

} // namespace roruvidor::server
