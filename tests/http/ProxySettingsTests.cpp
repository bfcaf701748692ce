#include "http/ProxySettings.h"

#include "http/support/EnvironmentVariable.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace kestrin {
namespace {

using test::EnvironmentVariable;

std::optional<ProxyServer> serverOf(const std::string& text) {
    return ProxySettings(text).proxyFor("site.test").value_or(std::nullopt);
}

/// The proxy's host, or a word of its own for a direct connection and for a problem.
std::string routeOf(const ProxySettings& settings, const std::string& host = "site.test") {
    const auto server = settings.proxyFor(host);
    if (!server) return "(unusable)";
    return server->has_value() ? (*server)->host : "(direct)";
}

TEST(ReadingProxySettings, knowsHostAndPortOfAnyUsualSpelling) {
    EXPECT_EQ(serverOf("proxy.test:3128"), (ProxyServer{"http://proxy.test:3128", "proxy.test", 3128}));
    EXPECT_EQ(serverOf("http://user:word@proxy.test:8080/"),
        (ProxyServer{"http://user:word@proxy.test:8080/", "proxy.test", 8080}));
    EXPECT_EQ(serverOf("http://proxy.test"), (ProxyServer{"http://proxy.test", "proxy.test", 1080}));
    EXPECT_EQ(serverOf("https://proxy.test"), (ProxyServer{"https://proxy.test", "proxy.test", 443}));
    EXPECT_EQ(serverOf("socks5h://[::1]:9050"), (ProxyServer{"socks5h://[::1]:9050", "::1", 9050}));
}

TEST(ReadingProxySettings, goesDirectWithoutAProxy) {
    EXPECT_EQ(routeOf(ProxySettings()), "(direct)");
    EXPECT_EQ(routeOf(ProxySettings("")), "(direct)");
}

TEST(ReadingProxySettings, callsAProxyThatMakesNoSenseAProblem) {
    for (const std::string text :
        {"ftp://proxy.test", "http://", "http://proxy.test:99999", "a b:1", "http://proxy:0"}) {
        EXPECT_EQ(routeOf(ProxySettings(text)), "(unusable)") << text;
    }
}

TEST(ReadingProxySettings, takesTheFirstVariableThatIsNotEmpty) {
    std::deque<EnvironmentVariable> cleared;
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        cleared.emplace_back(name, std::nullopt);
    }
    const EnvironmentVariable plain("http_proxy", "http://plain.test:1");
    EXPECT_EQ(routeOf(ProxySettings::fromEnvironment()), "(direct)");
    const EnvironmentVariable all("ALL_PROXY", "all.test:1");
    EXPECT_EQ(routeOf(ProxySettings::fromEnvironment()), "all.test");
    const EnvironmentVariable upper("HTTPS_PROXY", "upper.test:1");
    const EnvironmentVariable empty("https_proxy", "");
    EXPECT_EQ(routeOf(ProxySettings::fromEnvironment()), "upper.test");
    const EnvironmentVariable lower("https_proxy", "lower.test:1");
    const EnvironmentVariable exceptions("NO_PROXY", "direct.test");
    EXPECT_EQ(routeOf(ProxySettings::fromEnvironment()), "lower.test");
    EXPECT_EQ(routeOf(ProxySettings::fromEnvironment(), "direct.test"), "(direct)");
}

TEST(ReadingProxyExceptions, coverANameAndItsSubdomains) {
    const ProxyExceptions exceptions("first.test, .second.test third.test.");
    for (const char* host : {"first.test", "www.first.test", "FIRST.test", "first.test.", "second.test",
             "a.second.test", "third.test"}) {
        EXPECT_TRUE(exceptions.covers(host)) << host;
    }
    for (const char* host : {"notfirst.test", "first.test.example", "test", ""}) {
        EXPECT_FALSE(exceptions.covers(host)) << host;
    }
}

TEST(ReadingProxyExceptions, coverAddressesAndNetworks) {
    const ProxyExceptions exceptions("10.0.0.0/8,192.0.2.7,2001:db8::/33,[::1],8.8.8.8/40,9.9.9.0/x");
    for (const char* host : {"10.255.0.1", "192.0.2.7", "2001:db8:7fff::1", "::1", "0:0::1"}) {
        EXPECT_TRUE(exceptions.covers(host)) << host;
    }
    for (const char* host : {"11.0.0.1", "192.0.2.8", "2001:db8:8000::1", "::2", "8.8.8.8", "9.9.9.9"}) {
        EXPECT_FALSE(exceptions.covers(host)) << host;
    }
}

TEST(ReadingProxyExceptions, coverEverythingByAStarAlone) {
    EXPECT_TRUE(ProxyExceptions(" * ").covers("site.test"));
    EXPECT_FALSE(ProxyExceptions("*,other.test").covers("site.test"));
    EXPECT_FALSE(ProxyExceptions("").covers("site.test"));
}

} // namespace
} // namespace kestrin
