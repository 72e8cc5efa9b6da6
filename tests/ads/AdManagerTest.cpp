// The ad manager: sequence positions, fail-over, the Facebook and Orvel Ads flows, the
// banner and the single instance, against the scripted ad networks.
#include <gtest/gtest.h>

#include "ads/AdsFixture.h"

using sdk::Network;
using test::AdsTest;
using Lines = std::vector<std::string>;

namespace {

// [SECTION] Sequence positions

struct OrderCase {
    const char* what;
    const char* fields;
    int requests;
    Lines expected;  // lines after "initialize called..." of each request, joined in order
};

class SequenceOrder : public AdsTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SequenceOrder, EntriesAreTriedInCyclicOrder) {
    const OrderCase& c = GetParam();
    AdManager& m = manager(c.fields);
    // Opens the log window that since() and countSince() read, after the manager exists, so its
    // start-up lines stay out of the comparison.
    mark();
    // The requests go through Instance() and not through m, because that lookup logs the
    // "initialize called..." line counted below.
    for (int i = 0; i < c.requests; ++i) AdManager::Instance()->ShowSequence(0);
    Lines got;
    for (auto& l : since())
        if (l != "initialize called...") got.push_back(l);
    EXPECT_EQ(got, c.expected) << c.what;
    EXPECT_EQ(countSince("initialize called..."), c.requests) << "every request through Instance logs it first";
    (void)m;
}

// A request that tries an entry logs two lines: the position after moving on, then the entry's
// name. With three entries the positions run 1, 2, 0, 1, 2 while entries 0, 1, 2, 0, 1 are tried.
// Six requests give five such pairs, as the first is skipped. With a single entry the position
// wraps straight back, (0 + 1) % 1 = 0, hence the logged "0".
INSTANTIATE_TEST_SUITE_P(
    Table, SequenceOrder,
    ::testing::Values(
        OrderCase{"skip first: the first request shows nothing",
                  R"({"adSequences": [{"adSequence": ["EMPTY", "CHARTBOOST", "CHARTBOOSTREWARDEDVIDEO"]}]})", 1, {}},
        OrderCase{"skip first, then five requests try entries 0, 1, 2, 0, 1",
                  R"({"adSequences": [{"adSequence": ["EMPTY", "CHARTBOOST", "CHARTBOOSTREWARDEDVIDEO"]}]})", 6,
                  {"1", "EMPTY", "2", "CHARTBOOST", "0", "CHARTBOOSTREWARDEDVIDEO", "1", "EMPTY", "2", "CHARTBOOST"}},
        OrderCase{"one entry: the second request logs 0",
                  R"({"adSequences": [{"adSequence": ["CHARTBOOST"]}]})", 2, {"0", "CHARTBOOST"}},
        OrderCase{"skip first clear: the very first request tries entry 0",
                  R"({"adSequences": [{"adSequence": ["CHARTBOOST", "EMPTY"], "skipFirst": false}]})", 3,
                  {"1", "CHARTBOOST", "0", "EMPTY", "1", "CHARTBOOST"}},
        OrderCase{"an empty sequence shows nothing", R"({"adSequences": [{"adSequence": []}]})", 3, {}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AdsTest, ARequestOutOfRangeChangesNothing) {
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["EMPTY"], "skipFirst": false}]})");
    // Set to a known value first, so that recording any of the ids tried below would show. With
    // one sequence loaded, 1 is just past the end, -1 lies below the start and 7 is far outside.
    m.currentSeqNum = 0;
    mark();
    for (int id : {1, -1, 7}) m.ShowSequence(id);
    EXPECT_TRUE(since().empty());
    EXPECT_EQ(m.currentSeqNum, 0);
    EXPECT_EQ(m.adSequences[0].Count(), 0);
}

TEST_F(AdsTest, AnEmptySequenceOnlyRecordsItsId) {
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["EMPTY"]}, {"adSequence": []}]})");
    // Id 1 is in range, so it is recorded, unlike the ids in the test above, although the sequence
    // has no entry to try.
    m.ShowSequence(1);
    EXPECT_EQ(m.currentSeqNum, 1);
    m.ShowDefaultFailover(AdNetwork::EMPTY);  // sequence 1 has fail-over EMPTY: nothing to try
    EXPECT_EQ(requests(Network::AdMob, "interstitial"), 0);
}

// [SECTION] Fail-over

TEST_F(AdsTest, FacebookEntryBeforeAnythingLoadedFallsOverToAdMob) {
    // No time passes between creating the manager and the request, so the Facebook ad cannot have
    // loaded. The entry fails, and the fail-over reaches AdMob, whose interstitial is not ready
    // either; its "not ready" line is the last one expected and nothing gets on screen.
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["FACEBOOKINTERSTITIAL", "EMPTY"],
                                                 "failOver": "ADMOBINTERSTITIAL", "skipFirst": false}],
                               "FbInterstitialID": "fb-1", "aSAdmobInterstitialID": "admob-1"})");
    mark();
    AdManager::Instance()->ShowSequence(0);
    EXPECT_EQ(since(), (Lines{"initialize called...", "1", "FACEBOOKINTERSTITIAL", "Interstitial is not ready yet."}));
    EXPECT_EQ(requests(Network::Audience, "interstitial"), 1) << "a new Facebook load started";
    EXPECT_EQ(requests(Network::AdMob, "interstitial"), 1) << "the AdMob interstitial is requested the first time";
    EXPECT_FALSE(ads.showing());
    // The position moves on even though neither network showed an ad: one request, so 1 of 2.
    EXPECT_EQ(m.adSequences[0].Count(), 1);
}

TEST_F(AdsTest, AFailOverEqualToTheFailingNetworkIsNotTriedAgain) {
    manager(R"({"adSequences": [{"adSequence": ["ADMOBINTERSTITIAL"], "failOver": "ADMOBINTERSTITIAL", "skipFirst": false}]})");
    mark();
    AdManager::Instance()->ShowSequence(0);
    // The one "not ready" line comes from the entry itself. Both messages are counted, so a second
    // attempt through the fail-over would be noticed whichever of the two it ended in.
    EXPECT_EQ(countSince("Interstitial is not ready yet."), 1);
    EXPECT_EQ(countSince("Interstitial already showed"), 0);
}

class CountsAsShown : public AdsTest, public ::testing::WithParamInterface<int> {};

TEST_P(CountsAsShown, NoFailOverAndThePositionMovesOn) {
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["EMPTY", "EMPTY"], "failOver": "ADMOBINTERSTITIAL",
                                                 "skipFirst": false}]})");
    // The JSON names its networks, so a bare number is written into the loaded sequence
    // afterwards. Entry 0 is the one that the first request tries, because skipFirst is false.
    m.adSequences[0].adSequence[0] = static_cast<AdNetwork>(GetParam());
    EXPECT_TRUE(m.showAdNetwork(static_cast<AdNetwork>(GetParam())));
    // The direct call above checks the return value and leaves the sequence alone; the Count() of
    // 1 below comes from this request. A fail-over would have left an AdMob interstitial request
    // behind.
    m.ShowSequence(0);
    EXPECT_EQ(m.adSequences[0].Count(), 1);
    EXPECT_EQ(requests(Network::AdMob, "interstitial"), 0) << "the fail-over never ran";
    EXPECT_FALSE(ads.showing());
}

INSTANTIATE_TEST_SUITE_P(Table, CountsAsShown, ::testing::Values(-1, 1, 5, 42, -7));

// One row of the rewarded-video table: used goes into isRewardedUsed, loadFirst asks for a load
// and waits for it before the request is made.
struct RewardedCase {
    const char* what;
    bool used;
    bool loadFirst;
    bool expectShown;
};

class FacebookRewarded : public AdsTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(FacebookRewarded, ShowsOnlyWhenUsedAndLoadedElseFailsOver) {
    const RewardedCase& c = GetParam();
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["FACEBOOKREWARDEDVIDEO"], "failOver": "ADMOBINTERSTITIAL",
                                                 "skipFirst": false}], "FbRewardedID": "fb-r"})");
    m.isRewardedUsed = c.used;
    if (c.loadFirst) {
        m.LoadFbRewardedVideo();
        wait(1.5);
    }
    mark();
    m.ShowSequence(0);
    EXPECT_EQ(bool(ads.showing()), c.expectShown) << c.what;
    // The "not ready" line is the trace of the fail-over: AdMob is asked for the first time here
    // and has nothing loaded. It must be missing when the rewarded video itself was shown.
    EXPECT_EQ(countSince("Interstitial is not ready yet."), c.expectShown ? 0 : 1) << c.what;
    // The "not used" row asks for a load too, yet no request may reach the network, so its
    // expected count is 0. The row that is used and loaded expects 1.
    EXPECT_EQ(requests(Network::Audience, "rewarded video"), c.used && c.loadFirst ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, FacebookRewarded,
                         ::testing::Values(RewardedCase{"not used", false, true, false},
                                           RewardedCase{"used, never loaded", true, false, false},
                                           RewardedCase{"used and loaded", true, true, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AdsTest, AWatchedRewardedVideoIsValidatedClosedAndDisposed) {
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["FACEBOOKREWARDEDVIDEO"], "skipFirst": false}],
                               "isRewardedUsed": true})");
    m.LoadFbRewardedVideo();
    wait(1.5);
    ASSERT_TRUE(m.fbRewardedLoaded());
    mark();
    m.ShowSequence(0);
    EXPECT_TRUE(world.suspended());
    // Longer than the ad stays on screen, so the validation and close callbacks have run before
    // the log is compared. The world is suspended for as long as the ad is up and must be running
    // again afterwards.
    wait(3.5);
    EXPECT_FALSE(world.suspended());
    EXPECT_EQ(since(), (Lines{"0", "FACEBOOKREWARDEDVIDEO", "RewardedVideo ad logged impression.",
                              "Rewarded video ad validated by server", "Rewarded video ad did close."}));
    EXPECT_TRUE(m.rewardedVideoAd->disposed());
    EXPECT_FALSE(m.fbRewardedLoaded()) << "it is not loaded again by itself";
}

TEST_F(AdsTest, ARewardedVideoScreenDestroyedWithoutACloseSaysSo) {
    AdManager& m = manager(R"({"isRewardedUsed": true})");
    m.LoadFbRewardedVideo();
    wait(1.5);
    // Calling the network directly keeps the sequence's position and entry lines out of the log.
    ASSERT_TRUE(m.showAdNetwork(AdNetwork::FACEBOOKREWARDEDVIDEO));
    // The window opens after the show, and the impression line is still expected in it: that
    // callback arrives after showAdNetwork has returned, not during the call.
    mark();
    // Takes the ad away without a close, so neither the "validated by server" nor the "did close"
    // line may appear.
    ads.destroyShowing();
    step(1);
    EXPECT_EQ(since(), (Lines{"RewardedVideo ad logged impression.", "Rewarded video activity destroyed without being closed first.",
                              "Game should resume. User should not get a reward."}));
}

// [SECTION] Facebook interstitial

TEST_F(AdsTest, AfterAFacebookShowANewLoadComesFiveSecondsLaterAndARequestInBetweenFallsOver) {
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["FACEBOOKINTERSTITIAL"], "failOver": "ADMOBINTERSTITIAL",
                                                 "skipFirst": false}]})");
    wait(3.5);  // the first load starts 2 s after start and takes 1 s
    ASSERT_TRUE(m.fbInterstitialLoaded());
    EXPECT_EQ(requests(Network::Audience, "interstitial"), 1);

    m.ShowSequence(0);
    ASSERT_TRUE(ads.showing());
    wait(3.5);  // on screen for 3 s; the world's clocks stand still meanwhile
    ASSERT_FALSE(ads.showing());
    EXPECT_TRUE(m.fbInterstitialClosed());
    EXPECT_TRUE(m.interstitialAd->disposed());

    mark();
    m.ShowSequence(0);  // inside the 5 s window: an extra load, and the fail-over
    EXPECT_EQ(requests(Network::Audience, "interstitial"), 2);
    EXPECT_EQ(countSince("Interstitial is not ready yet."), 1);

    // The delay counts on the world's clock, which stood still for 3 of the 3.5 s waited above.
    // About 0.5 s had passed, and 5.0 more brings it to 5.5, beyond the 5 s mark. The extra load
    // made in between does not cancel the delayed one, so the count goes from 2 to 3.
    wait(5.0);
    EXPECT_EQ(requests(Network::Audience, "interstitial"), 3) << "the delayed load 5 s after the show";
}

TEST_F(AdsTest, ANewFacebookLoadReplacingALoadedAdIsNotReportedAsShown) {
    AdManager& m = manager(R"({"adSequences": [{"adSequence": ["FACEBOOKINTERSTITIAL"], "failOver": "ADMOBINTERSTITIAL",
                                                 "skipFirst": false}]})");
    step(1);
    m.ShowSequence(0);  // not loaded: a load starts, done at about 1.1 s
    wait(1.5);
    ASSERT_TRUE(m.fbInterstitialLoaded());
    wait(0.6);          // the delayed load of 2 s after start replaces the loaded ad
    // The clock is now at about 0.1 + 1.5 + 0.6 = 2.2 s. The replacing load began at 2 s and needs
    // 1 s, so for the moment there is no loaded ad.
    EXPECT_FALSE(m.fbInterstitialLoaded());
    // The first request also fell over and asked for the AdMob interstitial, which has had about 2
    // s to load. This second request therefore finds it ready.
    m.ShowSequence(0);
    ASSERT_TRUE(ads.showing()) << "the fail-over shows the AdMob interstitial loaded meanwhile";
    EXPECT_EQ(ads.showing()->networkName, "AdMob");
}

TEST_F(AdsTest, AFacebookLoadErrorIsOnlyLogged) {
    AdManager& m = manager("{}");
    // Scripted before the delayed first load begins, so that load is the one that receives the
    // error.
    ads.scriptOutcome(Network::Audience, std::string("No fill"));
    step(1);  // started
    mark();
    // Covers the 2 s delay and the 1 s load with some time to spare. One line is expected for the
    // whole stretch, so the failure must not be followed by further messages.
    wait(3.5);
    EXPECT_EQ(since(), (Lines{"Interstitial ad failed to load with error: No fill"}));
    EXPECT_FALSE(m.fbInterstitialLoaded());
}

// [SECTION] Orvel Ads

struct VideoCase {
    const char* what;
    // Goes into the ad service's settings; an unsupported device is expected to refuse the show
    // and to log nothing.
    bool supported;
    bool closeEarly;
    Lines expected;  // after the show attempt
};

class OrvelAds : public AdsTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(OrvelAds, TheRewardedVideoReportsHowItLeftTheScreen) {
    const VideoCase& c = GetParam();
    auto s = ads.settings();
    s.videoSupported = c.supported;
    // Has to happen before the first ORVELADS call below, because that call initialises the
    // service.
    ads.setSettings(s);
    AdManager& m = manager(R"({"aSOrvelAdsID": "1234"})");
    // This first call starts the service and reports false, as no video can be ready yet. After
    // the 1.5 s wait the rewarded entry can be shown, provided the device supports it.
    EXPECT_FALSE(m.showAdNetwork(AdNetwork::ORVELADS)) << "not ready right after initialising";
    wait(1.5);
    mark();
    bool shown = m.showAdNetwork(AdNetwork::ORVELADSREWARDEDVIDEO);
    EXPECT_EQ(shown, c.supported) << c.what;
    // Two steps in, the video is still running, so closing it now must give the "skipped" line
    // instead of the "finished" one. In the other rows the 3.5 s wait lets a shown video run to
    // its end.
    if (c.closeEarly) {
        step(2);
        ads.closeShowing();
    }
    wait(3.5);
    Lines results;  // the video service's lines (the Facebook interstitial loads meanwhile)
    for (auto& l : since())
        if (!l.starts_with("Interstitial")) results.push_back(l);
    EXPECT_EQ(results, c.expected) << c.what;
    EXPECT_FALSE(world.suspended());
}

INSTANTIATE_TEST_SUITE_P(Table, OrvelAds,
                         ::testing::Values(VideoCase{"watched", true, false, {"Ad Finished. Rewarding player..."}},
                                           VideoCase{"closed early", true, true, {"Ad skipped. Son, I am dissapointed in you"}},
                                           VideoCase{"unsupported device", false, false, {}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// [SECTION] Banner

struct BannerCase {
    // In each row, fields configure the manager before it starts, and setBannerAfterCreation
    // switches the flag on when start-up is already over.
    const char* what;
    const char* fields;
    bool setBannerAfterCreation;
    bool expectBanner;
    bool expectRequested;
};

class Banner : public AdsTest, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, ShowBannerNeverCreatesTheBanner) {
    const BannerCase& c = GetParam();
    AdManager& m = manager(c.fields);
    // The banner is requested while the manager starts, so raising the flag here comes too late:
    // the "never requested" row still expects no banner and no request, whatever ShowBanner does.
    if (c.setBannerAfterCreation) m.admobBanner = true;
    m.ShowBanner();
    // Hiding between two shows checks that an existing banner is toggled and not requested again:
    // it ends up visible with one request in total.
    m.HideBanner();
    m.ShowBanner();
    wait(1.5);
    auto b = ads.banner();
    EXPECT_EQ(bool(b), c.expectBanner) << c.what;
    EXPECT_EQ(m.admobBannerRequested(), c.expectRequested) << c.what;
    EXPECT_EQ(requests(Network::AdMob, "banner"), c.expectBanner ? 1 : 0) << c.what;
    if (b) {
        EXPECT_TRUE(b->visible) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Banner,
                         ::testing::Values(BannerCase{"banner off", R"({"admobBanner": false})", false, false, false},
                                           BannerCase{"never requested", R"({"admobBanner": false})", true, false, false},
                                           BannerCase{"banner on", R"({"admobBanner": true})", false, true, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(AdsTest, ABannerSizeOutsideTheEnumerationRequestsNothingButCountsAsRequested) {
    // The object is loaded inactive so that the manager does not start before the size is replaced
    // below; setActive(true) then starts it with the size 7, which has no name to write in the
    // JSON.
    auto roots = loadText(R"({"objects": [{"name": "Ads", "active": false, "components": [{"type": "AdManager",
                              "fields": {"admobBanner": true}}]}]})");
    AdManager& m = *roots[0]->getComponent<AdManager>();
    m.admobBannerSize = static_cast<BannerSize>(7);
    roots[0]->setActive(true);
    // The flag records that start-up went through the request, not that a banner came out of it:
    // it is true here while bannerView stays empty.
    EXPECT_TRUE(m.admobBannerRequested());
    EXPECT_EQ(requests(Network::AdMob, "banner"), 0);
    EXPECT_FALSE(m.admob().bannerView);
}

TEST_F(AdsTest, TheBannerFollowsShowAndHideWithSizeAndPosition) {
    AdManager& m = manager(R"({"admobBanner": true, "admobBannerSize": "Leaderboard", "admobBannerPosition": "BottomRight"})");
    // Hidden before the banner has loaded. The later checks find it loaded and still invisible, so
    // finishing the load must not bring it back on screen.
    m.HideBanner();
    wait(1.5);
    ASSERT_TRUE(ads.banner());
    EXPECT_TRUE(ads.banner()->loaded);
    EXPECT_FALSE(ads.banner()->visible);
    m.ShowBanner();
    EXPECT_TRUE(ads.banner()->visible);
    EXPECT_EQ(ads.banner()->size, "Leaderboard");
    EXPECT_EQ(ads.banner()->position, 5);
}

// [SECTION] Single instance

TEST_F(AdsTest, AManagerInALaterSceneRemovesItselfAndTheFirstKeepsItsPositions) {
    const char* scene = R"({"objects": [{"name": "Ads", "components": [{"type": "AdManager", "fields": {
        "adSequences": [{"adSequence": ["EMPTY", "CHARTBOOST", "EMPTY"], "skipFirst": false}]}}]}]})";
    // Both scenes hold the same text, so the second one brings a manager of its own that has to
    // give way to the first.
    assets.write("scenes/a.json", scene);
    assets.write("scenes/b.json", scene);
    assets.write("builds/t.json", R"({"name": "t", "scenes": [{"index": 0, "name": "A", "file": "scenes/a.json"},
                                                              {"index": 1, "name": "B", "file": "scenes/b.json"}]})");
    std::vector<std::string> errors;
    world.setBuild(eng::Build::load(assets.path(), "t", errors));
    ASSERT_TRUE(errors.empty()) << test::joined(errors);
    ASSERT_TRUE(world.loadSceneNow(0).empty());
    step(1);
    AdManager* first = AdManager::Instance();
    ASSERT_TRUE(first);
    // Two requests move the position from 0 to 2. A freshly started manager would stand at 0,
    // which is how the checks below tell the two apart.
    first->ShowSequence(0);
    first->ShowSequence(0);

    world.loadScene(1);
    // Gives the scene change and the removal of the second manager's object time to finish before
    // the managers are counted.
    step(3);
    EXPECT_EQ(AdManager::Instance(), first);
    EXPECT_EQ(world.findComponents<AdManager>().size(), 1u) << "the second manager's object is gone";
    EXPECT_EQ(first->adSequences[0].Count(), 2);
    mark();
    AdManager::Instance()->ShowSequence(0);
    // The third request tries entry 2 and wraps to (2 + 1) % 3 = 0. Entries 0 and 2 are both
    // EMPTY, so the logged "0" is the proof that the position survived; starting over would log
    // "1".
    EXPECT_EQ(since(), (Lines{"initialize called...", "0", "EMPTY"}));
}

TEST_F(AdsTest, InstanceFindsAManagerInTheSceneWhenNoneIsRecorded) {
    manager("{}");
    // Clears the recorded instance while the manager's object stays in the scene, so Instance()
    // has to find it by searching.
    eng::Registry::instance().resetClassValues();  // as if nothing had recorded itself
    mark();
    AdManager* m = AdManager::Instance();
    ASSERT_TRUE(m);
    EXPECT_EQ(since(), (Lines{"initialize called..."}));
}

TEST_F(AdsTest, NoManagerMeansNoAd) { EXPECT_EQ(AdManager::Instance(), nullptr); }

TEST_F(AdsTest, ARemovedManagerDisposesItsFacebookAds) {
    AdManager& m = manager(R"({"isRewardedUsed": true})");
    m.LoadFbRewardedVideo();
    // At 2.5 s the interstitial load, begun at 2 s, is still under way, while the rewarded video
    // has had time to finish. Disposal is thus checked on a loading ad and on a loaded one.
    wait(2.5);
    // Copied out beforehand, because the manager's own members cannot be read once its object is
    // destroyed.
    auto interstitial = m.interstitialAd;
    auto rewarded = m.rewardedVideoAd;
    ASSERT_TRUE(interstitial && rewarded);
    world.destroy(m.gameObject());
    step(1);
    EXPECT_TRUE(interstitial->disposed());
    EXPECT_TRUE(rewarded->disposed());
}

// [SECTION] Shows that are not drawn

// A host may show ads undrawn (the desktop by default, or under a window an ad must not
// cover): each network's show then goes through the same steps and callbacks as one watched to
// its end, but suspends nothing and is over at the next boundary.
// CoveredAfterTheShow: the window the ad must not cover comes up after the show, in its frame.
enum class Drawing { Drawn, Undrawn, Covered, CoveredAfterTheShow, SwitchedOffWhileShown };

// One network's way to an ad on screen. The expected lines are shared by all five drawing modes,
// which is the point of the test: how an ad is drawn must not change its callbacks.
struct UndrawnCase {
    const char* name;
    const char* fields;
    // Before the show, and the 3.5 s in which the ads load: asks for the network's ad.
    void (*prepare)(AdManager&);
    Lines expected;  // from the request on, without "initialize called..."
};

class Undrawn : public AdsTest, public ::testing::WithParamInterface<std::tuple<UndrawnCase, Drawing>> {};

TEST_P(Undrawn, ShowsRunTheirCallbacksAsWatchedToTheEnd) {
    const auto& [c, drawing] = GetParam();
    AdManager& m = manager(c.fields);
    c.prepare(m);
    wait(3.5);  // the Facebook interstitial loads 2 s after start, in 1 s
    std::vector<std::string> notices;
    ads.onNotice = [&](const sdk::AdNotice& n) { notices.push_back(n.what); };
    if (drawing == Drawing::Undrawn) ads.setDrawn(false);
    if (drawing == Drawing::Covered) ads.mayCover = [] { return false; };
    int asked = 0;
    // The first question, at the show, sees 0 == 0 and is allowed; the next sees 1 == 0 and is
    // refused. The ad therefore starts out drawn and loses its place one step later.
    if (drawing == Drawing::CoveredAfterTheShow) ads.mayCover = [&asked] { return asked++ == 0; };
    mark();
    m.ShowSequence(0);
    ASSERT_TRUE(ads.showing()) << c.name;
    // These three modes start with a drawn ad. SwitchedOffWhileShown belongs here because drawing
    // is turned off after the two checks that follow.
    const bool held = drawing == Drawing::Drawn || drawing == Drawing::CoveredAfterTheShow ||
                      drawing == Drawing::SwitchedOffWhileShown;
    EXPECT_EQ(ads.showing()->drawn, held);
    EXPECT_EQ(world.suspended(), held) << "only a drawn ad holds the game";
    if (drawing == Drawing::SwitchedOffWhileShown) ads.setDrawn(false);
    step(1);
    EXPECT_EQ(bool(ads.showing()), drawing == Drawing::Drawn) << "an undrawn ad is over at the next boundary";
    EXPECT_EQ(world.suspended(), drawing == Drawing::Drawn);
    // Lets the Drawn mode play to its end; the other modes are already over. The limit of 100
    // steps keeps an ad that does not close from hanging the test, and the suspended check after
    // it would then fail.
    for (int i = 0; i < 100 && ads.showing(); ++i) step(1);
    EXPECT_FALSE(world.suspended());
    Lines got;
    for (auto& l : since())
        if (l != "initialize called...") got.push_back(l);
    EXPECT_EQ(got, c.expected) << c.name;
    // One opening and one closing in each mode, so an ad cut short by a cover or a switch must not
    // report its end twice.
    EXPECT_EQ(notices, (std::vector<std::string>{"opened", "closed"}));
    // Both callbacks may hold references to locals of this test, notices and asked, so they are
    // cleared before those go out of scope.
    ads.onNotice = nullptr;
    ads.mayCover = nullptr;
}

// Builds names such as "AdMobInterstitial_Covered". The modes array is indexed by the enum's
// number, so its order must follow Drawing, and a new mode needs an entry here. GoogleTest wants
// the names unique and free of spaces.
std::string undrawnName(const ::testing::TestParamInfo<std::tuple<UndrawnCase, Drawing>>& info) {
    const char* modes[] = {"Drawn", "Undrawn", "Covered", "CoveredAfterTheShow", "SwitchedOffWhileShown"};
    return std::string(std::get<0>(info.param).name) + "_" + modes[static_cast<int>(std::get<1>(info.param))];
}

// Combine pairs 4 networks with 5 modes, giving 20 tests. Where a prepare step already runs
// ShowSequence(0), as for AdMob, the single entry wraps the position back to 0, so the measured
// request still logs "0".
INSTANTIATE_TEST_SUITE_P(
    Table, Undrawn,
    ::testing::Combine(
        ::testing::Values(
            UndrawnCase{"FacebookInterstitial",
                        R"({"adSequences": [{"adSequence": ["FACEBOOKINTERSTITIAL"], "skipFirst": false}]})",
                        [](AdManager&) {},
                        {"0", "FACEBOOKINTERSTITIAL", "Interstitial ad logged impression.", "Interstitial ad did close."}},
            UndrawnCase{"FacebookRewardedVideo",
                        R"({"adSequences": [{"adSequence": ["FACEBOOKREWARDEDVIDEO"], "skipFirst": false}],
                            "isRewardedUsed": true})",
                        [](AdManager& m) { m.LoadFbRewardedVideo(); },
                        {"0", "FACEBOOKREWARDEDVIDEO", "RewardedVideo ad logged impression.",
                         "Rewarded video ad validated by server", "Rewarded video ad did close."}},
            UndrawnCase{"OrvelAdsRewardedVideo",
                        R"({"adSequences": [{"adSequence": ["ORVELADSREWARDEDVIDEO"], "skipFirst": false}],
                            "aSOrvelAdsID": "1234"})",
                        [](AdManager& m) { m.showAdNetwork(AdNetwork::ORVELADS); },  // initialises the service
                        {"0", "ORVELADSREWARDEDVIDEO", "Ad Finished. Rewarding player..."}},
            UndrawnCase{"AdMobInterstitial",
                        R"({"adSequences": [{"adSequence": ["ADMOBINTERSTITIAL"], "skipFirst": false}]})",
                        [](AdManager& m) { m.ShowSequence(0); },  // requests the interstitial
                        {"0", "ADMOBINTERSTITIAL", "HandleInterstitialOpened event received",
                         "HandleInterstitialClosing event received", "HandleInterstitialClosed event received"}}),
        ::testing::Values(Drawing::Drawn, Drawing::Undrawn, Drawing::Covered, Drawing::CoveredAfterTheShow,
                          Drawing::SwitchedOffWhileShown)),
    undrawnName);

}  // namespace
