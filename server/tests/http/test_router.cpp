// Route matching on raw segments: literals beat placeholders, values are decoded after splitting, and
// malformed paths match nothing.
#include "http/router.h"

#include <gtest/gtest.h>

using namespace roruvidor::server;

namespace {

// "/mail/{id}" is added before "/mail/inbox", so the literal winning in the first case does not
// come from the order in which routes were added.
Router sampleRouter()
{
    Router router;
    router.add({HttpMethod::Get, "/mail/{id}", Access::User, {}, {}});
    router.add({HttpMethod::Get, "/mail/inbox", Access::User, {}, {}});
    router.add({HttpMethod::Post, "/mail/{id}/read", Access::User, "MAIL_READ", {}});
    router.add({HttpMethod::Get, "/reputation/senders/{address}", Access::User, {}, {}});
    return router;
}

// pattern is checked only for a Found outcome; a null paramName skips the parameter check.
struct MatchCase
{
    const char *name;
    HttpMethod method;
    const char *path;
    RouteMatch::Outcome outcome;
    const char *pattern;   // expected route, when found
    const char *paramName; // a parameter to check, or nullptr
    const char *paramValue;
};

class RouterMatch : public ::testing::TestWithParam<MatchCase>
{};

TEST_P(RouterMatch, Matches)
{
    const Router router = sampleRouter();
    const MatchCase &c = GetParam();
    const RouteMatch match = router.match(c.method, c.path);
    ASSERT_EQ(match.outcome, c.outcome);
    // Only a Found match is checked further.
    if (c.outcome != RouteMatch::Outcome::Found)
        return;
    EXPECT_EQ(match.route->pattern, c.pattern);
    if (c.paramName) {
        EXPECT_EQ(match.params.at(c.paramName), c.paramValue);
    }
}

// Decoding follows splitting: "%40" gives "@", and "..%2F..%2Fetc" stays one segment with the
// value "../../etc", while a raw "/" as in "/mail/1/2/3" makes four segments that no route has.
// DELETE on "/mail/42" hits a path that only has GET, giving MethodNotAllowed. A bad escape, an
// encoded NUL, an empty segment and a trailing slash all give NotFound.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouterMatch,
    ::testing::Values(MatchCase{"literal_beats_placeholder", HttpMethod::Get, "/mail/inbox",
                                RouteMatch::Outcome::Found, "/mail/inbox", nullptr, nullptr},
                      MatchCase{"placeholder", HttpMethod::Get, "/mail/42", RouteMatch::Outcome::Found,
                                "/mail/{id}", "id", "42"},
                      MatchCase{"encoded_value_decoded", HttpMethod::Get, "/reputation/senders/a%40b.com",
                                RouteMatch::Outcome::Found, "/reputation/senders/{address}", "address",
                                "a@b.com"},
                      MatchCase{"encoded_slash_stays_one_segment", HttpMethod::Get, "/mail/..%2F..%2Fetc",
                                RouteMatch::Outcome::Found, "/mail/{id}", "id", "../../etc"},
                      MatchCase{"raw_slash_is_more_segments", HttpMethod::Get, "/mail/1/2/3",
                                RouteMatch::Outcome::NotFound, "", nullptr, nullptr},
                      MatchCase{"wrong_method", HttpMethod::Delete, "/mail/42",
                                RouteMatch::Outcome::MethodNotAllowed, "", nullptr, nullptr},
                      MatchCase{"malformed_escape", HttpMethod::Get, "/mail/%zz",
                                RouteMatch::Outcome::NotFound, "", nullptr, nullptr},
                      MatchCase{"encoded_nul_refused", HttpMethod::Get, "/mail/a%00b",
                                RouteMatch::Outcome::NotFound, "", nullptr, nullptr},
                      MatchCase{"empty_segment", HttpMethod::Get, "/mail//read",
                                RouteMatch::Outcome::NotFound, "", nullptr, nullptr},
                      MatchCase{"trailing_slash", HttpMethod::Get, "/mail/inbox/",
                                RouteMatch::Outcome::NotFound, "", nullptr, nullptr}),
    [](const ::testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

// A pattern that differs only in the placeholder's name counts as the same route for the same
// method and throws logic_error; the same pattern with another method is accepted.
TEST(Router, RefusesTheSameRouteTwice)
{
    Router router = sampleRouter();
    EXPECT_THROW(router.add({HttpMethod::Get, "/mail/{other}", Access::User, {}, {}}), std::logic_error);
    EXPECT_NO_THROW(router.add({HttpMethod::Delete, "/mail/{id}", Access::User, "MAIL_DELETE", {}}));
}

} // namespace
