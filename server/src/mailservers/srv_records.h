// DNS SRV records (RFC 2782) for the mail services of RFC 6186, read through the system resolver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace roruvidor::server {

struct SrvRecord
{
    int priority = 0;
    int weight = 0;
    int port = 0;
    std::string target; // without the final dot; "." (service not offered) stays "."
};

// The SRV records of a DNS answer (the whole message as res_query returns it); other record types are
// skipped, and a malformed or truncated message gives none.
std::vector<SrvRecord> parseSrvAnswer(const unsigned char *answer, int length);

// Lowest priority first; within a priority the heaviest weight first (one connection per sync does not
// need RFC 2782's random spread). Stable for equal records.
std::vector<SrvRecord> orderedSrvRecords(std::vector<SrvRecord> records);

// True when the records say the service is not offered: a single record with the target ".".
bool srvServiceRefused(const std::vector<SrvRecord> &records);

// Asks the system resolver for the SRV records of name (e.g. "_imaps._tcp.example.org"), with a short
// time-out and one retry; none when the name has none or the resolver fails.
std::vector<SrvRecord> lookupSrv(const std::string &name);

} // namespace roruvidor::server
