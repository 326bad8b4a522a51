// Reading memory and threads from the texts of /proc/self/status and /proc/self/stat.
#include "admin/process_stats.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;

namespace {

TEST(ProcessStatus, ReadsResidentMemoryAndThreads)
{
    // RssAnon becomes heapBytes and RssFile plus RssShmem nonHeapBytes, each kB value times 1024:
    // 12000 kB gives 12000*1024 bytes, 8000+4 = 8004 kB gives 8004*1024; VmRSS feeds neither.
    const ProcessStats stats = parseProcessStatus("Name:\troruvidor-serv\n"
                                                  "VmRSS:\t   20480 kB\n"
                                                  "RssAnon:\t   12000 kB\n"
                                                  "RssFile:\t    8000 kB\n"
                                                  "RssShmem:\t      4 kB\n"
                                                  "Threads:\t17\n");
    EXPECT_EQ(stats.heapBytes, 12000 * 1024);
    EXPECT_EQ(stats.nonHeapBytes, 8004 * 1024);
    EXPECT_EQ(stats.threads, 17);
}

TEST(ProcessStatus, MissingLinesCountAsZero)
{
    // No memory or Threads lines, and the last line lacks a newline; all three values come back 0.
    const ProcessStats stats = parseProcessStatus("Name:\tx\nState:\tS (sleeping)");
    EXPECT_EQ(stats.heapBytes, 0);
    EXPECT_EQ(stats.nonHeapBytes, 0);
    EXPECT_EQ(stats.threads, 0);
}

struct StatCase
{
    const char *name;
    const char *text;
    std::optional<std::int64_t> threads;
};

class StatThreads : public ::testing::TestWithParam<StatCase>
{};

// Field 20 of /proc/self/stat holds the thread count; nullopt means it could not be read.
TEST_P(StatThreads, ReadsField20)
{
    EXPECT_EQ(parseStatThreadCount(GetParam().text), GetParam().threads);
}

// In Plain, 9 is field 20, and the oversized later field is never read; the second case ends the
// name at the last ')', so "a) b (c)" is one field and 33 is field 20; no name, fewer than 20
// fields or a non-numeric field 20 give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Texts, StatThreads,
    ::testing::Values(
        StatCase{"Plain",
                 "4242 (roruvidor-serv) S 1 4242 4242 0 -1 4194560 900 0 0 0 12 3 0 0 20 0 9 0 1234 "
                 "123456789 2048 18446744073709551615",
                 9},
        StatCase{"NameWithSpacesAndParentheses",
                 "7 (a) b (c)) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 33 0 99 1 1", 33},
        StatCase{"NoName", "4242 S 1 4242", std::nullopt},
        StatCase{"Truncated", "4242 (x) S 1 2 3", std::nullopt},
        StatCase{"NotANumber", "1 (x) S 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 many 0 1", std::nullopt}),
    [](const ::testing::TestParamInfo<StatCase> &info) { return info.param.name; });

} // namespace
