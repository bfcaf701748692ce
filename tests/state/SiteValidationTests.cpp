#include "state/SiteValidation.h"

#include "state/StateErrors.h"
#include "state/ThrownMessage.h"

#include <gtest/gtest.h>

using namespace kestrin;

namespace {

std::string verdict(const SiteDefinition& site) {
    return thrownMessage<StateValidationError>([&] { validateSiteDefinition(site); });
}

std::string urlVerdict(const std::string& url) {
    return verdict({.id = "a", .name = "A", .url = url});
}

constexpr const char* incomplete =
    "Every imported website needs a complete HTTP(S) URL without embedded credentials.";
constexpr const char* blocked = "Private, local, and reserved imported website destinations are blocked.";

} // namespace

TEST(ANewSiteIdentifier, hasLowerCaseLettersDigitsHyphensAndUnderscores) {
    for (const char* id : {"a", "0", "site-1", "a_b-c", "9-"})
        EXPECT_NO_THROW(validateNewSiteID(id)) << id;
    for (const char* id : {"A", "-a", "_a", "a b", "a.b", "ä", "site-1\n", "a:b", " a"})
        EXPECT_EQ(thrownMessage<StateValidationError>([&] { validateNewSiteID(id); }),
            "Site IDs may use lowercase letters, numbers, hyphens, and underscores.")
            << id;
    for (const std::string& id : {std::string(), std::string(".."), std::string("a/b"), std::string("a\0", 2)})
        EXPECT_EQ(thrownMessage<StateValidationError>([&] { validateNewSiteID(id); }),
            "Unsafe website identifier was refused.");
}

TEST(AWebsite, needsASafeIdentifier) {
    EXPECT_EQ(verdict({.id = "a/b", .name = "", .url = ""}), "Unsafe website identifier was refused.");
    EXPECT_EQ(verdict({.id = "Old ID", .name = "A", .url = "https://a.example"}), "no error");
}

TEST(AWebsite, needsAName) {
    for (const char* name : {"", " ", "\t\r\n", "\u00A0\u2003\u2028"})
        EXPECT_EQ(verdict({.id = "a", .name = name, .url = ""}), "Every imported website needs a display name.");
}

TEST(AWebsite, needsACompleteURLWithoutCredentials) {
    for (const char* url : {"https://a.example", "http://a.example", "HTTPS://A.example:8080/x?y#z",
             " \n https://a.example \t", "https://8.8.8.8/", "https://[2606:4700::1111]/", "https://a"})
        EXPECT_EQ(urlVerdict(url), "no error") << url;
    for (const char* url :
        {"", "a.example", "//a.example", "https:", "https://", "https:///x", "https:a.example", "ftp://a.example",
            "file:///etc/passwd", "https://user@a.example", "https://user:password@a.example", "https://@a.example",
            "https://:@a.example", "https://a.example:0", "https://a.example:65536", "https://a b.example"})
        EXPECT_EQ(urlVerdict(url), incomplete) << url;
}

TEST(AWebsite, isNeitherLocalNorPrivateOnEitherScheme) {
    for (const std::string scheme : {"http", "https"})
        for (const char* host :
            {"localhost", "LOCALHOST", "x.localhost", "printer.local", "printer.local.", "127.0.0.1", "10.0.0.1",
                "192.168.1.1", "169.254.1.1", "0.0.0.0", "[::1]", "[fe80::1]", "[fd00::1]", "[::ffff:10.0.0.1]"})
            EXPECT_EQ(urlVerdict(scheme + "://" + host + "/"), blocked) << scheme << " " << host;
}

TEST(TheSupportedIntervals, areFive) {
    EXPECT_EQ(supportedIntervalSeconds, (std::array<std::int64_t, 5>{300, 600, 900, 1800, 3600}));
}
