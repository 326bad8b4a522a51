// Whether a message presents itself as a brand, as opposed to only talking about it.
#pragma once

#include "brand_catalog.h"

#include <string_view>

namespace roruvidor::analysis {

// True when the text presents itself as the brand: "Dear PayPal customer", "your Apple ID" (with
// pressing words), or a signature such as "The PayPal Team" near its end. ownText is lower-cased.
bool speaksAsBrand(const Brand &brand, std::string_view ownText, bool pressing);

// True when the (lower-cased) subject speaks for the brand: "Your Amazon order", "PayPal account
// notice", "支付宝账户通知", or "PayPal: …" with pressing words. Replies and forwards talk about a
// message, not as its sender.
bool subjectSpeaksAsBrand(const Brand &brand, std::string_view lowerSubject, bool pressing);

} // namespace roruvidor::analysis
