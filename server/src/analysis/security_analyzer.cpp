/*
 * Scores one message for scam risk, spam and trust: analyzeMessage builds a MessageAnalysis, whose
 * run calls the checks in a fixed order. Each check adds at most one ScoredSignal per SignalKind
 * to an ordered map. run then sums their points into the scam score, mixes rule points, learned
 * points and part of the scam score into the spam score, and writes the explanation in SignalKind
 * order. The order is needed: verification before the checks that skip known senders, scanText's
 * pressing signals and the lookalike match before checkBrand, link hosts and spam rule names
 * before learnedPoints.
 */
#include "security_analyzer.h"

#include "attachment_risk.h"
#include "brand_catalog.h"
#include "brand_claims.h"
#include "domain_names.h"
#include "domain_similarity.h"
#include "explanation_writer.h"
#include "html_scanner.h"
#include "keyword_lists.h"
#include "quoted_text.h"
#include "spam_rules.h"
#include "spam_tokens.h"
#include "text_utils.h"
#include "token_classifier.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace roruvidor::analysis {
namespace {

constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
constexpr std::size_t kMaxHeaderBytes = 4096;
constexpr std::size_t kMaxLinks = 500;
constexpr std::size_t kMaxUrls = 1000;
// Only the explanation lines are limited by this; the points still count every risky attachment,
// up to kMaxAttachmentPoints.
constexpr std::size_t kMaxAttachmentLines = 3;
// matchedPhrases stops after this many, which is enough for the urgency bonus (two phrases) and
// for the first phrase named in an explanation.
constexpr std::size_t kMaxPhrasesPerCategory = 3;

constexpr int kBrandPoints = 40;
constexpr int kLookalikePoints = 35;
constexpr int kLinkMismatchPoints = 25;
constexpr int kPunycodePoints = 20;
constexpr int kRawIpPoints = 20;
constexpr int kCredentialPoints = 20;
constexpr int kPaymentPoints = 15;
constexpr int kAdvanceFeePoints = 25;
// A count of distinct phrases, not points: fewer than three advance-fee phrases fire nothing.
constexpr int kAdvanceFeePhrases = 3;
constexpr int kReplyToPoints = 15;
constexpr int kUrgencyPoints = 10;
constexpr int kRepeatedUrgencyPoints = 5;
constexpr int kExecutablePoints = 35;
constexpr int kMacroPoints = 25;
constexpr int kArchivePoints = 12;
constexpr int kMaxAttachmentPoints = 40;
constexpr int kPointsPerReport = 12;
constexpr int kMaxReportPoints = 36;

// A verified domain at or above this reputation, with no community reports, is Gold rather than
// Blue.
constexpr int kGoldDomainReputation = 90;

// A learned verdict of 1 adds kLearnedPoints, one of 0 takes as many away; 0.5 changes nothing. A sure
// verdict outweighs most rules, an unsure one leaves them to decide.
constexpr double kLearnedPoints = 60;
// How sure the learning filter must be before an explanation line names it.
constexpr double kLearnedSure = 0.9;

// Takes long long so that sums of points can be clamped before narrowing to int without
// overflowing.
int clampScore(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, 0, 100));
}

// Returns a view into text, so the string behind it must outlive the result.
std::string_view capped(std::string_view text, std::size_t limit)
{
    return text.substr(0, std::min(text.size(), limit));
}

// Prefixing '@' lets domainOfAddress normalise a bare domain the same way it normalises the
// sender's address, so both sides of isSameOrSubdomain compare alike.
std::string normalizedDomainOf(std::string_view domain)
{
    std::string address("@");
    address += capped(domain, kMaxHeaderBytes);
    return domainOfAddress(address);
}

// Phrases come back in phrasesOf order, not text order, so front() is the first listed phrase that
// occurs.
std::vector<std::string_view> matchedPhrases(std::string_view lowerText, PhraseCategory category)
{
    std::vector<std::string_view> found;
    for (const std::string_view phrase : phrasesOf(category)) {
        if (findPhrase(lowerText, phrase) != std::string_view::npos) {
            found.push_back(phrase);
            if (found.size() == kMaxPhrasesPerCategory) {
                break;
            }
        }
    }
    return found;
}

bool isKnownTopLevel(std::string_view label)
{
    static constexpr auto kTopLevels = std::to_array<std::string_view>(
        {"com", "net",    "org",  "info", "biz", "io",   "co",      "me",   "app", "dev", "xyz",
         "top", "online", "site", "shop", "cn",  "uk",   "de",      "fr",   "jp",  "ru",  "us",
         "ca",  "au",     "in",   "hk",   "tw",  "eu",   "nl",      "it",   "es",  "ch",  "se",
         "br",  "kr",     "sg",   "edu",  "gov", "test", "example", "local"});
    return std::find(kTopLevels.begin(), kTopLevels.end(), label) != kTopLevels.end();
}

// The first domain a reader would take from a link's text ("www.paypal.com",
// "https://paypal.com/login"), or empty when the text shows none.
std::string shownDomainOf(std::string_view text)
{
    const std::string lower = asciiLower(capped(text, kMaxHeaderBytes));
    std::size_t pos = 0;
    while (pos < lower.size()) {
        // Tokens start at a letter or digit, so leading quotes, brackets or punctuation never
        // begin one.
        while (pos < lower.size() && !isAsciiAlnum(lower[pos])) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < lower.size() && lower[end] != ' ' && lower[end] != '"' && lower[end] != '\'' &&
               lower[end] != '<' && lower[end] != '>' && lower[end] != '(' && lower[end] != ')' &&
               lower[end] != ',' && lower[end] != ';') {
            ++end;
        }
        std::string_view token = std::string_view(lower).substr(pos, end - pos);
        pos = end;
        bool explicitUrl = false;
        for (const std::string_view scheme : {std::string_view("https://"), std::string_view("http://")}) {
            if (token.substr(0, scheme.size()) == scheme) {
                token.remove_prefix(scheme.size());
                explicitUrl = true;
            }
        }
        // The host ends at the first path, query, fragment or port character; trailing '.' and '!'
        // are taken as sentence punctuation.
        token = token.substr(0, token.find_first_of("/?#:"));
        while (!token.empty() && (token.back() == '.' || token.back() == '!')) {
            token.remove_suffix(1);
        }
        const std::size_t lastDot = token.rfind('.');
        // A dot is required, but not as the first character; tokens with '@' are e-mail addresses,
        // not shown domains.
        if (lastDot == std::string_view::npos || lastDot == 0 || token.find('@') != std::string_view::npos) {
            continue;
        }
        const std::string_view top = token.substr(lastDot + 1);
        const bool alphabeticTop =
            top.size() >= 2 && top.size() <= 24 && std::all_of(top.begin(), top.end(), isAsciiAlpha);
        // Bytes from 0x80 up are allowed, so internationalised names written in UTF-8 pass.
        const bool domainChars = std::all_of(token.begin(), token.end(), [](char c) {
            return isAsciiAlnum(c) || c == '.' || c == '-' || static_cast<unsigned char>(c) >= 0x80;
        });
        if (alphabeticTop && domainChars &&
            (explicitUrl || token.substr(0, 4) == "www." || isKnownTopLevel(top))) {
            return std::string(token);
        }
    }
    return {};
}

// One fired signal with its points and explanation lines; checkAttachments is the only check here
// that puts more than one line in it.
struct ScoredSignal
{
    SignalKind kind;
    int points;
    std::vector<std::string> lines;
};

// Per-message state shared by the checks. It keeps a reference to the input, so it lives only
// within the call to analyzeMessage.
class MessageAnalysis
{
public:
    explicit MessageAnalysis(const AnalysisInput &input)
        : m_input(input)
        , m_writer(languageFromCode(input.language))
        , m_brands(knownBrands(input.verifiedCompanies))
        , m_senderDomain(domainOfAddress(capped(input.senderEmail, kMaxHeaderBytes)))
    {}

    AnalysisResult run();

private:
    void resolveVerification();
    void scanText();
    void checkSenderDomain();
    void checkBrand();
    bool linkSpeaksAsBrand(const Brand &brand, bool pressing) const;
    void checkLinks();
    void checkAttachments();
    void checkReplyTo();
    void checkCommunity();
    double learnedPoints();
    void fire(SignalKind kind, int points, std::string line);

    const AnalysisInput &m_input;
    const ExplanationWriter m_writer;
    const std::vector<Brand> m_brands;
    const std::string m_senderDomain;

    AnalysisResult m_result;
    std::string m_verifiedCompany;
    bool m_trustedSender = false;
    // Set by checkSenderDomain; checkBrand takes the imitated brand from its brandIndex without
    // searching again.
    std::optional<LookalikeMatch> m_lookalike;
    std::string m_lowerName;
    std::string m_lowerSubject;
    std::string m_visible;   // visible body text
    std::string m_lowerText; // subject and visible body text
    std::string m_lowerBody; // the body as written, lower-cased
    std::string m_ownText;   // the sender's own words (lower-cased), quoted messages left out
    bool m_html = false;
    std::vector<HtmlLink> m_links;
    std::vector<HtmlLink> m_ownLinks;     // the links before any quoted message
    // Filled only when a learning filter is present; it can hold empty hosts for links whose href
    // gave none.
    std::vector<std::string> m_linkHosts; // where the links and the URLs in the text lead
    std::size_t m_visibleLength = 0;
    std::vector<std::string_view> m_promotional;
    std::map<SignalKind, ScoredSignal> m_signals; // ordered by SignalKind
};

// std::map::emplace leaves an existing entry untouched, so a second fire of the same kind is
// dropped and the first points and line stand.
void MessageAnalysis::fire(SignalKind kind, int points, std::string line)
{
    m_signals.emplace(kind, ScoredSignal{kind, points, {std::move(line)}});
}

void MessageAnalysis::resolveVerification()
{
    // Without proven ownership of the sender address, neither verification nor the trusted-domain
    // check runs, even when the domain matches.
    if (m_senderDomain.empty() || !m_input.senderOwnershipProven) {
        return;
    }
    // The first company flagged verified whose domain equals the sender's or is a parent of it
    // wins; the name falls back to its domain.
    for (const VerifiedCompany &company : m_input.verifiedCompanies) {
        if (company.verified && isSameOrSubdomain(m_senderDomain, normalizedDomainOf(company.domain))) {
            m_verifiedCompany =
                company.companyName.empty() ? normalizedDomainOf(company.domain) : company.companyName;
            // A community report count of zero or less counts as no reports.
            const bool gold =
                m_input.domainReputation >= kGoldDomainReputation && m_input.communityReportCount <= 0;
            m_result.verificationLevel = gold ? VerificationLevel::Gold : VerificationLevel::Blue;
            m_result.verified = true;
            break;
        }
    }
    for (const std::string &trusted : m_input.trustedDomains) {
        if (isSameOrSubdomain(m_senderDomain, normalizedDomainOf(trusted))) {
            m_trustedSender = true;
            break;
        }
    }
}

void MessageAnalysis::scanText()
{
    const std::string_view body = capped(m_input.body, kMaxBodyBytes);
    const std::string_view subject = capped(m_input.subject, kMaxHeaderBytes);
    m_html = looksLikeHtml(body);
    m_visible = m_html ? visibleTextOfHtml(body) : std::string(body);
    m_visibleLength = m_visible.size();
    m_lowerName = asciiLower(capped(m_input.senderName, kMaxHeaderBytes));
    m_lowerSubject = asciiLower(subject);
    // Subject and visible text are joined by one newline so that no phrase runs across them; the
    // slice at subject.size() + 1 for m_ownText relies on this layout.
    m_lowerText = asciiLower(std::string(subject) + "\n" + m_visible);
    m_lowerBody = asciiLower(body);
    m_links = extractLinks(body, kMaxLinks);
    // The quote offset is found in the raw body, so links are cut at the same place in the HTML
    // source; ownWords finds its own offset in the visible text.
    const std::size_t quoted = quoteStart(m_lowerBody);
    m_ownLinks = quoted == std::string_view::npos ? m_links : extractLinks(body.substr(0, quoted), kMaxLinks);
    // In a reply or forward the quoted message speaks, not the sender (nor the subject, which names the
    // quoted message): pressing words and brand claims count only in the sender's own words there.
    m_ownText =
        isReplyOrForwardSubject(m_lowerSubject)
            ? ownWords(std::string_view(m_lowerText).substr(std::min(m_lowerText.size(), subject.size() + 1)))
            : m_lowerText;

    // Two or more urgency phrases add the repeat bonus: one phrase gives 10 points, two give 10 +
    // 5 = 15.
    const auto urgency = matchedPhrases(m_ownText, PhraseCategory::Urgency);
    if (!urgency.empty()) {
        fire(SignalKind::UrgencyWording, kUrgencyPoints + (urgency.size() > 1 ? kRepeatedUrgencyPoints : 0),
             m_writer.urgencyWording(urgency.front()));
    }
    const auto credential = matchedPhrases(m_ownText, PhraseCategory::Credential);
    if (!credential.empty()) {
        fire(SignalKind::CredentialRequest, kCredentialPoints,
             m_writer.credentialRequest(credential.front()));
    }
    const auto payment = matchedPhrases(m_ownText, PhraseCategory::Payment);
    if (!payment.empty()) {
        fire(SignalKind::PaymentRequest, kPaymentPoints, m_writer.paymentRequest(payment.front()));
    }
    // Every advance-fee phrase is counted, with no kMaxPhrasesPerCategory cap, because three are
    // needed to fire.
    std::vector<std::string_view> advanceFee;
    for (const std::string_view phrase : phrasesOf(PhraseCategory::AdvanceFee)) {
        if (findPhrase(m_ownText, phrase) != std::string_view::npos) {
            advanceFee.push_back(phrase);
        }
    }
    if (advanceFee.size() >= kAdvanceFeePhrases) {
        fire(SignalKind::AdvanceFeeStory, kAdvanceFeePoints, m_writer.advanceFeeStory(advanceFee.front()));
    }
    // Promotional wording is searched in the whole text, subject and quotes included; it only ever
    // adds a zero-point explanation line in run.
    m_promotional = matchedPhrases(m_lowerText, PhraseCategory::Promotional);
}

void MessageAnalysis::checkSenderDomain()
{
    if (m_senderDomain.empty()) {
        return;
    }
    // This comes before the return below, so it applies to verified and trusted senders too.
    if (hasInternationalLabel(m_senderDomain)) {
        fire(SignalKind::PunycodeDomain, kPunycodePoints, m_writer.punycodeDomain(m_senderDomain));
    }
    if (m_result.verified || m_trustedSender) {
        return;
    }
    m_lookalike = findLookalike(m_senderDomain, m_brands);
    if (m_lookalike) {
        fire(SignalKind::LookalikeDomain, kLookalikePoints,
             m_writer.lookalikeDomain(m_senderDomain, m_lookalike->brandDomain));
    }
}

void MessageAnalysis::checkBrand()
{
    if (m_result.verified || m_trustedSender) {
        return;
    }
    // A sender on any known brand's own domain may name other brands, so the search by wording and
    // links is skipped for it.
    const bool onAnyBrandDomain = std::any_of(m_brands.begin(), m_brands.end(), [&](const Brand &brand) {
        return isBrandDomain(brand, m_senderDomain);
    });
    // Reads the signals scanText fired; pressing widens what counts as speaking for a brand, as in
    // linkSpeaksAsBrand.
    const bool pressing = m_signals.count(SignalKind::UrgencyWording) > 0 ||
                          m_signals.count(SignalKind::CredentialRequest) > 0 ||
                          m_signals.count(SignalKind::PaymentRequest) > 0;
    // A lookalike sender domain settles the brand at once, without the wording search.
    const Brand *impersonated = m_lookalike ? &m_brands[m_lookalike->brandIndex] : nullptr;
    if (impersonated == nullptr && !onAnyBrandDomain) {
        for (const Brand &brand : m_brands) {
            // Brands are tried in m_brands order and the first that matches is reported.
            if (namesBrand(brand, m_lowerName) || subjectSpeaksAsBrand(brand, m_lowerSubject, pressing) ||
                speaksAsBrand(brand, m_ownText, pressing) || linkSpeaksAsBrand(brand, pressing)) {
                impersonated = &brand;
                break;
            }
        }
    }
    if (impersonated == nullptr) {
        return;
    }
    m_result.brandWarning = true;
    m_result.impersonatedBrand = impersonated->name;
    // Shows the brand's first listed domain, so every Brand here needs at least one domain.
    fire(SignalKind::BrandImpersonation, kBrandPoints,
         m_writer.brandImpersonation(impersonated->name, m_senderDomain, impersonated->domains.front()));
}

// A link that shows the brand's domain, or names the brand in a message pressing for action, but leads
// elsewhere. Links inside a quoted message do not count.
bool MessageAnalysis::linkSpeaksAsBrand(const Brand &brand, bool pressing) const
{
    for (const HtmlLink &link : m_ownLinks) {
        const std::string target = hostOfUrl(link.href);
        // A link that really leads to one of the brand's domains is honest, whatever its text
        // shows.
        if (target.empty() || isBrandDomain(brand, target)) {
            continue;
        }
        const std::string shown = shownDomainOf(link.visibleText);
        if ((!shown.empty() && isBrandDomain(brand, shown)) ||
            (pressing && namesBrand(brand, asciiLower(capped(link.visibleText, kMaxHeaderBytes))))) {
            return true;
        }
    }
    return false;
}

void MessageAnalysis::checkLinks()
{
    const std::string_view body = capped(m_input.body, kMaxBodyBytes);
    std::string ipHost;
    // All links count here, quoted ones included, unlike the brand check.
    const std::vector<HtmlLink> &links = m_links;
    for (const HtmlLink &link : links) {
        const std::string target = hostOfUrl(link.href);
        if (target.empty()) {
            continue;
        }
        if (ipHost.empty() && isIpAddressHost(target)) {
            ipHost = target;
        }
        // After one mismatch has fired, the remaining links are examined only for raw IP hosts.
        if (m_signals.count(SignalKind::LinkTextMismatch) > 0) {
            continue;
        }
        const std::string shown = shownDomainOf(link.visibleText);
        if (!shown.empty() && registrableDomain(shown) != registrableDomain(target)) {
            fire(SignalKind::LinkTextMismatch, kLinkMismatchPoints, m_writer.linkTextMismatch(shown, target));
        }
    }
    // Hosts of URLs written anywhere in the capped body, used for the learned tokens and as a
    // second source of raw IP hosts.
    const std::vector<std::string> hosts = urlHostsInText(body, kMaxUrls);
    // Link hosts are gathered only when learnedPoints will turn them into tokens.
    if (m_input.learned != nullptr) {
        for (const HtmlLink &link : links) {
            m_linkHosts.push_back(hostOfUrl(link.href));
        }
        m_linkHosts.insert(m_linkHosts.end(), hosts.begin(), hosts.end());
    }
    if (ipHost.empty()) {
        const auto ip = std::find_if(hosts.begin(), hosts.end(),
                                     [](const std::string &host) { return isIpAddressHost(host); });
        if (ip != hosts.end()) {
            ipHost = *ip;
        }
    }
    if (!ipHost.empty()) {
        fire(SignalKind::RawIpLink, kRawIpPoints, m_writer.rawIpLink(ipHost));
    }
}

void MessageAnalysis::checkAttachments()
{
    ScoredSignal signal{SignalKind::RiskyAttachment, 0, {}};
    for (const AttachmentInfo &attachment : m_input.attachments) {
        const AttachmentRisk risk = classifyAttachment(attachment);
        if (risk == AttachmentRisk::None) {
            continue;
        }
        const int points = risk == AttachmentRisk::Executable      ? kExecutablePoints
                           : risk == AttachmentRisk::MacroDocument ? kMacroPoints
                                                                   : kArchivePoints;
        // Points add up per risky attachment and are capped: an executable and a macro document
        // give min(35 + 25, 40) = 40.
        signal.points = std::min(signal.points + points, kMaxAttachmentPoints);
        if (signal.lines.size() < kMaxAttachmentLines) {
            signal.lines.push_back(m_writer.riskyAttachment(attachment.fileName, risk));
        }
    }
    // With nothing risky no entry is made, so RiskyAttachment never appears with 0 points.
    if (signal.points > 0) {
        m_signals.emplace(signal.kind, std::move(signal));
    }
}

void MessageAnalysis::checkReplyTo()
{
    const std::string replyDomain = domainOfAddress(capped(m_input.replyTo, kMaxHeaderBytes));
    if (replyDomain.empty() || m_senderDomain.empty()) {
        return;
    }
    // Registrable domains are compared, so a Reply-To on another subdomain of the sender's domain
    // is no mismatch.
    if (registrableDomain(replyDomain) != registrableDomain(m_senderDomain)) {
        fire(SignalKind::ReplyToMismatch, kReplyToPoints,
             m_writer.replyToMismatch(replyDomain, m_senderDomain));
    }
}

void MessageAnalysis::checkCommunity()
{
    if (m_input.communityReportCount > 0) {
        // Multiplied in long long so a huge report count cannot overflow before the cap: 2 reports
        // give 24, 3 or more give 36.
        const long long points = static_cast<long long>(m_input.communityReportCount) * kPointsPerReport;
        fire(SignalKind::CommunityReports, static_cast<int>(std::min<long long>(points, kMaxReportPoints)),
             m_writer.communityReports(m_input.communityReportCount));
    }
    // Each reputation is clamped to 0 to 100 first and the lower decides: 30 gives 10 points, 20
    // gives 20.
    const int reputation =
        std::min(clampScore(m_input.senderReputation), clampScore(m_input.domainReputation));
    if (reputation < 50) {
        fire(SignalKind::LowReputation, reputation < 25 ? 20 : 10, m_writer.lowReputation(reputation));
    }
}

// Spam points from what the learning filter learned of this user's marks (and confirmed scam reports),
// once it has learned enough of both kinds; 0 before.
double MessageAnalysis::learnedPoints()
{
    // Without a learned store nothing is classified, and m_linkHosts stayed empty in checkLinks.
    if (m_input.learned == nullptr) {
        return 0;
    }
    TokenSource source;
    source.subject = m_input.subject;
    source.senderEmail = m_input.senderEmail;
    source.senderName = m_input.senderName;
    source.visibleText = m_visible;
    source.linkHosts = &m_linkHosts;
    source.headers = &m_input.headers;
    source.attachments = &m_input.attachments;
    source.html = m_html;
    // spamRules must already hold this message's rule names, which is why run calls this after
    // spamRuleHits.
    source.spamRules = &m_result.spamRules;
    const std::vector<std::uint64_t> tokens = spamTokens(source);
    const LearnedVerdict verdict =
        classifyTokens(m_input.learned->countsOf(tokens), m_input.learned->totals());
    if (!verdict.ready) {
        return 0;
    }
    m_result.learnedProbability = verdict.probability;
    if (verdict.probability >= kLearnedSure) {
        // The learned signals carry no points of their own; their weight comes only through the
        // return value.
        fire(SignalKind::LearnedSpam, 0, m_writer.learnedSpam(verdict.ownShare >= 0.5));
    } else if (verdict.probability <= 1 - kLearnedSure) {
        fire(SignalKind::LearnedHam, 0, m_writer.learnedHam());
    }
    // Maps the probability linearly onto -60 to +60: 0.9 gives 0.4 * 2 * 60 = 48, 0.5 gives 0, 0
    // gives -60.
    return (verdict.probability - 0.5) * 2 * kLearnedPoints;
}

AnalysisResult MessageAnalysis::run()
{
    resolveVerification();
    scanText();
    checkSenderDomain();
    checkBrand();
    checkLinks();
    checkAttachments();
    checkReplyTo();
    checkCommunity();

    const bool knownSender = m_result.verified || m_trustedSender;
    long long content = 0;
    long long standing = 0;
    for (const auto &[kind, signal] : m_signals) {
        // Community reports and low reputation are standing points, kept apart so that a known
        // sender's halving touches only content.
        const bool fromStanding = kind == SignalKind::CommunityReports || kind == SignalKind::LowReputation;
        (fromStanding ? standing : content) += signal.points;
    }
    if (knownSender) {
        // Integer division rounds down: 45 content points become 22.
        content /= 2;
    }
    const int scam = clampScore(content + standing);
    m_result.scamScore = scam;
    m_result.riskLevel = riskLevelFor(scam, m_result.brandWarning);

    // Fired after the scam score is summed; it is left out of the scam signal count below and adds
    // only an explanation line.
    if (!m_promotional.empty()) {
        fire(SignalKind::PromotionalWording, 0, m_writer.promotionalWording(m_promotional.front()));
    }
    SpamEvidence evidence;
    evidence.subject = capped(m_input.subject, kMaxHeaderBytes);
    evidence.senderEmail = capped(m_input.senderEmail, kMaxHeaderBytes);
    evidence.senderName = capped(m_input.senderName, kMaxHeaderBytes);
    evidence.recipient = capped(m_input.recipient, kMaxHeaderBytes);
    evidence.body = capped(m_input.body, kMaxBodyBytes);
    evidence.lowerBody = m_lowerBody;
    evidence.visibleText = m_visible;
    evidence.lowerVisible = m_lowerText;
    evidence.html = m_html;
    evidence.headers = &m_input.headers;
    evidence.senderSeenBefore = m_input.senderSeenBefore;
    evidence.senderKeptCount = m_input.senderKeptCount;
    const std::vector<SpamRuleHit> hits = spamRuleHits(evidence);
    for (const SpamRuleHit &hit : hits) {
        m_result.spamRules.push_back(hit.name);
    }
    // Bulk mail from a verified company or a trusted domain was asked for: its points count half.
    const int rulePoints = spamPointsOf(hits);
    // learnedPoints runs here, after spamRules is filled. For a known sender with 80 rule points,
    // a learned 48 and a scam score of 50: 40 + 48 + 15.0 = 103 points.
    m_result.spamScore =
        spamScoreOfPoints((knownSender ? rulePoints / 2 : rulePoints) + learnedPoints() + scam * 3 / 10.0);

    const int reputation =
        std::min(clampScore(m_input.senderReputation), clampScore(m_input.domainReputation));
    // The ceiling is picked from the strongest thing known about the sender: Gold, then Blue, then
    // a trusted domain.
    const int ceiling = m_result.verificationLevel == VerificationLevel::Gold   ? 100
                        : m_result.verificationLevel == VerificationLevel::Blue ? 95
                        : m_trustedSender                                       ? 90
                                                                                : 80;
    // Reputation 90 for an unverified, untrusted sender with scam score 50: min(90, 80) - 40 = 40.
    m_result.trustScore = clampScore(std::min(reputation, ceiling) - scam * 4 / 5);

    int scamSignals = 0;
    for (const auto &[kind, signal] : m_signals) {
        // The zero-point promotional and learned signals are not scam evidence and add no
        // confidence.
        const bool spamOnly = kind == SignalKind::PromotionalWording || kind == SignalKind::LearnedSpam ||
                              kind == SignalKind::LearnedHam;
        scamSignals += spamOnly ? 0 : 1;
    }
    // A subject and body of only whitespace count as empty.
    const bool empty = trimAscii(m_input.subject).empty() && trimAscii(m_input.body).empty();
    // Three scam signals, a verified sender and 250 visible characters give 55 + 30 + 15 + 10 =
    // 110, capped at 99.
    m_result.confidenceScore =
        empty ? 30
              : std::min(99, 55 + 10 * std::min(scamSignals, 4) + (m_result.verified ? 15 : 0) +
                                 (m_visibleLength >= 200 ? 10 : 0));

    // The explanation lists the signal lines in SignalKind order, then the verified-sender line,
    // and the summary always comes last.
    for (const auto &[kind, signal] : m_signals) {
        m_result.signals.push_back(kind);
        m_result.explanation.insert(m_result.explanation.end(), signal.lines.begin(), signal.lines.end());
    }
    if (m_result.verified) {
        m_result.explanation.push_back(
            m_writer.verifiedSender(m_senderDomain, m_verifiedCompany, m_result.verificationLevel));
    }
    m_result.explanation.push_back(m_writer.summary(m_result.riskLevel, scam));
    return m_result;
}

} // namespace

RiskLevel riskLevelFor(int scamScore, bool brandWarning)
{
    RiskLevel level = RiskLevel::Low;
    if (scamScore >= 80) {
        level = RiskLevel::Critical;
    } else if (scamScore >= 60) {
        level = RiskLevel::High;
    } else if (scamScore >= 35) {
        level = RiskLevel::Medium;
    }
    // A brand warning lifts Low or Medium to High; High and Critical stay as they are.
    if (brandWarning && level < RiskLevel::High) {
        level = RiskLevel::High;
    }
    return level;
}

int spamScoreOfPoints(double points)
{
    // Between kSpamScaleLow and kSpamScaleHigh the points are the score itself.
    double score = points;
    if (points < kSpamScaleLow) {
        // Below, an exponential meets 10 at 10 points: -50 points give 10 * e^-1, about 3.7,
        // rounded to 4.
        score = kSpamScaleLow * std::exp((points - kSpamScaleLow) / kSpamScaleLowSpread);
    } else if (points > kSpamScaleHigh) {
        // Above, a curve rises from 60 toward 100: 125 points give 60 + 40 * (1 - e^(-65/220)),
        // about 70.2, rounded to 70.
        score = kSpamScaleHigh +
                (100 - kSpamScaleHigh) * (1 - std::exp(-(points - kSpamScaleHigh) / kSpamScaleHighSpread));
    }
    return clampScore(std::lround(score));
}

bool isFiledAsSpam(const AnalysisResult &result)
{
    // A score equal to kSpamFolderThreshold is filed as spam too.
    return result.spamScore >= kSpamFolderThreshold;
}

AnalysisResult analyzeMessage(const AnalysisInput &input)
{
    // A fresh MessageAnalysis per call means no state is carried from one message to the next.
    return MessageAnalysis(input).run();
}

} // namespace roruvidor::analysis
