#include "FeedReading.h"
#include "destinations/CustomProviderURLPolicy.h"
#include "destinations/URLSplitter.h"

#include <limits>
#include <vector>

namespace kestrin {
namespace {

using Words = std::vector<std::string>;

constexpr std::string_view operationalPage = R"({"page":{},"status":{"indicator":"none","description":"x"}})";

Words endpointsOf(std::string_view base, const std::string& adapterID, std::int64_t version = 1) {
    const auto url = splitURL(base);
    if (!url) return {"the base is no URL"};
    Words texts;
    for (const WebURL& endpoint : statusEndpoints(*url, adapterID, version))
        texts.push_back(endpoint.text);
    return texts;
}

TEST(ProviderAdapters, areFourInTheirFixedOrder) {
    const std::vector<ProviderAdapterIdentity> four = {
        {"statuspage-v2", 1}, {"betterstack-index", 1}, {"instatus-summary", 1}, {"slack-status-v2", 1}};
    EXPECT_EQ(supportedProviderAdapters(), four);
    for (const ProviderAdapterIdentity& adapter : four)
        EXPECT_TRUE(isSupportedProviderAdapter(adapter.id, adapter.version)) << adapter.id;
}

TEST(ProviderAdapters, ofAnotherVersionAreRefusedUnreadAndHaveNoEndpoints) {
    for (const ProviderAdapterIdentity& adapter : supportedProviderAdapters()) {
        for (const std::int64_t version : {std::int64_t{2}, std::int64_t{0}, std::int64_t{-1},
                 std::int64_t{4294967297}, std::numeric_limits<std::int64_t>::max()}) {
            EXPECT_FALSE(isSupportedProviderAdapter(adapter.id, version));
            EXPECT_EQ(endpointsOf("https://slack-status.com/", adapter.id, version), Words{});
            for (const std::string_view data : {operationalPage, std::string_view("no JSON")}) {
                try {
                    static_cast<void>(parseProviderStatus(data, adapter.id, version));
                    ADD_FAILURE() << adapter.id << " of version " << version << " was read";
                } catch (const ProviderAdapterParseError& refusal) {
                    EXPECT_EQ(refusal.kind, ProviderAdapterParseError::Kind::unrecognized);
                }
            }
        }
    }
}

TEST(ProviderAdapters, haveAnExactIdentifier) {
    for (const char* id : {"", "statuspage", "Statuspage-v2", "statuspage-v2 ", "statuspage-v22", "statuspage-v"}) {
        EXPECT_FALSE(isSupportedProviderAdapter(id, 1)) << id;
        EXPECT_EQ(refusalOf(id, operationalPage), ProviderAdapterParseError::Kind::unrecognized) << id;
        EXPECT_EQ(endpointsOf("https://status.example.com/", id), Words{}) << id;
    }
    const std::string withNUL("statuspage-v2\0x", 15);
    EXPECT_FALSE(isSupportedProviderAdapter(withNUL, 1));
}

TEST(ProviderAdapters, areNamedForTheUser) {
    EXPECT_EQ(platformName({"statuspage-v2", 1}), "Atlassian Statuspage");
    EXPECT_EQ(platformName({"betterstack-index", 1}), "Better Stack");
    EXPECT_EQ(platformName({"instatus-summary", 1}), "Instatus");
    EXPECT_EQ(platformName({"slack-status-v2", 1}), "Slack Status API");
    EXPECT_EQ(platformName({"statuspage", 1}), "Unsupported status platform");
}

TEST(ProviderAdapters, ofAKnownNameAndVersionTwoAreAnUnsupportedPlatform) {
    EXPECT_EQ(platformName({"statuspage-v2", 2}), "Unsupported status platform");
    EXPECT_EQ(platformName({"slack-status-v2", 2}), "Unsupported status platform");
}

TEST(ProviderAdapters, saySomethingPlainOfEachRefusal) {
    const ProviderAdapterParseError unrecognized(ProviderAdapterParseError::Kind::unrecognized);
    const ProviderAdapterParseError malformed(ProviderAdapterParseError::Kind::malformed);
    EXPECT_EQ(unrecognized.message, "The response is not the expected status feed.");
    EXPECT_EQ(malformed.message, "The response is not a readable status feed.");
}

TEST(StatusEndpoints, standInTheOrderTheyAreTried) {
    EXPECT_EQ(endpointsOf("https://status.example.com/", "statuspage-v2"),
        (Words{"https://status.example.com/api/v2/status.json", "https://status.example.com/api/v2/summary.json"}));
    EXPECT_EQ(endpointsOf("https://status.example.com/", "betterstack-index"),
        Words{"https://status.example.com/index.json"});
    EXPECT_EQ(endpointsOf("https://status.example.com/", "instatus-summary"),
        Words{"https://status.example.com/summary.json"});
    EXPECT_EQ(endpointsOf("https://slack-status.com/", "slack-status-v2"),
        Words{"https://slack-status.com/api/v2.0.0/current"});
}

TEST(StatusEndpoints, takeNothingOfTheBaseButItsHost) {
    EXPECT_EQ(endpointsOf("http://user:pass@.Status.EXAMPLE.com..:8443/some/page/?q=1#top", "instatus-summary"),
        Words{"https://status.example.com/summary.json"});
    const auto endpoints =
        statusEndpoints(*splitURL("http://u:p@status.example.com:81/x?y#z"), "betterstack-index", 1);
    ASSERT_EQ(endpoints.size(), 1U);
    EXPECT_EQ(endpoints[0], splitURL("https://status.example.com/index.json"));
}

TEST(StatusEndpoints, leaveALiteralAddressAsItIs) {
    EXPECT_EQ(endpointsOf("https://8.8.8.8/x", "betterstack-index"), Words{"https://8.8.8.8/index.json"});
    EXPECT_EQ(endpointsOf("https://[2606:4700::ABCD]:444/x", "betterstack-index"),
        Words{"https://[2606:4700::ABCD]/index.json"});
}

TEST(StatusEndpoints, areNoneForAURLWithoutAHost) {
    WebURL url;
    url.text = "https:///x";
    url.scheme = "https";
    url.path = "/x";
    for (const char* host : {"", ".", "...", "no host", "a/b", "a@b", "a:b", "%41"}) {
        url.host = host;
        EXPECT_TRUE(statusEndpoints(url, "statuspage-v2", 1).empty()) << host;
    }
}

TEST(StatusEndpoints, ofSlackAreOnItsOwnHostAlone) {
    EXPECT_EQ(endpointsOf("https://SLACK-status.com./", "slack-status-v2"),
        Words{"https://slack-status.com/api/v2.0.0/current"});
    for (const char* base : {"https://slack.com/", "https://status.slack.com/", "https://www.slack-status.com/",
             "https://slack-status.com.example.com/", "https://xslack-status.com/", "https://8.8.8.8/"})
        EXPECT_EQ(endpointsOf(base, "slack-status-v2"), Words{}) << base;
    EXPECT_EQ(endpointsOf("https://slack-status.com/", "instatus-summary"),
        Words{"https://slack-status.com/summary.json"});
}

TEST(StatusEndpoints, arePublicDestinationsOfTheirOwn) {
    for (const ProviderAdapterIdentity& adapter : supportedProviderAdapters())
        for (const std::string& endpoint : endpointsOf("https://slack-status.com/", adapter.id))
            EXPECT_EQ(validatedCustomProviderURL(endpoint).text, endpoint);
}

} // namespace
} // namespace kestrin
