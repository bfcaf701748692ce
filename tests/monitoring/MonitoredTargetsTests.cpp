#include "monitoring/MonitorHarness.h"
#include "monitoring/MonitoredTargets.h"

namespace kestrin {
namespace {

using Words = std::vector<std::string>;

CustomProviderDefinition addedService(const std::string& id, bool enabled = true) {
    return {.id = id,
        .name = "Added " + id,
        .statusPageURL = "https://status.example.com/",
        .adapter = "statuspage-v2",
        .adapterVersion = 1,
        .enabled = enabled};
}

/// What is described, and all it is described from.
struct Described {
    Described() { configuration.providerStatus.providerIDs.clear(); }

    SiteConfiguration configuration;
    CustomProviderConfiguration added;
    bool addedAreReadable = true;
    FakeServices directory;
    std::vector<SiteSnapshot> sites;
    std::vector<ProviderSnapshot> services;

    [[nodiscard]] TargetDescription describe() const {
        return describeTargets({.configuration = configuration,
            .added = added,
            .addedAreReadable = addedAreReadable,
            .directory = directory,
            .sites = sites,
            .services = services});
    }

    /// "website a", "service openai (not eligible)" ...
    [[nodiscard]] Words names() const {
        Words names;
        for (const NotificationTargetContext& context : describe().contexts)
            names.push_back((context.key.kind == NotificationTargetKind::website ? "website " : "service ") +
                            context.key.id + (context.isEligible ? "" : " (not eligible)"));
        return names;
    }
};

TEST(MonitoredWebsites, areTheEnabledOnesWithAPublicHTTPSURLInTheirOrder) {
    SiteConfiguration configuration = configurationOf({"c", "a", "b", "d"});
    configuration.sites[1].enabled = false;
    configuration.sites[2].url = "ftp://b.example.com/";
    EXPECT_EQ(idsOf(monitoredSites(configuration)), (Words{"c", "d"}));
}

TEST(MonitoredWebsites, areJudgedByThePublicHTTPSPolicy) {
    const auto isFit = [](const char* url) {
        SiteDefinition site = siteNamed("a");
        site.url = url;
        return isMonitorable(site);
    };
    EXPECT_TRUE(isFit("https://example.com/"));
    EXPECT_TRUE(isFit("https://example.com:8443/path?query#part"));
    EXPECT_FALSE(isFit("http://example.com/"));
    EXPECT_FALSE(isFit("https://user:secret@example.com/"));
    EXPECT_FALSE(isFit("https://printer.local/"));
    EXPECT_FALSE(isFit("https://10.0.0.1/"));
    EXPECT_FALSE(isFit("https://[::1]/"));
    EXPECT_FALSE(isFit("example.com"));
    EXPECT_FALSE(isFit(""));
}

TEST(ConfigurationIssue, isAbsentWhenEveryEnabledWebsiteIsFit) {
    SiteConfiguration configuration = configurationOf({"a", "b"});
    configuration.sites[1].url = "";
    configuration.sites[1].enabled = false;
    EXPECT_EQ(configurationIssueOf(configuration), std::nullopt);
    EXPECT_EQ(configurationIssueOf(configurationOf({})), std::nullopt);
}

TEST(MonitoredServices, areNoneWhileServicesAreOff) {
    const FakeServices directory;
    const ProviderStatusConfiguration off = {.enabled = false, .providerIDs = {"openai"}};
    CustomProviderConfiguration added;
    added.providers = {addedService("provider-1")};
    EXPECT_TRUE(monitoredServiceIDs(directory, off, added).empty());
}

TEST(MonitoredServices, areTheIncludedOnesSelectedAndTheAddedOnesEnabled) {
    const FakeServices directory;
    const ProviderStatusConfiguration on = {.enabled = true, .providerIDs = {"claude", "nobody-knows"}};
    CustomProviderConfiguration added;
    added.providers = {addedService("provider-1"), addedService("provider-2", false)};
    EXPECT_EQ(monitoredServiceIDs(directory, on, added), (std::set<std::string>{"claude", "provider-1"}));
}

TEST(DescribingTargets, namesEveryWebsiteThenIncludedThenAddedServices) {
    Described described;
    described.configuration = configurationOf({"b", "a"});
    described.configuration.sites[1].enabled = false;
    described.configuration.providerStatus = {.enabled = true, .providerIDs = {"claude", "openai"}};
    described.added.providers = {addedService("provider-2", false), addedService("provider-1")};
    EXPECT_EQ(described.names(), (Words{"website b", "website a (not eligible)", "service openai", "service claude",
                                     "service provider-2 (not eligible)", "service provider-1"}));
    EXPECT_EQ(described.describe().contexts[0].displayName, "Site b");
    EXPECT_EQ(described.describe().contexts[2].displayName, "OpenAI");
    EXPECT_EQ(described.describe().contexts[5].displayName, "Added provider-1");
}

TEST(DescribingTargets, givesTwoWebsitesWithOneIDOneContextThatOfTheFirst) {
    Described described;
    described.configuration = configurationOf({"a", "b", "a"});
    described.configuration.sites[2].name = "Another";
    described.configuration.providerStatus.providerIDs.clear();
    EXPECT_EQ(described.names(), (Words{"website a", "website b"}));
    EXPECT_EQ(described.describe().contexts[0].displayName, "Site a");
}

TEST(DescribingTargets, leavesOutIncludedServicesThatAreNotSelected) {
    Described described;
    described.configuration.providerStatus = {.enabled = true, .providerIDs = {"claude"}};
    EXPECT_EQ(described.names(), (Words{"service claude"}));
}

TEST(DescribingTargets, keepsSelectedServicesWithoutEligibilityWhileServicesAreOff) {
    Described described;
    described.configuration.providerStatus = {.enabled = false, .providerIDs = {"openai"}};
    described.added.providers = {addedService("provider-1")};
    EXPECT_EQ(described.names(), (Words{"service openai (not eligible)", "service provider-1 (not eligible)"}));
}

TEST(DescribingTargets, makesAnEnabledWebsiteWithAnUnfitURLNotEligible) {
    Described described;
    described.configuration.sites = {siteNamed("a")};
    described.configuration.sites[0].url = "https://localhost/";
    EXPECT_EQ(described.names(), (Words{"website a (not eligible)"}));
}

TEST(DescribingTargets, givesTheLatestOutcomeAndNoneWithoutSnapshotOrRecords) {
    Described described;
    described.configuration = configurationOf({"a", "b", "c"});
    described.configuration.providerStatus = {.enabled = true, .providerIDs = {"openai", "claude"}};
    SiteSnapshot checked = {.site = siteNamed("a"), .history = {}, .historyRevision = std::nullopt};
    checked.history.append(checkOf("a", true));
    checked.history.append(checkOf("a", false));
    const SiteSnapshot unchecked = {.site = siteNamed("b"), .history = {}, .historyRevision = std::nullopt};
    described.sites = {checked, unchecked};
    ProviderSnapshot service;
    service.provider = described.directory.included[1];
    service.history.append(serviceCheckOf("claude", ProviderState::maintenance));
    described.services = {service};

    const auto contexts = described.describe().contexts;
    ASSERT_EQ(contexts.size(), 5U);
    EXPECT_EQ(contexts[0].currentOutcome, NotificationObservationOutcome(WebsiteOutcome{false}));
    EXPECT_EQ(contexts[1].currentOutcome, std::nullopt);
    EXPECT_EQ(contexts[2].currentOutcome, std::nullopt);
    EXPECT_EQ(contexts[3].currentOutcome, std::nullopt);
    EXPECT_EQ(
        contexts[4].currentOutcome, NotificationObservationOutcome(ProviderOutcome{ProviderState::maintenance}));
}

TEST(DescribingTargets, canBeReliedOnWhenEverythingWasRead) {
    Described described;
    described.added.providers = {addedService("provider-1")};
    EXPECT_EQ(described.describe().policy,
        (NotificationTargetPolicy{.hasValidConfiguration = true, .targetsAreReadable = true}));
}

TEST(DescribingTargets, cannotBeReliedOnWhenTheAddedServicesCouldNotBeRead) {
    Described described;
    described.addedAreReadable = false;
    EXPECT_EQ(described.describe().policy,
        (NotificationTargetPolicy{.hasValidConfiguration = true, .targetsAreReadable = false}));
}

TEST(DescribingTargets, leavesOutAnAddedServiceThatCannotBeBuiltAndCannotBeReliedOn) {
    Described described;
    described.added.providers = {addedService("provider-1"), addedService("provider-2")};
    described.added.providers[0].adapter = "unknown";
    EXPECT_EQ(described.names(), (Words{"service provider-2 (not eligible)"}));
    EXPECT_FALSE(described.describe().policy.targetsAreReadable);
}

class NotificationInputsOfTheModel : public MonitorTest {};

TEST_F(NotificationInputsOfTheModel, areEmptyWithoutAConfiguration) {
    create();
    const NotificationInputs inputs = model->notificationInputs();
    EXPECT_TRUE(inputs.contexts.empty());
    EXPECT_EQ(inputs.policy, NotificationTargetPolicy());
    ASSERT_TRUE(inputs.lease);
    EXPECT_TRUE(inputs.lease->isValid());
}

TEST_F(NotificationInputsOfTheModel, areOfNoValidConfigurationOnAFirstRun) {
    load();
    const NotificationInputs inputs = model->notificationInputs();
    EXPECT_FALSE(inputs.policy.hasValidConfiguration);
    EXPECT_TRUE(inputs.policy.targetsAreReadable);
    ASSERT_EQ(inputs.contexts.size(), 2U) << "the default selection of services";
    EXPECT_FALSE(inputs.contexts[0].isEligible);
}

TEST_F(NotificationInputsOfTheModel, cannotBeReliedOnWhileAnIssueWithAddedServicesStands) {
    customProviders->loadFailure = "The file is damaged.";
    load(configurationOf({"a"}));
    EXPECT_TRUE(model->notificationInputs().policy.hasValidConfiguration);
    EXPECT_FALSE(model->notificationInputs().policy.targetsAreReadable);
    customProviders->loadFailure.reset();
    model->reload();
    settle();
    EXPECT_TRUE(model->notificationInputs().policy.targetsAreReadable);
}

} // namespace
} // namespace kestrin
