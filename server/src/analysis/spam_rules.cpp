/*
 * Scores a message against a fixed table of weighted yes/no rules. factsOf reads the SpamEvidence
 * once and fills a Facts record with flags and phrase counts. spamRuleHits then tests every row of
 * kRules against those Facts and returns the rows that fire, in table order. spamPointsOf adds up
 * their points, summing style rows separately and capping that sum before adding it to the rest.
 * Each rule test is a captureless lambda over Facts alone. The table's order therefore decides
 * only the order of the hits, never the score.
 */
#include "spam_rules.h"

#include "keyword_lists.h"
#include "list_boilerplate.h"
#include "quoted_text.h"
#include "text_utils.h"

#include <algorithm>
#include <array>

namespace roruvidor::analysis {
namespace {

// Counts and flags measured once, in one pass each, so the rules below are simple lookups.
struct Facts
{
    bool html = false;
    bool htmlMostlyMarkup = false;
    bool pictures = false;
    bool fontStyling = false;
    bool subjectShouting = false;
    bool subjectExclaims = false;
    bool subjectMoney = false;
    bool subjectGaps = false;
    bool subjectReply = false;
    bool subjectListTag = false;
    bool noSenderName = false;
    bool senderNumbered = false;
    bool noRecipient = false;
    bool quotedLines = false;
    bool replyHeading = false;
    bool listFooter = false;
    bool tollFreeNumber = false;
    bool exclaiming = false;
    bool shoutingText = false;
    bool impersonalGreeting = false;
    bool shortText = false;
    bool listHeaders = false;
    bool unsubscribeHeader = false;
    bool bulkPrecedence = false;
    bool senderSeenBefore = false;
    bool senderKeptOften = false;
    int bulkPhrases = 0;
    int marketingPhrases = 0;
    int moneyPhrases = 0;
    int advanceFeePhrases = 0;
};

// One row of the rule table: when fires returns true for the message's Facts, its points join the
// score, and negative points lower it.
struct SpamRule
{
    std::string_view name;
    int points;
    // The captureless lambdas in kRules convert to this plain function pointer, which lets the
    // whole table be constexpr.
    bool (*fires)(const Facts &);
    // Marks the points as style points, which spamPointsOf sums apart from the others and caps at
    // kMaxStylePoints.
    bool style = false;
};

// Named so that the fourth field of a kRules row reads as what it means; rows that omit it keep
// style false.
constexpr bool kStyle = true;

// Points were set on one half of the development collection (odd positions) and checked on the other: the
// signs of a conversation and of a known list or sender weigh most, the looks of bulk mail count only up
// to kMaxStylePoints together.
constexpr auto kRules = std::to_array<SpamRule>({
    {"html body", 15, [](const Facts &f) { return f.html; }, kStyle},
    {"html mostly markup", 22, [](const Facts &f) { return f.htmlMostlyMarkup; }, kStyle},
    {"html pictures", 16, [](const Facts &f) { return f.pictures; }, kStyle},
    {"html font styling", 16, [](const Facts &f) { return f.fontStyling; }, kStyle},
    {"subject in capitals", 85, [](const Facts &f) { return f.subjectShouting; }},
    {"subject exclaims", 15, [](const Facts &f) { return f.subjectExclaims; }},
    {"subject money or free", 40, [](const Facts &f) { return f.subjectMoney; }},
    {"subject with a gap", 90, [](const Facts &f) { return f.subjectGaps; }},
    {"sender without a name", 30, [](const Facts &f) { return f.noSenderName; }},
    {"sender address numbered", 45, [](const Facts &f) { return f.senderNumbered; }, kStyle},
    {"no visible recipient", 35, [](const Facts &f) { return f.noRecipient; }},
    {"removal notice", 1, [](const Facts &f) { return f.bulkPhrases >= 1; }, kStyle},
    {"removal notices", 60, [](const Facts &f) { return f.bulkPhrases >= 2; }, kStyle},
    {"selling wording", 28, [](const Facts &f) { return f.marketingPhrases >= 1; }, kStyle},
    {"much selling wording", 45, [](const Facts &f) { return f.marketingPhrases >= 3; }, kStyle},
    {"money wording", 30, [](const Facts &f) { return f.moneyPhrases >= 2; }, kStyle},
    {"much money wording", 8, [](const Facts &f) { return f.moneyPhrases >= 5; }, kStyle},
    {"advance-fee story", 40, [](const Facts &f) { return f.advanceFeePhrases >= 2; }},
    {"many exclamation marks", 25, [](const Facts &f) { return f.exclaiming; }},
    // Capitals in the subject and in the text are one habit of one sender: counted once, the larger.
    {"text in capitals", 58, [](const Facts &f) { return f.shoutingText && !f.subjectShouting; }},
    {"impersonal greeting", 85, [](const Facts &f) { return f.impersonalGreeting; }},
    {"toll-free number", 65, [](const Facts &f) { return f.tollFreeNumber; }},
    {"reply subject", -5, [](const Facts &f) { return f.subjectReply; }},
    {"mailing-list subject tag", -1, [](const Facts &f) { return f.subjectListTag; }},
    {"quoted text", -100, [](const Facts &f) { return f.quotedLines; }},
    {"reply heading", -35, [](const Facts &f) { return f.replyHeading; }},
    // A footer says what the list headers say already; it counts for list mail without them.
    {"mailing-list footer", -75,
     [](const Facts &f) { return f.listFooter && !f.listHeaders && !f.unsubscribeHeader; }},
    {"short text", -5, [](const Facts &f) { return f.shortText; }},
    {"mailing-list headers", -10, [](const Facts &f) { return f.listHeaders; }},
    {"unsubscribe header", -20, [](const Facts &f) { return f.unsubscribeHeader; }},
    {"bulk precedence", -15, [](const Facts &f) { return f.bulkPrecedence; }},
    {"sender seen before", -25, [](const Facts &f) { return f.senderSeenBefore; }},
    {"sender kept often", -80, [](const Facts &f) { return f.senderKeptOften; }},
});

// Counts how many different phrases of the category occur, not how often: a phrase repeated ten
// times adds 1. findPhrase checks only where a phrase starts, so a phrase also counts where it
// begins a longer word.
int countPhrases(std::string_view lowerText, PhraseCategory category)
{
    int count = 0;
    for (const std::string_view phrase : phrasesOf(category)) {
        count += findPhrase(lowerText, phrase) != std::string_view::npos ? 1 : 0;
    }
    return count;
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps its length, so a text shorter than the prefix simply compares unequal and
    // never throws.
    return text.substr(0, prefix.size()) == prefix;
}

bool isSpaceChar(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool hasListTag(std::string_view lowerSubject)
{
    // Accepts one leading "re:" before the tag: "re: [dev] build" becomes "[dev] build", which
    // starts with '[' and holds a ']'. Other prefixes are not stripped, and a bracket later in the
    // subject does not count.
    std::string_view rest = lowerSubject;
    if (startsWith(rest, "re:")) {
        rest = trimAscii(rest.substr(3));
    }
    return startsWith(rest, "[") && rest.find(']') != std::string_view::npos;
}

// A word, a run of six or more spaces, then more text: bulk mailers pad subjects (often before a
// tracking number) to defeat filters. Header folding leaves shorter runs, a tab or a line break.
bool hasGap(std::string_view subject)
{
    std::size_t run = 0;
    bool seenText = false;
    for (const char c : subject) {
        if (c == ' ') {
            ++run;
        } else {
            // Checked only when a non-space character arrives, so a run at the very end never
            // fires. In "Offer       12345", the 7 spaces end at '1' after text was seen, so it
            // fires.
            if (seenText && run >= 6) {
                return true;
            }
            // A tab or line break leaves seenText false, so spaces that follow folding do not
            // count as coming after a word.
            seenText = !isSpaceChar(c);
            run = 0;
        }
    }
    return false;
}

bool isShouting(std::string_view subject)
{
    // Only ASCII letters count: at least 8 of them and no lower-case one. "FREE MONEY NOW" has 12
    // and fires, "WIN" is too short, and non-ASCII letters neither count nor prevent a hit.
    const auto letters = std::count_if(subject.begin(), subject.end(), isAsciiAlpha);
    return letters >= 8 &&
           std::none_of(subject.begin(), subject.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool localPartNumbered(std::string_view address)
{
    const std::size_t at = address.find('@');
    // Without an '@' the local part is taken as empty and the rule cannot fire; "deal12345@host"
    // has 5 digits and fires.
    const std::string_view local = address.substr(0, at == std::string_view::npos ? 0 : at);
    return std::count_if(local.begin(), local.end(), isAsciiDigit) >= 3;
}

// Lines of plain text that start (after blanks) with '>', as replies quote.
bool hasQuotedLines(std::string_view text)
{
    // Leading spaces and tabs keep lineStart set, so "  > text" counts. Any other character first,
    // as in "a > b", ends the chance until the next newline.
    bool lineStart = true;
    for (const char c : text) {
        if (c == '\n') {
            lineStart = true;
        } else if (lineStart && c == '>') {
            return true;
        } else if (c != ' ' && c != '\t') {
            lineStart = false;
        }
    }
    return false;
}

// "… wrote:" (or "writes:", "said:") ending a line, or an Outlook "Original Message" divider.
bool hasReplyHeading(std::string_view lowerText)
{
    if (contains(lowerText, "-----original message")) {
        return true;
    }
    for (const std::string_view marker : {"wrote:", "writes:", "said:"}) {
        std::size_t from = 0;
        while (true) {
            const std::size_t pos = lowerText.find(marker, from);
            if (pos == std::string_view::npos) {
                break;
            }
            std::size_t end = pos + marker.size();
            // Only spaces, tabs and a carriage return may follow the marker: "ann wrote:\r\n"
            // matches, while "she said: yes" does not.
            while (end < lowerText.size() &&
                   (lowerText[end] == ' ' || lowerText[end] == '\t' || lowerText[end] == '\r')) {
                ++end;
            }
            if (end == lowerText.size() || lowerText[end] == '\n') {
                return true;
            }
            // Resumes one byte after this occurrence, so a later occurrence of the same marker
            // that does end a line is still found.
            from = pos + 1;
        }
    }
    return false;
}

// North American toll-free numbers: 1-800, 1 888, 1(877) …
bool hasTollFreeNumber(std::string_view text)
{
    for (std::size_t pos = text.find('1'); pos != std::string_view::npos; pos = text.find('1', pos + 1)) {
        // A '1' preceded by a digit belongs to a longer number, as in "21800", and is skipped.
        if (pos > 0 && isAsciiDigit(text[pos - 1])) {
            continue;
        }
        std::size_t next = pos + 1;
        // Up to two separators from '-', ' ' and '(' may follow the '1'. "1 (866)" passes both and
        // reads "866"; in "1 - 800" the third separator is left in the code, so it does not match.
        while (next < text.size() && next <= pos + 2 &&
               (text[next] == '-' || text[next] == ' ' || text[next] == '(')) {
            ++next;
        }
        // substr clamps at the end of the text, so a '1' near the end yields a code shorter than
        // three and no match.
        const std::string_view code = text.substr(next, 3);
        if (code == "800" || code == "888" || code == "877" || code == "866") {
            return true;
        }
    }
    return false;
}

bool isShoutingText(std::string_view text)
{
    int words = 0;
    int shouted = 0;
    std::size_t letters = 0;
    bool allUpper = true;
    // Closes the current word. Only words of at least 3 ASCII letters are counted, and a digit,
    // non-ASCII byte or punctuation ends a word, so "ABC123" yields the word "ABC".
    const auto endWord = [&] {
        if (letters >= 3) {
            ++words;
            shouted += allUpper ? 1 : 0;
        }
        letters = 0;
        allUpper = true;
    };
    for (const char c : text) {
        if (isAsciiAlpha(c)) {
            ++letters;
            allUpper = allUpper && c >= 'A' && c <= 'Z';
        } else {
            endWord();
        }
    }
    endWord();
    // Needs 20 counted words with a quarter of them all in capitals. Twenty words with 5 shouted
    // give 5*4 = 20 >= 20 and fire; with 4 shouted they do not.
    return words >= 20 && shouted * 4 >= words;
}

bool hasImpersonalGreeting(std::string_view lowerText)
{
    for (const std::string_view greeting :
         {"dear friend", "dear sir", "dear madam", "dear member", "dear customer", "dear user", "dear valued",
          "尊敬的用户", "尊敬的客户"}) {
        // The Chinese greetings begin with a non-ASCII byte, so findPhrase checks no word start
        // for them. The English ones must start a word but may run on into a longer one.
        if (findPhrase(lowerText, greeting) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// Returns the trimmed value of the first header whose name equals name exactly, or an empty view
// when there are no headers or no match. Later headers of the same name are ignored, and a blank
// header reads the same as a missing one.
std::string_view headerValue(const SpamEvidence &evidence, std::string_view name)
{
    if (evidence.headers == nullptr) {
        return {};
    }
    for (const HeaderField &header : *evidence.headers) {
        if (header.name == name) {
            return trimAscii(header.value);
        }
    }
    return {};
}

Facts factsOf(const SpamEvidence &evidence)
{
    Facts facts;
    const std::string lowerSubject = asciiLower(trimAscii(evidence.subject));
    facts.html = evidence.html;
    // Fires when the visible text is under 30% of the raw body: a 1000-byte body with 299 visible
    // bytes gives 2990 < 3000.
    facts.htmlMostlyMarkup = evidence.html && evidence.visibleText.size() * 10 < evidence.body.size() * 3;
    facts.pictures = evidence.html && contains(evidence.lowerBody, "<img");
    facts.fontStyling =
        evidence.html && (contains(evidence.lowerBody, "<font") || contains(evidence.lowerBody, "color="));
    facts.subjectShouting = isShouting(evidence.subject);
    facts.subjectExclaims = contains(evidence.subject, "!");
    facts.subjectMoney = contains(lowerSubject, "$") || contains(lowerSubject, "%") ||
                         containsWord(lowerSubject, "free") || contains(lowerSubject, "免费");
    facts.subjectGaps = hasGap(trimAscii(evidence.subject));
    facts.subjectReply = isReplyOrForwardSubject(lowerSubject);
    facts.subjectListTag = hasListTag(lowerSubject);
    facts.noSenderName = trimAscii(evidence.senderName).empty();
    facts.senderNumbered = localPartNumbered(evidence.senderEmail);
    const std::string lowerRecipient = asciiLower(trimAscii(evidence.recipient));
    // Matched by substring, so a blank recipient, "undisclosed-recipients:;" or any recipient text
    // containing "recipient" fires.
    facts.noRecipient = lowerRecipient.empty() || contains(lowerRecipient, "undisclosed") ||
                        contains(lowerRecipient, "recipient");
    // Only plain bodies are searched for '>' lines, since in raw HTML '>' closes every tag.
    facts.quotedLines = !evidence.html && hasQuotedLines(evidence.body);
    facts.replyHeading = hasReplyHeading(evidence.lowerBody);
    facts.listFooter = contains(evidence.lowerBody, "mailing list") &&
                       (contains(evidence.lowerBody, "listinfo") || contains(evidence.lowerBody, "mailman") ||
                        contains(evidence.lowerBody, "lists."));
    // The toll-free, exclamation and capitals checks read the visible text, so markup and
    // attribute values cannot trigger them.
    facts.tollFreeNumber = hasTollFreeNumber(evidence.visibleText);
    facts.exclaiming = std::count(evidence.visibleText.begin(), evidence.visibleText.end(), '!') >= 5 ||
                       contains(evidence.visibleText, "!!!");
    facts.shoutingText = isShoutingText(evidence.visibleText);
    facts.impersonalGreeting = hasImpersonalGreeting(evidence.lowerVisible);
    // The length is in bytes, so 200 bytes of a multi-byte script hold fewer than 200 characters.
    facts.shortText = evidence.visibleText.size() < 200;
    facts.listHeaders =
        !headerValue(evidence, "list-id").empty() || !headerValue(evidence, "list-post").empty();
    facts.unsubscribeHeader = !headerValue(evidence, "list-unsubscribe").empty();
    const std::string precedence = asciiLower(headerValue(evidence, "precedence"));
    // Compared after lower-casing and trimming, so "Bulk" and "LIST" count and any other value
    // does not.
    facts.bulkPrecedence = precedence == "bulk" || precedence == "list";
    facts.senderSeenBefore = evidence.senderSeenBefore;
    facts.senderKeptOften = evidence.senderKeptCount >= kSenderKeptOften;
    // The wording is the poster's: a list's footer ("unsubscribe", its sponsor's offer) is on all its mail.
    const std::string_view posted = evidence.headers != nullptr
                                        ? postedText(evidence.lowerVisible, *evidence.headers)
                                        : evidence.lowerVisible;
    facts.bulkPhrases = countPhrases(posted, PhraseCategory::Bulk);
    facts.marketingPhrases = countPhrases(posted, PhraseCategory::Marketing);
    facts.moneyPhrases = countPhrases(posted, PhraseCategory::Money);
    facts.advanceFeePhrases = countPhrases(posted, PhraseCategory::AdvanceFee);
    return facts;
}

} // namespace

std::vector<SpamRuleHit> spamRuleHits(const SpamEvidence &evidence)
{
    // The Facts are built once here and every rule only reads them.
    const Facts facts = factsOf(evidence);
    std::vector<SpamRuleHit> hits;
    for (const SpamRule &rule : kRules) {
        if (rule.fires(facts)) {
            // The hit's name views a string literal of kRules, so it stays valid after the
            // evidence is gone.
            hits.push_back({rule.name, rule.points, rule.style});
        }
    }
    return hits;
}

int spamPointsOf(const std::vector<SpamRuleHit> &hits)
{
    int points = 0;
    int stylePoints = 0;
    for (const SpamRuleHit &hit : hits) {
        (hit.style ? stylePoints : points) += hit.points;
    }
    // Only the style sum is capped. Html body, mostly markup and pictures (15 + 22 + 16 = 53) add
    // 35, and a subject in capitals (85) brings the total to 120. Negative rules then lower it
    // without limit.
    return points + std::min(stylePoints, kMaxStylePoints);
}

} // namespace roruvidor::analysis
