// One endpoint: method, path pattern under /api/v1, who may call it, how its body is read, what the audit
// log calls it, and the handler.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace roruvidor::server {

class RequestContext;

enum class HttpMethod
{
    Get,
    Post,
    Put,
    Patch,
    Delete
};

enum class Access
{
    Public,       // no token needed; a token sent anyway is ignored
    OptionalUser, // works without a token; a token sent must be valid
    User,         // a valid access token
    Admin,        // a valid access token of an administrator
};

enum class BodyMode
{
    Json,   // read whole (up to maxBodyBytes) and parsed; an empty body reads as {}
    Stream, // left unread; the handler pulls it through RequestContext::contentReader()
    Form,   // an HTML form (application/x-www-form-urlencoded), read whole and parsed
    // Json, except that a multipart/form-data body is left unread like Stream: the handler tells which
    // one came by RequestContext::contentReader()
    JsonOrMultipart,
};

using RouteHandler = std::function<void(RequestContext &)>;

// Most bodies are a few fields; routes that carry attachments or documents say what they need.
inline constexpr std::size_t defaultMaxBodyBytes = 64u * 1024u;
// Mail with its attachments in Base64, or as a multipart form.
inline constexpr std::size_t mailBodyBytes = 32u * 1024u * 1024u;

struct Route
{
    HttpMethod method = HttpMethod::Get;
    // Segments after /api/v1; "{name}" matches any one non-empty segment, delivered percent-decoded.
    std::string pattern;
    Access access = Access::User;
    // Audit action written after every handled changing request ("AUTH_LOGIN"); empty for reads.
    std::string auditAction;
    RouteHandler handler;
    BodyMode bodyMode = BodyMode::Json;
    std::size_t maxBodyBytes = defaultMaxBodyBytes;
};

const char *methodName(HttpMethod method);

} // namespace roruvidor::server
