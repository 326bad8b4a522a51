// Telling the sender's own words from the message a reply or forward quotes, so that what the quoted
// message says is not held against the one who quotes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace roruvidor::analysis {

// "Re: …", "Fwd: …", "[list] Re: …", "回复：…" (subject lower-cased).
bool isReplyOrForwardSubject(std::string_view lowerSubject);

// Where a reply or forward heading ("-----Original Message-----", "---------- Forwarded message",
// "<blockquote", a line ending in "wrote:") starts the quoted message in lower-cased text, or npos.
std::size_t quoteStart(std::string_view lowerText);

// The words the sender wrote: the text before any quoted message, without lines quoted with '>'.
std::string ownWords(std::string_view lowerText);

} // namespace roruvidor::analysis
