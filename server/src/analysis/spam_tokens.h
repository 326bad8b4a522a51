// The tokens the learning spam filter counts: words of the subject and of the text a reader sees (without a
// mailing list's footer), the sender's address, domain and name, a few headers (the list's List-Id, mailer,
// message id domain), the hosts that links lead to and the kinds of attachments. Each token is a 64-bit hash
// of a prefixed text ("subject:free", "url:example.com"), so the same word counts apart in the subject and in
// the body.
#pragma once

#include "analysis_types.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace roruvidor::analysis {

// What the tokens are taken from, prepared by the caller (the analyser has them already).
struct TokenSource
{
    std::string_view subject;
    std::string_view senderEmail;
    std::string_view senderName;
    std::string_view visibleText; // the body as a reader sees it (HTML reduced to text)
    const std::vector<std::string> *linkHosts = nullptr;
    const std::vector<HeaderField> *headers = nullptr;
    const std::vector<AttachmentInfo> *attachments = nullptr;
    const std::vector<std::string_view> *spamRules = nullptr; // the rules that fired, each a token
    bool html = false;
};

// Each distinct token once, sorted. Only the first 64 KiB of the text are read.
std::vector<std::uint64_t> spamTokens(const TokenSource &source);

// The tokens of a message given as the analyser's input (the HTML scanner reduces its body first, and the
// spam rules run on it without what depends on the mailbox).
std::vector<std::uint64_t> spamTokensOf(const AnalysisInput &input);

std::uint64_t tokenHash(std::string_view text);

} // namespace roruvidor::analysis
