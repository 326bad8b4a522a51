#pragma once

#include <QHostAddress>
#include <QString>

// Where a remote picture may be fetched from: only addresses on the public internet, never this machine,
// the local network or link-local services (a mail could otherwise make the client probe a router or a
// cloud metadata service with the user's network position).
namespace RemoteAddressRule {

// False for unspecified, loopback, link-local, private, shared (carrier-grade NAT), unique-local,
// site-local, multicast and broadcast addresses, also when written as IPv4-mapped IPv6.
bool isPublic(const QHostAddress &address);

// Whether every address the host name resolves to is public (a literal address is taken as it is);
// false when it does not resolve. Blocks while it resolves.
bool resolvesToPublicOnly(const QString &host);

} // namespace RemoteAddressRule
