// Domain name handling for the analyser: extracting, comparing and decoding the
// domains of addresses and links. All functions accept any bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::analysis {

// Lower-cased domain of an address ("Name <a@Example.COM>" -> "example.com"),
// empty when the address has no domain.
std::string domainOfAddress(std::string_view address);

// Lower-cased host of an http(s) URL, without user info and port; empty for other
// schemes and for text that is no such URL. "http://paypal.com@evil.net/" -> "evil.net".
std::string hostOfUrl(std::string_view url);

// The part of a domain a registrant controls: the last two labels, or three under
// the usual second levels of country domains ("amazon.co.uk", "icbc.com.cn").
std::string registrableDomain(std::string_view domain);

bool isSameOrSubdomain(std::string_view domain, std::string_view parent);

// A host given as a number instead of a name: dotted IPv4, a bare or hexadecimal
// integer, or a bracketed IPv6 address.
bool isIpAddressHost(std::string_view host);

// True when a label is punycode ("xn--") or carries non-ASCII characters.
bool hasInternationalLabel(std::string_view domain);

// Decodes one punycode label body (without "xn--"); nothing for malformed input.
std::optional<std::u32string> decodePunycode(std::string_view encoded);

// The domain as it looks to a reader, reduced to plain ASCII letters: punycode and
// UTF-8 labels decoded, look-alike letters of other scripts folded to their Latin
// twins, and digits and letter pairs that pass for letters replaced (0->o, 1/i->l,
// 3->e, 4->a, 5->s, 7->t, 8->b, rn->m, vv->w). Characters with no twin become '*'.
std::string domainSkeleton(std::string_view domain);

} // namespace roruvidor::analysis
