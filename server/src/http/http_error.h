// Thrown by handlers to answer with a status and {"message": ...}; the message is shown to users.
#pragma once

#include <stdexcept>
#include <string>

namespace roruvidor::server {

class HttpError : public std::runtime_error
{
public:
    HttpError(int status, const std::string &message)
        : std::runtime_error(message)
        , m_status(status)
    {}

    int status() const { return m_status; }

    static HttpError badRequest(const std::string &message) { return {400, message}; }
    static HttpError notFound(const std::string &message = "Not found.") { return {404, message}; }
    static HttpError conflict(const std::string &message) { return {409, message}; }
    static HttpError forbidden(const std::string &message) { return {403, message}; }

private:
    int m_status;
};

} // namespace roruvidor::server
