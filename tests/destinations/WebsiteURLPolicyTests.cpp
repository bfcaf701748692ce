#include "destinations/WebsiteURLPolicy.h"

#include "destinations/HostileURLs.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kestrin {
namespace {

using Error = WebsiteURLPolicy::ValidationError;
using Case = Error::Case;

std::optional<Case> failure(std::string_view text) {
    try {
        const WebURL url = validatedWebsiteURL(text);
        EXPECT_EQ(url.text, text);
        return std::nullopt;
    } catch (const Error& error) {
        return error.kind;
    }
}

TEST(AWebsiteURL, mayHaveAPathAQueryAFragmentAndAPort) {
    EXPECT_EQ(failure("https://example.com"), std::nullopt);
    EXPECT_EQ(failure("https://example.com:8443/a?b=[c]#d"), std::nullopt);
    EXPECT_EQ(validatedWebsiteURL("https://example.com:8443/a").port, 8443);
}

TEST(AWebsiteURL, mayHaveItsSchemeInCapitals) {
    EXPECT_EQ(failure("HTTPS://example.com"), std::nullopt);
    EXPECT_EQ(failure("Https://example.com"), std::nullopt);
}

TEST(AWebsiteURL, isIncompleteWithoutASchemeOrAHost) {
    for (const auto* text :
        {"", "example.com", "//example.com", "https:", "https://", "https:///path", "https:host", "https://user@",
            "https://:443", "https://exa mple.com", "https://exa%6Dple.com", "https://h:0", "https://h:65536",
            "https://a@b@c", "https://[fe80::1%25en0]", "mailto:a@example.com"}) {
        EXPECT_EQ(failure(text), Case::incomplete) << text;
    }
}

TEST(AWebsiteURL, isNotTrimmed) {
    EXPECT_EQ(failure(" https://example.com"), Case::incomplete);
    EXPECT_EQ(failure("https://example.com "), Case::incomplete);
    EXPECT_EQ(failure("https://example.com\n"), Case::incomplete);
}

TEST(AWebsiteURL, mustUseHTTPS) {
    for (const auto* text :
        {"http://example.com", "HTTP://example.com", "ftp://example.com", "httpss://example.com"}) {
        EXPECT_EQ(failure(text), Case::httpsRequired) << text;
    }
}

TEST(AWebsiteURL, isToldOfItsSchemeBeforeItsPrivateAddress) {
    EXPECT_EQ(failure("http://192.0.2.1"), Case::httpsRequired);
}

TEST(AWebsiteURL, isToldOfEachFailureInTheOrderOfTheCases) {
    EXPECT_EQ(failure("http://user@localhost"), Case::httpsRequired);
    EXPECT_EQ(failure("https://user@localhost"), Case::embeddedCredentials);
    EXPECT_EQ(failure("http://user@"), Case::incomplete);
}

TEST(AWebsiteURL, mustNotHaveAUserPartEvenWhenUserAndPasswordAreEmpty) {
    for (const auto* text : {"https://user@example.com", "https://user:secret@example.com", "https://@example.com",
             "https://:@example.com", "https://:secret@example.com"}) {
        EXPECT_EQ(failure(text), Case::embeddedCredentials) << text;
    }
}

TEST(AWebsiteURL, mustNotNameALocalHost) {
    for (const auto* text : {"https://localhost.", "https://Printer.LOCAL", "https://a.localhost",
             "https://localhost", "https://ｌｏｃａｌｈｏｓｔ", "https://loc\u00ADalhost:8443/"}) {
        EXPECT_EQ(failure(text), Case::privateDestination) << text;
    }
}

TEST(AWebsiteURL, mustNotNameAPrivateLocalOrReservedAddress) {
    for (const auto* text :
        {"https://169.254.1.1", "https://[::1]", "https://[fe90::1]", "https://[::ffff:10.0.0.1]",
            "https://192.0.2.1", "https://127.0.0.1:8443/a", "https://１２７.０.０.１", "https://127。0。0。1"}) {
        EXPECT_EQ(failure(text), Case::privateDestination) << text;
    }
}

TEST(AWebsiteURL, mayNameAPublicAddress) {
    for (const auto* text : {"https://[::ffff:8.8.8.8]", "https://192.0.1.1", "https://100.63.0.1",
             "https://100.128.0.1", "https://[2606:4700::1]:8443"}) {
        EXPECT_EQ(failure(text), std::nullopt) << text;
    }
    EXPECT_EQ(validatedWebsiteURL("https://[::ffff:8.8.8.8]").host, "::ffff:8.8.8.8");
}

TEST(AWebsiteURL, passesWithANumberThatOnlyResolutionTurnsIntoAnAddress) {
    EXPECT_EQ(failure("https://2130706433"), std::nullopt);
    EXPECT_EQ(failure("https://127.1"), std::nullopt);
    EXPECT_EQ(failure("https://0x7f.1"), std::nullopt);
}

TEST(AWebsiteURL, isNeverAcceptedWhereTheSplitterRefuses) {
    for (const auto& hostile : hostileURLs()) {
        if (!hostile.host) {
            EXPECT_EQ(failure(hostile.text), Case::incomplete) << hostile.text;
        }
    }
}

TEST(AWebsiteURLError, saysWhatIsWrong) {
    EXPECT_EQ(Error(Case::incomplete).message, "Every website needs a complete HTTPS URL.");
    EXPECT_EQ(Error(Case::httpsRequired).message, "Website URLs must use HTTPS.");
    EXPECT_EQ(Error(Case::embeddedCredentials).message, "Website URLs cannot contain embedded credentials.");
    EXPECT_EQ(
        Error(Case::privateDestination).message, "Private, local, and reserved network destinations are blocked.");
}

} // namespace
} // namespace kestrin
