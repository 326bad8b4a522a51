// Which attachment types can harm the reader when opened.
#pragma once

#include "analysis_types.h"

namespace roruvidor::analysis {

// Ordered by harm: a larger value is worse.
enum class AttachmentRisk
{
    None,
    Archive,
    MacroDocument,
    Executable
};

// Decided by the last extension of the file name (trailing dots and spaces, a
// Windows trick, are ignored) and by the declared media type; the worse of the two wins.
AttachmentRisk classifyAttachment(const AttachmentInfo &attachment);

} // namespace roruvidor::analysis
