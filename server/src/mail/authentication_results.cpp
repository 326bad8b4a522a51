/*
 * Pulls the sender domains that a trusted receiving host marked as passing DKIM or DMARC out of
 * Authentication-Results header values, and checks a sender address against them. Raw headers are
 * unfolded into field values. Each value loses its parenthesised comments and is split on
 * semicolons outside quotes into statements, and the first word of the first statement is compared
 * with the trusted authserv-id. Only the first matching field is read: each later statement of it
 * goes through readResult, which adds validated, lower-cased domains once each.
 * alignedSenderDomain then matches a sender's domain against that list.
 */
#include "mail/authentication_results.h"

#include <algorithm>

namespace roruvidor::server {

namespace {

// ASCII only, so the result does not depend on the locale; every byte outside A to Z passes
// unchanged.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The value with comments (nested parentheses) removed and every run of white space, line folds
// included, made one space; quoted strings are kept as they are.
std::string withoutComments(std::string_view value)
{
    std::string out;
    // Nesting depth of the comment being skipped; quoted strings are tracked apart so a
    // parenthesis inside quotes is kept as text.
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (quoted) {
            out += c;
            // An escaped byte is copied with its backslash, so an escaped quote does not end the
            // string.
            if (c == '\\' && i + 1 < value.size())
                out += value[++i];
            else if (c == '"')
                quoted = false;
        } else if (depth > 0) {
            // Inside a comment a backslash skips the next byte, so an escaped parenthesis neither
            // opens nor closes a level.
            if (c == '\\')
                ++i;
            else if (c == '(')
                ++depth;
            else if (c == ')')
                --depth;
        } else if (c == '(') {
            // A comment becomes one space so the text on either side stays separate words:
            // "dkim=pass(ok)header.d=x" gives "dkim=pass header.d=x".
            depth = 1;
            out += ' ';
        } else if (c == '"') {
            quoted = true;
            out += c;
        } else {
            // Each white-space byte becomes one space, which also joins folded lines; the empty
            // pieces that runs of spaces leave are dropped later by words().
            out += isSpace(c) ? ' ' : c;
        }
    }
    return out;
}

// Splits on `separator` outside quoted strings.
std::vector<std::string> splitOutsideQuotes(std::string_view text, char separator)
{
    // Starts with one empty part, so the result is never empty and callers may take front() even
    // for empty input; a trailing separator leaves an empty last part.
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Inside quotes a backslash and the byte after it are copied together, so an escaped quote
        // neither toggles the state nor is split on.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            parts.back() += c;
            parts.back() += text[++i];
            continue;
        }
        // The quote characters themselves stay in the part; unquoted() removes them later.
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Splits on spaces outside quotes and drops the empty pieces that consecutive spaces produce.
std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> out;
    for (std::string &word : splitOutsideQuotes(text, ' '))
        if (!word.empty())
            out.push_back(std::move(word));
    return out;
}

std::string unquoted(std::string_view value)
{
    // A value not wrapped in a pair of quotes comes back as it is; inside, a backslash is dropped
    // and the byte after it kept, so the quoted form of a\"b yields a"b.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::string(value);
    std::string out;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (value[i] == '\\' && i + 2 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

// A plausible domain: labels of letters, digits, hyphens and underscores, at least two of them.
std::string domainOrEmpty(std::string_view text)
{
    // Trailing dots go first, so "Example.COM." becomes "example.com".
    std::string domain = lowered(text);
    while (!domain.empty() && domain.back() == '.')
        domain.pop_back();
    // A name with no dot left, such as "localhost", yields empty; checking find first also keeps
    // front() off an empty string.
    if (domain.find('.') == std::string::npos || domain.front() == '.')
        return {};
    for (const char c : domain)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.'))
            return {};
    // Rejects empty labels in the middle, such as "a..b".
    if (domain.find("..") != std::string::npos)
        return {};
    return domain;
}

// Empty results of domainOrEmpty are skipped here, so callers can pass them without checking; the
// first-seen order is kept.
void addOnce(std::vector<std::string> &domains, std::string domain)
{
    if (!domain.empty() && std::find(domains.begin(), domains.end(), domain) == domains.end())
        domains.push_back(std::move(domain));
}

// One "method=result ptype.property=value ..." statement of the field.
void readResult(std::string_view statement, std::vector<std::string> &domains)
{
    const std::vector<std::string> parts = words(statement);
    if (parts.empty())
        return;
    // The first word must be "method=result"; a statement without it, such as a bare "none", adds
    // nothing.
    const std::size_t equals = parts[0].find('=');
    if (equals == std::string::npos)
        return;
    std::string method = lowered(std::string_view(parts[0]).substr(0, equals));
    // Drops a version suffix so "dkim/1" counts as "dkim".
    method = method.substr(0, method.find('/')); // "dkim/1"
    const std::string result = lowered(unquoted(std::string_view(parts[0]).substr(equals + 1)));
    // Only a pass of dkim or dmarc counts; spf and every other method or result is ignored.
    if (result != "pass" || (method != "dkim" && method != "dmarc"))
        return;
    std::string dkimDomain;
    std::string dkimIdentity;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::size_t at = parts[i].find('=');
        if (at == std::string::npos)
            continue;
        const std::string property = lowered(std::string_view(parts[i]).substr(0, at));
        const std::string value = unquoted(std::string_view(parts[i]).substr(at + 1));
        // For dkim the domain is added once after the loop: header.d when it validates, else the
        // part of header.i after its last '@'; when there is no '@', rfind gives npos and npos + 1
        // wraps to 0, so the whole value is used.
        if (method == "dkim" && property == "header.d")
            dkimDomain = domainOrEmpty(value);
        else if (method == "dkim" && property == "header.i")
            dkimIdentity = domainOrEmpty(std::string_view(value).substr(value.rfind('@') + 1));
        else if (method == "dmarc" && property == "header.from")
            addOnce(domains, domainOrEmpty(std::string_view(value).substr(value.rfind('@') + 1)));
    }
    // For a dmarc statement both are empty, so nothing is added here.
    addOnce(domains, !dkimDomain.empty() ? dkimDomain : dkimIdentity);
}

} // namespace

std::vector<std::string> authenticatedDomains(const std::vector<std::string> &fieldValues,
                                              std::string_view trustedAuthservId)
{
    std::vector<std::string> domains;
    // Compared lower-cased; an empty trusted id returns nothing, so no field can match it.
    const std::string trusted = lowered(trustedAuthservId);
    if (trusted.empty())
        return domains;
    for (const std::string &value : fieldValues) {
        const std::vector<std::string> statements = splitOutsideQuotes(withoutComments(value), ';');
        // The first statement holds the authserv-id, optionally followed by a version; only its
        // first word is compared.
        const std::vector<std::string> head = words(statements.front());
        if (head.empty() || lowered(unquoted(head.front())) != trusted)
            continue;
        for (std::size_t i = 1; i < statements.size(); ++i)
            readResult(statements[i], domains);
        // Stops at the first trusted field even when it yields no domain, so lower fields claiming
        // the same host are never read.
        break; // the topmost field of the trusted host decides
    }
    return domains;
}

std::vector<std::string> authenticatedDomainsOfHeaders(std::string_view rawHeaders,
                                                       std::string_view trustedAuthservId)
{
    // Unfolds the header block into fields and keeps the Authentication-Results values, in order.
    std::vector<std::string> values;
    std::string field;
    // The field name is compared without case; the value keeps its leading space, which words()
    // drops later.
    const auto finish = [&] {
        const std::size_t colon = field.find(':');
        if (colon != std::string::npos && lowered(field.substr(0, colon)) == "authentication-results")
            values.push_back(field.substr(colon + 1));
        field.clear();
    };
    std::size_t start = 0;
    while (start < rawHeaders.size()) {
        std::size_t end = rawHeaders.find('\n', start);
        if (end == std::string_view::npos)
            end = rawHeaders.size();
        std::string_view line = rawHeaders.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A blank line ends the header block, so the body is never scanned.
        if (line.empty())
            break;
        // A continuation line is joined to the current field with one space.
        if (line.front() == ' ' || line.front() == '\t') {
            field += ' ';
            field += line;
        } else {
            // On the first line the field is still empty and has no colon, so finish() records
            // nothing.
            finish();
            field = line;
        }
    }
    // Flushes the last field, which no following line has closed.
    finish();
    return authenticatedDomains(values, trustedAuthservId);
}

std::string alignedSenderDomain(std::string_view senderEmail, const std::vector<std::string> &domains)
{
    // The last '@' splits address from domain; an address without one aligns with nothing.
    const std::size_t at = senderEmail.rfind('@');
    if (at == std::string_view::npos)
        return {};
    const std::string sender = domainOrEmpty(senderEmail.substr(at + 1));
    if (sender.empty())
        return {};
    // A match must end on a label boundary: "mail.example.com" is within "example.com", but
    // "badexample.com" is not, because the byte before the suffix is 'd', not '.'.
    const auto within = [](const std::string &inner, const std::string &outer) {
        return inner == outer || (inner.size() > outer.size() && inner.ends_with(outer) &&
                                  inner[inner.size() - outer.size() - 1] == '.');
    };
    // Either direction counts, and the sender's own domain is returned, not the listed one.
    for (const std::string &domain : domains)
        if (within(sender, domain) || within(domain, sender))
            return sender;
    return {};
}

} // namespace roruvidor::server
