/*
 * Hands one message to an LMTP server listening on a Unix socket. deliverOverLmtp opens an
 * LmtpConnection and walks the greeting, LHLO, MAIL FROM, RCPT TO and DATA steps in order,
 * checking the first digit of each reply with expect. A refusal or a closed connection throws
 * runtime_error. dataSection turns the message into the DATA section, and the connection closes
 * its socket when it leaves scope.
 */
#include "lmtp_delivery.h"

#include <cstring>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace roruvidor::server::testing {

namespace {

class LmtpConnection
{
public:
    explicit LmtpConnection(const std::filesystem::path &socketPath)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = socketPath.string();
        // sun_path needs room for the terminating NUL, so a path exactly as long as the field is
        // refused.
        if (path.size() >= sizeof address.sun_path)
            throw std::runtime_error("LMTP socket path too long: " + path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The descriptor is closed here because the destructor does not run when the constructor
        // throws.
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            if (m_fd >= 0)
                close(m_fd);
            throw std::runtime_error("cannot connect to the LMTP server at " + path);
        }
    }
    LmtpConnection(const LmtpConnection &) = delete;
    LmtpConnection &operator=(const LmtpConnection &) = delete;
    ~LmtpConnection() { close(m_fd); }

    void send(const std::string &text)
    {
        std::size_t sent = 0;
        while (sent < text.size()) {
            // MSG_NOSIGNAL turns writing to a closed socket into an error instead of SIGPIPE, and
            // the loop resends whatever a partial send left.
            const ssize_t now = ::send(m_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
            if (now <= 0)
                throw std::runtime_error("the LMTP server closed the connection");
            sent += static_cast<std::size_t>(now);
        }
    }

    // One reply, all its lines; throws unless its code starts with expected.
    std::string expect(char expected, const std::string &step)
    {
        std::string reply;
        while (true) {
            const std::string line = readLine();
            reply += line + "\n";
            // A dash at index 3 marks a continued line, as in 250-PIPELINING; any other line ends
            // the reply.
            if (line.size() < 4 || line[3] != '-')
                break;
        }
        if (reply.empty() || reply[0] != expected)
            throw std::runtime_error("LMTP " + step + " refused: " + reply);
        return reply;
    }

private:
    std::string readLine()
    {
        while (true) {
            // Bytes after the first CRLF stay in m_buffer for the next call.
            const std::size_t end = m_buffer.find("\r\n");
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 2);
                return line;
            }
            char chunk[4096];
            const ssize_t got = recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                throw std::runtime_error("the LMTP server closed the connection");
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

    int m_fd = -1;
    std::string m_buffer;
};

// Example: "a\n.b" becomes "a\r\n..b\r\n.\r\n". A bare LF gets a CR and a line starting with a dot
// gets a second dot. A missing final line end is added before the lone dot that ends the data, and
// an empty message gives only ".\r\n".
std::string dataSection(const std::string &message)
{
    std::string data;
    data.reserve(message.size() + message.size() / 40 + 8);
    bool lineStart = true;
    for (std::size_t i = 0; i < message.size(); ++i) {
        const char c = message[i];
        if (lineStart && c == '.')
            data += '.';
        if (c == '\n' && (i == 0 || message[i - 1] != '\r'))
            data += '\r';
        data += c;
        lineStart = c == '\n';
    }
    if (!lineStart)
        data += "\r\n";
    data += ".\r\n";
    return data;
}

} // namespace

void deliverOverLmtp(const std::filesystem::path &socket, const std::string &sender,
                     const std::string &recipient, const std::string &message)
{
    LmtpConnection connection(socket);
    connection.expect('2', "greeting");
    connection.send("LHLO roruvidor-tests\r\n");
    connection.expect('2', "LHLO");
    connection.send("MAIL FROM:<" + sender + ">\r\n");
    connection.expect('2', "MAIL FROM");
    connection.send("RCPT TO:<" + recipient + ">\r\n");
    connection.expect('2', "RCPT TO " + recipient);
    connection.send("DATA\r\n");
    // DATA is answered with a 3xx go-ahead, not a 2xx.
    connection.expect('3', "DATA");
    connection.send(dataSection(message));
    connection.expect('2', "delivery to " + recipient);
    // The reply to QUIT is not read; the socket closes when connection leaves scope.
    connection.send("QUIT\r\n");
}

} // namespace roruvidor::server::testing
