// What a mailing list adds to every message it passes on (its footer, a sponsor block, the "unsubscribe"
// paragraph) told apart from what was posted to it, so the learning filter weighs what the poster wrote:
// otherwise spam posted to a list the user reads carries the list's wanted-mail footer.
#pragma once

#include "analysis_types.h"

#include <string_view>
#include <vector>

namespace roruvidor::analysis {

// Whether the headers name a mailing list (List-Id, List-Post or List-Unsubscribe).
bool hasListHeaders(const std::vector<HeaderField> &headers);

// The text without the list's footer: for list mail, the text up to the first divider line ("-- ", a row
// of dashes, underscores, equals or tildes) in the last part of the text after which the list speaks
// ("unsubscribe", "listinfo", "mailing list"), or else without a short last paragraph that does. Other mail,
// and list mail without such a footer, is returned whole.
std::string_view postedText(std::string_view text, const std::vector<HeaderField> &headers);

} // namespace roruvidor::analysis
