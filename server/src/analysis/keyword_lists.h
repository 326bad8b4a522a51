// Phrases that mark pressure, requests for secrets or money, and bulk mail, in
// English and Chinese. Both languages are searched whatever the reader's language:
// an English reader can receive Chinese mail and the other way round.
#pragma once

#include <span>
#include <string_view>

namespace roruvidor::analysis {

enum class PhraseCategory
{
    Urgency,
    Credential,
    Payment,
    Promotional,
    Bulk,      // mailing to many: removal and opt-out notices
    Marketing, // selling
    Money,     // income, loans, sums
    AdvanceFee // the story of a large sum to be moved with the reader's help
};

// Lower-case phrases; an English phrase must start a word to match.
std::span<const std::string_view> phrasesOf(PhraseCategory category);

} // namespace roruvidor::analysis
