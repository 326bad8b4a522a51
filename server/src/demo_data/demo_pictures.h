// The pictures of the demo newsletter, served by the server itself so that a client can show a remote
// picture on a machine without internet access.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

inline constexpr std::string_view demoDigestHeaderPicture = "digest-header.png";
inline constexpr std::string_view demoDigestChartPicture = "digest-chart.png";

// The PNG bytes of a demo picture; nothing for any other name.
std::optional<std::string_view> demoPicture(std::string_view name);

// Where a client finds the demo pictures on a server listening on host:port: the address to which a
// picture's name is appended, ending in "/". A loopback or wildcard listening address becomes
// "localhost", the name the development certificate carries.
std::string demoPictureBase(std::string_view host, int port);

} // namespace roruvidor::server
