/*
 * isPublic decides whether one address is on the public internet by testing it against fixed lists
 * of special-use IPv4 and IPv6 subnets. resolvesToPublicOnly applies that test to a literal
 * address, or to every address a host name resolves to.
 */
#include "remote_address_rule.h"

#include <QHostInfo>
#include <initializer_list>
#include <utility>

namespace RemoteAddressRule {

namespace {

// Each network string is parsed into a QHostAddress again on every call; the lists are short.
bool inAny(const QHostAddress &address, std::initializer_list<std::pair<const char *, int>> subnets)
{
    for (const auto &[network, prefix] : subnets) {
        if (address.isInSubnet(QHostAddress(QString::fromLatin1(network)), prefix))
            return true;
    }
    return false;
}

} // namespace

bool isPublic(const QHostAddress &address)
{
    if (address.isNull())
        return false;
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped) {
        const QHostAddress v4(ipv4);
        return !inAny(v4, {{"0.0.0.0", 8},
                           {"10.0.0.0", 8},
                           {"100.64.0.0", 10},
                           {"127.0.0.0", 8},
                           {"169.254.0.0", 16},
                           {"172.16.0.0", 12},
                           {"192.0.0.0", 24},
                           {"192.168.0.0", 16},
                           {"198.18.0.0", 15},
                           {"224.0.0.0", 4},
                           {"240.0.0.0", 4}});
    }
    return !inAny(address, {{"::", 128},
                            {"::1", 128},
                            {"fe80::", 10},
                            {"fec0::", 10},
                            {"fc00::", 7},
                            {"ff00::", 8},
                            {"64:ff9b:1::", 48}});
}

bool resolvesToPublicOnly(const QString &host)
{
    // A string that parses as an address is judged directly, with no DNS lookup.
    const QHostAddress literal(host);
    if (!literal.isNull())
        return isPublic(literal);
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
        return false;
    // One non-public result refuses the whole name, so a host with one public and one private
    // address is not reached.
    for (const QHostAddress &address : info.addresses()) {
        if (!isPublic(address))
            return false;
    }
    return true;
}

} // namespace RemoteAddressRule
