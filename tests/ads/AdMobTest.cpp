// The AdMob wrapper: showing, closing and re-requesting the interstitial, the failure limit,
// and the extras of every request, against the scripted ad network.
#include <gtest/gtest.h>

#include "ads/AdMob.h"
#include "ads/AdsFixture.h"

using sdk::Network;
using test::AdsTest;
using Lines = std::vector<std::string>;

namespace {

TEST_F(AdsTest, TheFirstShowRightAfterTheRequestIsNotReady) {
    AdMob a;
    a.RequestInterstitial("unit-1");
    mark();
    EXPECT_FALSE(a.ShowInterstitial());
    EXPECT_EQ(since(), (Lines{"Interstitial is not ready yet."}));
}

TEST_F(AdsTest, AShowWhileOnScreenIsRefusedAndACloseReRequestsTheSameUnit) {
    AdMob a;
    a.RequestInterstitial("unit-1");
    wait(1.5);
    mark();
    ASSERT_TRUE(a.ShowInterstitial());
    EXPECT_TRUE(world.suspended());
    EXPECT_FALSE(a.ShowInterstitial());
    wait(3.5);
    EXPECT_EQ(since(), (Lines{"Interstitial already showed", "HandleInterstitialOpened event received",
                              "HandleInterstitialClosing event received", "HandleInterstitialClosed event received"}));
    EXPECT_FALSE(world.suspended());
    EXPECT_FALSE(a.interstitialShowed);
    ASSERT_EQ(requests(Network::AdMob, "interstitial"), 2);
    EXPECT_EQ(ads.requests().back().adUnit, "unit-1");
    wait(1.5);
    EXPECT_TRUE(a.ShowInterstitial()) << "the new interstitial loaded";
}

TEST_F(AdsTest, AnInterstitialShownAgainAndAgainKeepsTheLatestRequestsAndCountsEveryOne) {
    // A long session, or a soak reloading a level that shows an ad thousands of times: the
    // record of requests keeps its size while the counts go on.
    sdk::AdSettings quick;
    quick.admob.latency = 0.1;
    quick.displayTime = 0.2;
    ads.setSettings(quick);
    AdMob a;
    a.RequestInterstitial("unit-1");
    const std::size_t capacity = ads.requests().capacity();
    const int shows = 5 * static_cast<int>(sdk::AdRuntime::kKeptRequests) + 3;
    for (int i = 0; i < shows; ++i) {
        wait(0.5);  // loaded
        ASSERT_TRUE(a.ShowInterstitial()) << "show " << i;
        wait(0.5);  // closed and re-requested
    }
    EXPECT_EQ(requests(Network::AdMob, "interstitial"), shows + 1);
    EXPECT_GE(ads.requests().size(), sdk::AdRuntime::kKeptRequests);
    EXPECT_LE(ads.requests().size(), 2 * sdk::AdRuntime::kKeptRequests);
    EXPECT_EQ(ads.requests().capacity(), capacity) << "sized at the first request and never again";
    for (auto& r : ads.requests()) EXPECT_EQ(r.adUnit, "unit-1");
}

// An event script: outcomes of successive interstitial loads, with a show (and its close)
// after every fill; then what the wrapper ends with.
struct ScriptCase {
    const char* what;
    std::vector<bool> fills;  // true: the load fills; false: it fails
    int expectRequests;
    bool expectStopped;
};

class FailureLimit : public AdsTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(FailureLimit, TheTwentyFirstFailureOfTheRunStopsRequests) {
    const ScriptCase& c = GetParam();
    for (bool fill : c.fills) ads.scriptOutcome(Network::AdMob, fill ? std::nullopt : std::optional<std::string>("No fill"));
    AdMob a;
    a.RequestInterstitial("unit-1");
    for (std::size_t i = 0; i < c.fills.size(); ++i) {  // one load resolves per round
        wait(1.0);  // the 1 s latency
        if (a.interstitial && a.interstitial->IsLoaded()) {
            ASSERT_TRUE(a.ShowInterstitial()) << c.what;
            wait(3.0);  // closes at the last boundary, re-requested there
        }
    }
    EXPECT_EQ(requests(Network::AdMob, "interstitial"), c.expectRequests) << c.what;
    EXPECT_EQ(a.interstitialStopped, c.expectStopped) << c.what;
    if (c.expectStopped) {
        // The network recovers (the fill rate fills every load now): still refused.
        mark();
        wait(3);
        EXPECT_FALSE(a.ShowInterstitial());
        EXPECT_EQ(since(), (Lines{"Interstitial already showed"}));
    }
}

std::vector<bool> run(std::initializer_list<std::pair<bool, int>> parts) {
    std::vector<bool> v;
    for (auto [fill, n] : parts) v.insert(v.end(), n, fill);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureLimit,
    ::testing::Values(ScriptCase{"twenty failures: each re-requested at once", run({{false, 20}}), 21, false},
                      ScriptCase{"twenty-one failures in a row", run({{false, 21}}), 21, true},
                      // 10 failures (10 re-requests), a fill shown and closed (1 re-request), then
                      // 11 failures: the 11th is the 21st of the run and stops.
                      ScriptCase{"ten failures, a success, eleven more", run({{false, 10}, {true, 1}, {false, 11}}), 22,
                                 true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AdsTest, AFailureLogsTheMessageAndTheEventArguments) {
    ads.scriptOutcome(Network::AdMob, std::string("Request timed out"));
    AdMob a;
    a.RequestInterstitial("unit-1");
    mark();
    wait(1.1);
    EXPECT_EQ(since(), (Lines{"HandleInterstitialFailedToLoad event received with message: Request timed out",
                              "sdk::admob::AdFailedToLoadEventArgs"}));
    EXPECT_EQ(a.interstitialFailedCounter, 1);
}

TEST_F(AdsTest, BannerEventsAreLoggedAndAFailedBannerIsNotRequestedAgain) {
    ads.scriptOutcome(Network::AdMob, std::string("No fill"));
    AdMob a;
    mark();
    a.RequestBanner("banner-1", sdk::admob::AdSize::SmartBanner, sdk::admob::AdPosition::Bottom);
    wait(3);
    EXPECT_EQ(since(), (Lines{"HandleFailedToReceiveAd event received with message: No fill"}));
    EXPECT_EQ(requests(Network::AdMob, "banner"), 1);
}

TEST_F(AdsTest, EveryRequestCarriesTheBackgroundColourExtra) {
    ads.scriptOutcome(Network::AdMob, std::string("No fill"));  // the banner
    ads.scriptOutcome(Network::AdMob, std::string("No fill"));  // the first interstitial
    AdMob a;
    a.RequestBanner("banner-1", sdk::admob::AdSize::Banner, sdk::admob::AdPosition::Top);
    a.RequestInterstitial("unit-1");
    wait(2.5);  // the interstitial failed, was re-requested and loaded
    ASSERT_TRUE(a.ShowInterstitial());
    wait(3.5);  // closed, re-requested
    ASSERT_GE(ads.requests().size(), 4u);
    for (auto& r : ads.requests())
        EXPECT_EQ(r.extras, (std::map<std::string, std::string>{{"color_bg", "9B30FF"}})) << r.format;
    EXPECT_EQ(a.createAdRequest().extras().size(), 1u);
}

}  // namespace
