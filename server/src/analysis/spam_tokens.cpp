/*
 * Turns a message into the sorted, de-duplicated set of 64-bit hashes that the learning filter
 * counts. spamTokensOf builds a TokenSource from the analyser's input: visible text, link hosts,
 * and the spam rules run without mailbox data. It hands that to spamTokens, which feeds each part
 * to a TokenCollector under its own prefix. The collector hashes prefix and text together with
 * tokenHash, and take() sorts and merges duplicates at the end. Header and rule names that mark a
 * list's or mailbox's identity are left out; the List-Id is the one list header kept.
 */
#include "spam_tokens.h"

#include "domain_names.h"
#include "html_scanner.h"
#include "list_boilerplate.h"
#include "security_analyzer.h"
#include "text_utils.h"

#include <algorithm>
#include <bit>
#include <string>

namespace roruvidor::analysis {
namespace {

// Caps on how much of each input is read: 64 KiB of visible text and 4 KiB of each header-like
// field.
constexpr std::size_t kMaxTextBytes = 64 * 1024;
constexpr std::size_t kMaxHeaderBytes = 4096;
// Body words shorter than kMinWord bytes are skipped. Words longer than kMaxWord, or
// kMaxForeignWord when any byte is non-ASCII, become a length bucket.
constexpr std::size_t kMinWord = 3;
constexpr std::size_t kMaxWord = 20;
constexpr std::size_t kMaxForeignWord = 30; // UTF-8 bytes of a word in a script without spaces
// Limits passed to the link extractor and to the URL scan of plain text.
constexpr std::size_t kMaxLinks = 500;
constexpr std::size_t kMaxUrls = 1000;

bool isWordEdge(char c)
{
    // Stripped only from both ends of a word; inner characters such as the dot in "example.com" or
    // the apostrophe in "don't" stay.
    static constexpr std::string_view kEdges = ".,;:!?\"'()[]<>{}*|`~=_-";
    return kEdges.find(c) != std::string_view::npos;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Gathers hashes in any order and with repeats. take() must come last, since it sorts, removes
// duplicates and moves the vector out.
class TokenCollector
{
public:
    void add(std::string_view prefix, std::string_view text)
    {
        // Hashes prefix and text joined, so the same word under two prefixes gives two tokens.
        std::string token(prefix);
        token += text;
        m_tokens.push_back(tokenHash(token));
    }

    // Blank-separated words, ASCII lower-cased and stripped of punctuation at their ends; very long words
    // count as their first character and length, as the classic filters do.
    void addWords(std::string_view prefix, std::string_view text, std::size_t minimum)
    {
        // minimum is the shortest word kept after stripping. Runs of blanks yield empty words,
        // which every minimum used here (1, 2 or 3) drops.
        std::size_t pos = 0;
        while (pos < text.size()) {
            while (pos < text.size() && isBlank(text[pos])) {
                ++pos;
            }
            std::size_t end = pos;
            while (end < text.size() && !isBlank(text[end])) {
                ++end;
            }
            addWord(prefix, text.substr(pos, end - pos), minimum);
            pos = end;
        }
    }

    std::vector<std::uint64_t> take()
    {
        std::sort(m_tokens.begin(), m_tokens.end());
        m_tokens.erase(std::unique(m_tokens.begin(), m_tokens.end()), m_tokens.end());
        return std::move(m_tokens);
    }

private:
    void addWord(std::string_view prefix, std::string_view word, std::size_t minimum)
    {
        while (!word.empty() && isWordEdge(word.front())) {
            word.remove_prefix(1);
        }
        while (!word.empty() && isWordEdge(word.back())) {
            word.remove_suffix(1);
        }
        // The check is in bytes after stripping: with minimum 3, "ok!" becomes "ok" and is
        // dropped.
        if (word.size() < minimum) {
            return;
        }
        const std::string lower = asciiLower(word);
        if (lower.starts_with("http:") || lower.starts_with("https:") || lower.starts_with("www.")) {
            return; // links count by their host
        }
        // An '@' after the first byte marks an address and only its domain is kept, under "email:"
        // whatever the prefix. An address in the subject and in the body therefore give one token.
        if (const std::size_t at = lower.find('@'); at != std::string::npos && at > 0) {
            add("email:", domainOfAddress(lower));
            return;
        }
        const bool foreign = std::any_of(lower.begin(), lower.end(),
                                         [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        if (lower.size() > (foreign ? kMaxForeignWord : kMaxWord)) {
            // Keeps the prefix, the first byte and the length rounded down to tens: a 27-byte
            // ASCII body word starting with 's' becomes "skip:s20".
            add(prefix, "skip:" + lower.substr(0, 1) + std::to_string(lower.size() / 10 * 10));
            return;
        }
        add(prefix, lower);
    }

    std::vector<std::uint64_t> m_tokens;
};

std::string_view capped(std::string_view text, std::size_t limit)
{
    // A prefix of at most limit bytes; shorter text comes back whole.
    return text.substr(0, std::min(text.size(), limit));
}

// "<list.example.org>" or "Name <list.example.org>" gives "list.example.org".
std::string_view angleContent(std::string_view value)
{
    // Uses the last '<' and the last '>', and returns the value unchanged when either is missing
    // or they are out of order.
    const std::size_t open = value.rfind('<');
    const std::size_t close = value.rfind('>');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
        return value.substr(open + 1, close - open - 1);
    }
    return value;
}

// A mailing list's identity, which the spam rules count, is learned by its List-Id alone: its other marks
// (List-Unsubscribe, List-Post, Precedence, the rules they fire) are on every list's mail, so learning them
// from wanted lists would vouch for spam posted to any list.
bool isListIdentity(std::string_view name)
{
    return name == "list-unsubscribe" || name == "list-post" || name == "precedence" ||
           name == "mailing-list headers" || name == "unsubscribe header" || name == "bulk precedence" ||
           name == "mailing-list footer";
}

// Rules that say more about the mailbox than about the message.
bool isMailboxRule(std::string_view name)
{
    return name == "sender seen before" || name == "sender kept often";
}

// Called for each header in order, so a repeated header adds the same tokens again, which take()
// then merges.
void addHeader(TokenCollector &tokens, const HeaderField &header)
{
    const std::string value = asciiLower(trimAscii(capped(header.value, kMaxHeaderBytes)));
    // The List-Id is kept as its bracketed id, so a display name before it does not split one list
    // into several tokens.
    if (header.name == "list-id") {
        tokens.add("list-id:", angleContent(value));
        return;
    }
    if (isListIdentity(header.name)) {
        return;
    }
    // Every other header adds a token for its name alone, which records only that it is present.
    tokens.add("header:", header.name);
    if (header.name == "x-mailer" || header.name == "user-agent") {
        // The mailer counts whole, by its first 40 bytes, and word by word with words of two bytes
        // or more, so two values that differ in one word still share their other word tokens.
        tokens.add("mailer:", capped(value, 40));
        tokens.addWords("mailer:", value, 2);
    } else if (header.name == "message-id") {
        const std::string_view id = angleContent(value);
        const std::size_t at = id.rfind('@');
        // Only the part after the id's last '@' is kept; an id without '@' gives
        // "message-id:none".
        tokens.add("message-id:",
                   at == std::string_view::npos ? std::string_view("none") : id.substr(at + 1));
    }
}

} // namespace

std::uint64_t tokenHash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ULL; // FNV-1a
    for (const char c : text) {
        // Bytes are XORed as unsigned, so the hash depends only on the bytes and the two
        // constants, not on whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::vector<std::uint64_t> spamTokens(const TokenSource &source)
{
    TokenCollector tokens;
    const std::string_view subject = capped(source.subject, kMaxHeaderBytes);
    // The subject keeps words of any length. A '!' is added as its own token because addWords
    // strips it from word ends.
    tokens.addWords("subject:", subject, 1);
    if (subject.find('!') != std::string_view::npos) {
        tokens.add("subject:", "!");
    }
    const std::string sender = asciiLower(trimAscii(capped(source.senderEmail, kMaxHeaderBytes)));
    tokens.add("from:", sender);
    const std::string domain = domainOfAddress(sender);
    tokens.add("from-domain:", domain);
    tokens.add("from-site:", registrableDomain(domain));
    tokens.addWords("from-name:", capped(source.senderName, kMaxHeaderBytes), 1);
    if (trimAscii(source.senderName).empty()) {
        tokens.add("from-name:", "none");
    }
    // headers, linkHosts, spamRules and attachments may each be null, and a null one adds no
    // tokens.
    if (source.headers != nullptr) {
        for (const HeaderField &header : *source.headers) {
            addHeader(tokens, header);
        }
    }
    tokens.add("body:", source.html ? "html" : "plain");
    // What was posted, without the footer a mailing list adds to all its mail (and the footer's links).
    const std::string_view whole = capped(source.visibleText, kMaxTextBytes);
    const std::string_view text = source.headers != nullptr ? postedText(whole, *source.headers) : whole;
    // The bytes of whole after the first text.size() ones are taken as the footer; links whose
    // host appears there are not counted.
    const std::vector<std::string> footerHosts = urlHostsInText(whole.substr(text.size()), kMaxUrls);
    // The length counts as its bit width, one bucket per doubling: 200 bytes give 8 (128 to 255),
    // and an empty text gives 0.
    tokens.add("length:", std::to_string(std::bit_width(text.size())));
    tokens.addWords("", text, kMinWord);
    if (source.linkHosts != nullptr) {
        for (const std::string &host : *source.linkHosts) {
            if (host.empty() ||
                std::find(footerHosts.begin(), footerHosts.end(), host) != footerHosts.end()) {
                continue;
            }
            tokens.add("url:", host);
            tokens.add("url-site:", registrableDomain(host));
        }
    }
    if (source.spamRules != nullptr) {
        for (const std::string_view rule : *source.spamRules) {
            // Mailbox and list-identity rules are skipped, so the rule tokens do not depend on the
            // mailbox's history or on a list's own marks.
            if (!isMailboxRule(rule) && !isListIdentity(rule)) {
                tokens.add("rule:", rule);
            }
        }
    }
    if (source.attachments != nullptr) {
        for (const AttachmentInfo &attachment : *source.attachments) {
            tokens.add("attachment:", asciiLower(capped(attachment.contentType, 100)));
            const std::size_t dot = attachment.fileName.rfind('.');
            // Only text after the last dot counts, lower-cased and cut to 10 bytes: "Report.PDF"
            // gives "pdf", and a name without a dot adds no extension token.
            if (dot != std::string::npos) {
                tokens.add("attachment-ext:", asciiLower(capped(attachment.fileName.substr(dot + 1), 10)));
            }
        }
    }
    return tokens.take();
}

std::vector<std::uint64_t> spamTokensOf(const AnalysisInput &input)
{
    // The raw body is read up to 256 KiB, four times the visible-text cap.
    const std::string_view body = capped(input.body, kMaxTextBytes * 4);
    const bool html = looksLikeHtml(body);
    const std::string visible = html ? visibleTextOfHtml(body) : std::string(body);
    std::vector<std::string> hosts;
    // Hosts from link targets and from URLs written in the text may repeat; their tokens merge in
    // take().
    for (const HtmlLink &link : extractLinks(body, kMaxLinks)) {
        hosts.push_back(hostOfUrl(link.href));
    }
    for (std::string &host : urlHostsInText(body, kMaxUrls)) {
        hosts.push_back(std::move(host));
    }
    // The rules run on a copy with learned data and sender history cleared, so a message's rule
    // tokens stay the same whatever the mailbox holds.
    AnalysisInput alone = input;
    alone.learned = nullptr;
    alone.senderSeenBefore = false;
    alone.senderKeptCount = 0;
    const AnalysisResult rules = analyzeMessage(alone);
    TokenSource source;
    // source points into rules, hosts, visible and input, which all outlive the call below.
    source.spamRules = &rules.spamRules;
    source.subject = input.subject;
    source.senderEmail = input.senderEmail;
    source.senderName = input.senderName;
    source.visibleText = visible;
    source.linkHosts = &hosts;
    source.headers = &input.headers;
    source.attachments = &input.attachments;
    source.html = html;
    return spamTokens(source);
}

} // namespace roruvidor::analysis
