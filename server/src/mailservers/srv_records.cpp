/*
 * Asks the system resolver for SRV records and turns the raw DNS reply into SrvRecord values.
 * lookupSrv sends the query with its own resolver state and hands the reply to parseSrvAnswer.
 * Callers then use orderedSrvRecords to rank the result and srvServiceRefused to test it. Parsing
 * is all-or-nothing: one malformed record discards the whole answer.
 */
#include "mailservers/srv_records.h"

#include <algorithm>
#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>
#include <string_view>

namespace roruvidor::server {

std::vector<SrvRecord> parseSrvAnswer(const unsigned char *answer, int length)
{
    std::vector<SrvRecord> records;
    ns_msg message{};
    if (answer == nullptr || length <= 0 || ns_initparse(answer, length, &message) != 0)
        return records;
    // Only the answer section is read; authority and additional records are ignored.
    const int count = ns_msg_count(message, ns_s_an);
    for (int i = 0; i < count; ++i) {
        ns_rr record{};
        if (ns_parserr(&message, ns_s_an, i, &record) != 0)
            return {};
        // Records of other types or classes, such as a CNAME in the chain, are skipped, not
        // treated as errors.
        if (ns_rr_type(record) != ns_t_srv || ns_rr_class(record) != ns_c_in)
            continue;
        const unsigned char *data = ns_rr_rdata(record);
        // The fixed part is 6 bytes (priority, weight and port as big-endian 16-bit values), and a
        // target needs at least one more byte for the root label.
        if (ns_rr_rdlen(record) < 7)
            return {};
        SrvRecord srv;
        srv.priority = ns_get16(data);
        srv.weight = ns_get16(data + 2);
        srv.port = ns_get16(data + 4);
        char target[NS_MAXDNAME];
        // The target may be compressed against any earlier name of the message.
        if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 6, target, sizeof target) < 0)
            return {};
        std::string_view name(target);
        // This strips the final dot of "mail.example.org." but keeps a lone ".". An empty
        // expansion is also stored as ".", so srvServiceRefused sees the root either way.
        if (name.size() > 1 && name.back() == '.')
            name.remove_suffix(1);
        srv.target = name.empty() ? std::string_view(".") : name;
        records.push_back(std::move(srv));
    }
    return records;
}

std::vector<SrvRecord> orderedSrvRecords(std::vector<SrvRecord> records)
{
    std::stable_sort(records.begin(), records.end(), [](const SrvRecord &a, const SrvRecord &b) {
        if (a.priority != b.priority)
            return a.priority < b.priority;
        // Ties in priority go to the larger weight. stable_sort leaves records equal in both
        // fields in answer order.
        return a.weight > b.weight;
    });
    return records;
}

bool srvServiceRefused(const std::vector<SrvRecord> &records)
{
    return records.size() == 1 && records.front().target == ".";
}

std::vector<SrvRecord> lookupSrv(const std::string &name)
{
    // A per-call resolver state, closed right after the query, instead of the process-wide one.
    struct __res_state state
    {};
    if (res_ninit(&state) != 0)
        return {};
    state.retrans = 2; // seconds per try
    state.retry = 2;
    std::vector<unsigned char> answer(8192);
    const int length =
        res_nquery(&state, name.c_str(), ns_c_in, ns_t_srv, answer.data(), static_cast<int>(answer.size()));
    res_nclose(&state);
    if (length <= 0)
        return {};
    // res_nquery can report a length larger than the buffer for a truncated reply, so the length
    // is clamped to keep parsing inside the buffer.
    return parseSrvAnswer(answer.data(), std::min(length, static_cast<int>(answer.size())));
}

} // namespace roruvidor::server
