/*
 * Connects cpp-httplib to the route table. install registers a pre-routing check that refuses bad
 * headers and bodies before any body is read, catch-all handlers for each method that call
 * dispatch, and error and exception handlers that answer JSON. dispatch strips the query, checks
 * the /api/v1 prefix and asks the router. runRoute then authenticates, applies the rate limit,
 * reads the body according to the route's mode, runs the handler and maps each exception to a
 * status. Throughout, a body that was not read to its end closes the connection.
 */
#include "http/api_dispatcher.h"

#include "app/server_context.h"
#include "audit/audit_log.h"
#include "auth/token_service.h"
#include "db/database.h"
#include "db/database_error.h"
#include "http/connection_guard.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "http/rate_limiter.h"
#include "http/request_context.h"
#include "util/json_text.h"

#include <charconv>
#include <cstdio>

namespace roruvidor::server {

namespace {

// Every method but GET counts as changing, so POST, PUT, PATCH and DELETE decide both auditing and
// body reading.
bool isChanging(HttpMethod method)
{
    return method != HttpMethod::Get;
}

// True when the request announces a body (a length above 0, or chunks).
bool announcesBody(const httplib::Request &request)
{
    // With chunked transfer the length is unknown, so any Transfer-Encoding header counts as a
    // body.
    if (request.has_header("Transfer-Encoding"))
        return true;
    const std::string length = request.get_header_value("Content-Length");
    // A missing header means no body and "0" an empty one; any other text, even "00", counts as a
    // body.
    return !length.empty() && length != "0";
}

// The guard has already cut off a connection whose headers took far more bytes than allowed; this bounds
// their number and their exact size.
bool tooManyHeaders(const httplib::Request &request)
{
    // Counts only what the client sent; the method and the target of the request line also count
    // towards the byte total.
    std::size_t count = 0;
    std::size_t bytes = request.method.size() + request.target.size();
    for (const auto &[name, value] : request.headers) {
        // cpp-httplib adds the connection's addresses as headers of its own.
        if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
            continue;
        ++count;
        // Four bytes per header stand for the ": " separator and the line end, so "Host: a" adds 4
        // + 1 + 4 = 9.
        bytes += name.size() + value.size() + 4;
    }
    return count > ConnectionGuard::maxHeaderCount || bytes > ConnectionGuard::maxHeaderBytes;
}

// More than the default limit announced, or a length not announced at all.
bool announcesLargeBody(const httplib::Request &request)
{
    if (request.has_header("Transfer-Encoding"))
        return true;
    std::uint64_t length = 0;
    const std::string declared = request.get_header_value("Content-Length");
    const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
    // An empty or missing Content-Length fails to parse and counts as large, as does any number
    // above defaultMaxBodyBytes.
    return error != std::errc() || length > defaultMaxBodyBytes;
}

// Generic message for each status; any unlisted status of 500 or more reads as an internal error,
// and every other one as a failed request.
std::string defaultMessage(int status)
{
    switch (status) {
    case 400:
        return "The request is malformed.";
    case 401:
        return "Sign in to continue.";
    case 403:
        return "You are not allowed to do this.";
    case 404:
        return "Not found.";
    case 405:
        return "Method not allowed.";
    case 413:
        return "The request body is too large.";
    case 429:
        return "Too many requests. Try again in a moment.";
    default:
        return status >= 500 ? "Internal server error." : "The request failed.";
    }
}

// Reads the whole body of a JSON or form route, refusing more than limit bytes. A body that is somewhat
// too large is read to its end and dropped, so the client is still listening when the 413 arrives; one
// declared far too large is refused at once and the connection closed.
std::string readBody(const httplib::Request &request, const httplib::ContentReader *reader, std::size_t limit)
{
    // With a limit of 1 MiB, a declared 2 MiB body is read and dropped past 1 MiB before the 413
    // goes out, while a declared 70 MiB body exceeds 1 + 64 MiB and is refused before anything is
    // read.
    constexpr std::size_t drainAllowance = 64u * 1024u * 1024u;
    // Without a reader cpp-httplib has already read the body into the request, so only its size is
    // left to check.
    if (!reader) {
        if (request.body.size() > limit)
            throw HttpError(413, defaultMessage(413));
        return request.body;
    }
    const std::string declared = request.get_header_value("Content-Length");
    if (!declared.empty()) {
        std::uint64_t length = 0;
        const auto [end, error] = std::from_chars(declared.data(), declared.data() + declared.size(), length);
        // The whole header must be digits: "12abc" leaves end short of the text's end and is
        // refused as malformed.
        if (error != std::errc() || end != declared.data() + declared.size())
            throw HttpError::badRequest("The Content-Length header is malformed.");
        if (length > limit + drainAllowance)
            throw HttpError(413, defaultMessage(413));
    }
    std::string body;
    std::size_t received = 0;
    // Returning false stops the reader, which then reports the body incomplete; bytes between the
    // limit and the allowance are counted but not kept.
    const bool complete = (*reader)([&](const char *data, std::size_t length) {
        received += length;
        if (received > limit + drainAllowance)
            return false;
        if (received <= limit)
            body.append(data, length);
        return true;
    });
    // A body that is too large wins over an incomplete one, so a read stopped for size still
    // answers 413.
    if (received > limit)
        throw HttpError(413, defaultMessage(413));
    if (!complete)
        throw HttpError::badRequest("The request body could not be read.");
    return body;
}

} // namespace

void replyError(httplib::Response &response, int status, const std::string &message)
{
    response.status = status;
    response.set_content(jsonText({{"message", message}}), "application/json; charset=utf-8");
}

// Only ASCII capitals are lowered, so "Bearer ", "BEARER " and "bearer " all match. A header no
// longer than the scheme, such as "Bearer " alone, gives empty, as does any other scheme.
std::string bearerToken(const httplib::Request &request)
{
    const std::string header = request.get_header_value("Authorization");
    constexpr std::string_view scheme = "bearer ";
    if (header.size() <= scheme.size())
        return {};
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = header[i];
        if (((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i])
            return {};
    }
    // Everything after the scheme's single space is the token: "Bearer abc" gives "abc".
    return header.substr(scheme.size());
}

ApiDispatcher::ApiDispatcher(const Router &router, ServerContext &server)
    : m_router(router)
    , m_server(server)
{}

void ApiDispatcher::install(httplib::Server &server)
{
    using httplib::ContentReader;
    using httplib::Request;
    using httplib::Response;
    // Runs once the headers are in. Reads take no body; cpp-httplib would otherwise buffer one whole
    // before any route sees it.
    server.set_pre_routing_handler([](const Request &request, Response &response) {
        // Ends the connection guard's header phase before any check below can answer.
        ConnectionGuard::headersRead();
        if (tooManyHeaders(request)) {
            response.set_header("Connection", "close");
            replyError(response, 431, "The request has too many headers.");
            return httplib::Server::HandlerResponse::Handled;
        }
        // cpp-httplib would inflate a compressed body before any limit saw its real size (510 KB of gzip
        // became 512 MiB on disk); the client never compresses what it sends.
        if (request.has_header("Content-Encoding") &&
            request.get_header_value("Content-Encoding") != "identity") {
            response.set_header("Connection", "close");
            replyError(response, 415, "Compressed request bodies are not accepted.");
            return httplib::Server::HandlerResponse::Handled;
        }
        // Only GET, HEAD and OPTIONS are checked for a body here; every other method passes on to
        // routing with its body.
        if (request.method != "GET" && request.method != "HEAD" && request.method != "OPTIONS")
            return httplib::Server::HandlerResponse::Unhandled;
        if (!announcesBody(request))
            return httplib::Server::HandlerResponse::Unhandled;
        // The body is never read, so the connection must close after this answer.
        response.set_header("Connection", "close");
        replyError(response, 400, "This request takes no body.");
        return httplib::Server::HandlerResponse::Handled;
    });
    // Each changing method gets a plain handler and one with a ContentReader; dispatch receives
    // null from the plain one.
    server.Get(".*", [this](const Request &q, Response &r) { dispatch(HttpMethod::Get, q, r, nullptr); });
    server.Post(".*", [this](const Request &q, Response &r) { dispatch(HttpMethod::Post, q, r, nullptr); });
    server.Post(".*", [this](const Request &q, Response &r, const ContentReader &c) {
        dispatch(HttpMethod::Post, q, r, &c);
    });
    server.Put(".*", [this](const Request &q, Response &r) { dispatch(HttpMethod::Put, q, r, nullptr); });
    server.Put(".*", [this](const Request &q, Response &r, const ContentReader &c) {
        dispatch(HttpMethod::Put, q, r, &c);
    });
    server.Patch(".*", [this](const Request &q, Response &r) { dispatch(HttpMethod::Patch, q, r, nullptr); });
    server.Patch(".*", [this](const Request &q, Response &r, const ContentReader &c) {
        dispatch(HttpMethod::Patch, q, r, &c);
    });
    server.Delete(".*",
                  [this](const Request &q, Response &r) { dispatch(HttpMethod::Delete, q, r, nullptr); });
    server.Delete(".*", [this](const Request &q, Response &r, const ContentReader &c) {
        dispatch(HttpMethod::Delete, q, r, &c);
    });
    // Whatever cpp-httplib refuses by itself (oversized payload, malformed request) still answers JSON.
    server.set_error_handler([](const Request &, Response &response) {
        // An answer that a handler already filled in, or one served by a content provider, is left
        // as it is.
        if (response.body.empty() && !response.content_provider_)
            replyError(response, response.status, defaultMessage(response.status));
    });
    // The exception itself is not inspected; every exception that gets this far answers 500.
    server.set_exception_handler([](const Request &, Response &response, std::exception_ptr) {
        replyError(response, 500, defaultMessage(500));
    });
}

void ApiDispatcher::dispatch(HttpMethod method, const httplib::Request &request, httplib::Response &response,
                             const httplib::ContentReader *reader) const
{
    // The query string is cut off before matching, so "/api/v1/mail?page=2" routes as "/mail".
    std::string_view path = request.target;
    path = path.substr(0, path.find('?'));
    const std::string_view prefix = apiPrefix;
    // The prefix must end the path or be followed by "/": "/api/v1x" is refused, while "/api/v1"
    // routes as the empty path.
    if (path.substr(0, prefix.size()) != prefix ||
        (path.size() > prefix.size() && path[prefix.size()] != '/')) {
        // The body of a refused request is never read, so the connection closes after the 404.
        if (reader && announcesBody(request))
            response.set_header("Connection", "close");
        replyError(response, 404, defaultMessage(404));
        return;
    }
    RouteMatch match = m_router.match(method, path.substr(prefix.size()));
    // Every outcome but Found answers without reading the body.
    if (match.outcome != RouteMatch::Outcome::Found && reader && announcesBody(request))
        response.set_header("Connection", "close");
    if (match.outcome == RouteMatch::Outcome::NotFound) {
        replyError(response, 404, defaultMessage(404));
        return;
    }
    if (match.outcome == RouteMatch::Outcome::MethodNotAllowed) {
        replyError(response, 405, defaultMessage(405));
        return;
    }
    runRoute(method, *match.route, std::move(match.params), request, response, reader);
}

void ApiDispatcher::runRoute(HttpMethod method, const Route &route, PathParams params,
                             const httplib::Request &request, httplib::Response &response,
                             const httplib::ContentReader *reader) const
{
    RequestContext context(request, response, route, std::move(params), m_server);
    // Failures before the handler, such as auth, rate limit or body errors, are answered but not
    // audited.
    bool handlerStarted = false;
    LargeBodySlots::Slot largeBody;
    // A body left unread on the connection would be parsed as the next request: whenever an answer goes
    // out before the body was read to its end, the connection is closed after it.
    bool bodyRead = reader == nullptr || !announcesBody(request);
    const auto closeUnlessRead = [&] {
        if (!bodyRead)
            response.set_header("Connection", "close");
    };
    try {
        std::optional<AuthenticatedUser> user;
        bool tokenRefused = false;
        // Public routes never look at the token, so every caller of a public route is limited by
        // address.
        if (route.access != Access::Public) {
            const std::string token = bearerToken(request);
            if (!token.empty()) {
                user = m_server.tokens.authenticate(token);
                tokenRefused = !user;
            }
        }
        // A refused token leaves user empty, so such requests count against the address. The limit
        // is checked before the 401, so expired tokens also use up the quota.
        const std::string limitKey =
            user ? "user:" + std::to_string(user->id) : "address:" + request.remote_addr;
        if (!m_server.rateLimiter.allow(limitKey)) {
            response.set_header("Retry-After", "60");
            throw HttpError(429, defaultMessage(429));
        }
        if (tokenRefused)
            throw HttpError(401, "Your session has expired. Sign in again.");
        // When this check passes for an Admin route, user holds a value, so the next check can
        // read user->admin.
        if (!user && (route.access == Access::User || route.access == Access::Admin))
            throw HttpError(401, defaultMessage(401));
        if (route.access == Access::Admin && !user->admin)
            throw HttpError(403, "Administrator access required.");
        context.setUser(std::move(user));

        // A JsonOrMultipart route streams only multipart form data; a JSON body on it is read
        // whole below.
        const bool streamed =
            route.bodyMode == BodyMode::Stream ||
            (route.bodyMode == BodyMode::JsonOrMultipart && request.is_multipart_form_data());
        // Uploads and mail with attachments may take a while to arrive; the caller is known by now.
        if (streamed || route.maxBodyBytes > defaultMaxBodyBytes)
            ConnectionGuard::largeBodyFollows();
        if (streamed) {
            context.setContentReader(reader);
        } else if (route.bodyMode == BodyMode::Form) {
            httplib::Params form;
            httplib::detail::parse_query_text(readBody(request, reader, route.maxBodyBytes), form);
            bodyRead = true;
            context.setForm(std::move(form));
        } else if (isChanging(method)) {
            // A large JSON body from a signed-in user first takes one of that user's large-body
            // slots, kept in largeBody until runRoute returns. An empty slot answers 429 with a
            // five-second retry.
            if (route.maxBodyBytes > defaultMaxBodyBytes && context.optionalUser() &&
                announcesLargeBody(request)) {
                largeBody = m_largeBodies.take(context.user().id);
                if (largeBody.empty()) {
                    response.set_header("Retry-After", "5");
                    throw HttpError(429, "Another large request of yours is still on its way. Try again when "
                                         "it is done.");
                }
            }
            const std::string body = readBody(request, reader, route.maxBodyBytes);
            bodyRead = true;
            // An empty body leaves the context without a JSON value instead of failing to parse.
            if (!body.empty())
                context.setBody(parseJsonBody(body));
        }
        handlerStarted = true;
        // Once a whole body is in, the request carries no deadline while the handler runs; a
        // streamed body keeps the deadline set above.
        if (!streamed)
            ConnectionGuard::handlerStarted();
        route.handler(context);
        // A streaming handler reads its body to the end when it succeeds.
        bodyRead = bodyRead || (streamed && response.status < 300);
        closeUnlessRead();
        // A status still at -1 was never set by the handler and becomes 200.
        if (response.status == -1)
            response.status = 200;
        if (isChanging(method))
            audit(context, response.status, {});
    } catch (const HttpError &error) {
        // A 413 always closes the connection, even one raised by a handler after the body was
        // read.
        if (error.status() == 413)
            bodyRead = false;
        closeUnlessRead();
        replyError(response, error.status(), error.what());
        if (handlerStarted && isChanging(method))
            audit(context, error.status(), error.what());
    } catch (const DatabaseError &error) {
        // Constraint violations answer 409 without a log line. Other database failures log the
        // method and the route pattern rather than the target, and answer a generic 500.
        const int status = error.constraintViolation() ? 409 : 500;
        const std::string message = error.constraintViolation()
                                        ? "The request conflicts with data that already exists."
                                        : defaultMessage(500);
        closeUnlessRead();
        if (status == 500)
            std::fprintf(stderr, "roruvidor-server: database failure on %s %s: %s\n", request.method.c_str(),
                         route.pattern.c_str(), error.what());
        replyError(response, status, message);
        if (handlerStarted && isChanging(method))
            audit(context, status, message);
    } catch (const std::exception &error) {
        closeUnlessRead();
        // Any other exception is logged and answered with the generic 500 message, so its text
        // never reaches the client.
        std::fprintf(stderr, "roruvidor-server: failure on %s %s: %s\n", request.method.c_str(),
                     route.pattern.c_str(), error.what());
        replyError(response, 500, defaultMessage(500));
        if (handlerStarted && isChanging(method))
            audit(context, 500, defaultMessage(500));
    }
}

void ApiDispatcher::audit(const RequestContext &context, int status, const std::string &failure) const
{
    const Route &route = context.route();
    // A route without an auditAction writes nothing, even when it changes data.
    if (route.auditAction.empty())
        return;
    AuditEntry entry;
    entry.userId = context.auditUserId();
    entry.userEmail = context.auditUserEmail();
    entry.action = route.auditAction;
    entry.details = context.auditDetails();
    // The route's own details come first; method, path and status then overwrite any keys of the
    // same name.
    entry.details["method"] = methodName(route.method);
    entry.details["path"] = route.pattern;
    entry.details["status"] = status;
    for (const auto &[name, value] : context.params())
        entry.details["params"][name] = value;
    if (!failure.empty())
        entry.details["error"] = failure;
    try {
        m_server.database.write([&](Connection &writer) { writeAuditEntry(writer, entry); });
    } catch (const std::exception &error) {
        // The request itself succeeded or failed on its own; a lost audit line must not change its answer.
        std::fprintf(stderr, "roruvidor-server: audit entry not written: %s\n", error.what());
    }
}

} // namespace roruvidor::server
