/*
 * Serves every ad request of the game from one manager object. A request enters at ShowSequence,
 * which picks a network and advances the sequence; showAdNetwork calls that network's show method,
 * and a false result leads to one fail-over attempt. The Facebook formats must be loaded before
 * they can be shown, so their load handlers set flags that the show methods test and clear.
 * Initialization copies the configured ids to working members before a service uses them, and
 * Instance() makes sure it has run before handing out the manager.
 */
#include "ads/AdManager.h"

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

using eng::Log;

// The manager that serves all callers. onCreated and Instance() fill it when it is empty; a
// manager that finds another one here removes itself.
eng::Ref<AdManager> AdManager::_instance;

CONVOY_REGISTER(AdManager) {
    c.summary("The game's one point of contact with the ad services, kept across scene loads (a second one removes "
              "itself). Ad points ask it for the next ad of a numbered sequence; it tries the sequence's next "
              "network in turn and, when that has nothing ready, the sequence's fail-over once. It shows and hides "
              "the banner.");
    c.field("adSequences", &AdManager::adSequences)
        .meaning("The ad sequences by number: each {\"adSequence\": networks in turn, \"failOver\": the one tried when the "
                 "chosen has nothing, \"skipFirst\": whether the first request shows nothing}.");
    c.field("admobBanner", &AdManager::admobBanner)
        .meaning("Whether the banner is set up at start.");
    c.field("admobBannerSize", &AdManager::admobBannerSize)
        .meaning("The banner's size.");
    c.field("admobBannerPosition", &AdManager::admobBannerPosition)
        .meaning("Where on the screen the banner shows.");
    c.field("aSAdmobBannerID", &AdManager::aSAdmobBannerID)
        .meaning("The banner's ad unit id.");
    c.field("aSAdmobInterstitialID", &AdManager::aSAdmobInterstitialID)
        .meaning("The full-screen ad's unit id.");
    c.field("aSChartboostID", &AdManager::aSChartboostID)
        .meaning("The app id of the second network (kept, not used).");
    c.field("aSChartboostSignature", &AdManager::aSChartboostSignature)
        .meaning("That network's app signature (kept, not used).");
    c.field("aSOrvelAdsID", &AdManager::aSOrvelAdsID)
        .meaning("The app id of the house-ad network.");
    c.field("FbBannerID", &AdManager::FbBannerID)
        .meaning("The audience network's banner placement id.");
    c.field("FbInterstitialID", &AdManager::FbInterstitialID)
        .meaning("Its full-screen placement id.");
    c.field("FbNativeID", &AdManager::FbNativeID)
        .meaning("Its native placement id.");
    c.field("FbNativeBannerID", &AdManager::FbNativeBannerID)
        .meaning("Its native banner placement id.");
    c.field("FbRewardedID", &AdManager::FbRewardedID)
        .meaning("Its rewarded video placement id.");
    c.field("isRewardedUsed", &AdManager::isRewardedUsed)
        .meaning("Whether a rewarded video is loaded at start.");
    c.op("ShowSequence", &AdManager::ShowSequence);
    c.op("ShowBanner", &AdManager::ShowBanner);
    c.op("HideBanner", &AdManager::HideBanner);
    c.op("initializeAdmobBanner", &AdManager::initializeAdmobBanner);
    c.op("LoadFbRewardedVideo", &AdManager::LoadFbRewardedVideo);
    // Run by name as a delayed call (2 s after start, 5 s after a show).
    c.op("LoadFbInterstitial", &AdManager::LoadFbInterstitial);
    c.classValue("_instance", &AdManager::_instance);
}

// The wrapper exists from construction on, so the other methods use adMob without a null test.
AdManager::AdManager() : adMob(std::make_unique<AdMob>()) {}

// Copies settings, the current sequence number and the sequences with their positions. Everything
// not listed starts at its default: the copy is uninitialized, holds no loaded ad and has empty
// working ids. The wrapper cannot be copied, so a new one is made. A new setting must be added to
// this list, or copies will silently take its default.
AdManager::AdManager(const AdManager& o)
    : eng::Component(o),
      currentSeqNum(o.currentSeqNum),
      adSequences(o.adSequences),
      admobBanner(o.admobBanner),
      admobBannerSize(o.admobBannerSize),
      admobBannerPosition(o.admobBannerPosition),
      aSAdmobBannerID(o.aSAdmobBannerID),
      aSAdmobInterstitialID(o.aSAdmobInterstitialID),
      aSChartboostID(o.aSChartboostID),
      aSChartboostSignature(o.aSChartboostSignature),
      aSOrvelAdsID(o.aSOrvelAdsID),
      FbBannerID(o.FbBannerID),
      FbInterstitialID(o.FbInterstitialID),
      FbNativeID(o.FbNativeID),
      FbNativeBannerID(o.FbNativeBannerID),
      FbRewardedID(o.FbRewardedID),
      isRewardedUsed(o.isRewardedUsed),
      adMob(std::make_unique<AdMob>()) {}

// [SECTION] Single instance

void AdManager::onCreated() {
    // Three cases: the first manager registers itself and outlives scene loads; a later one
    // destroys its own object; one that Instance() has already recorded does neither, as it must
    // not mistake itself for a duplicate.
    if (!_instance) {
        _instance = this;
        initialize();
        world().keepAcrossLoads(gameObject());
    } else if (_instance.get() != this) {
        // onStart records its object as the instance without looking at the current one, so this
        // flag keeps a duplicate that still gets started from taking over.
        duplicate_ = true;
        world().destroy(gameObject());
    }
}

void AdManager::onStart() {
    if (duplicate_) return;
    _instance = this;
    initialize();
    world().keepAcrossLoads(gameObject());
    // Loads the first interstitial in advance, because ShowFbInterstitial can only show one that
    // has finished loading.
    invoke("LoadFbInterstitial", 2);
}

// Either pointer is empty when no load of that format was ever begun.
void AdManager::onDestroyed() {
    if (interstitialAd) interstitialAd->Dispose();
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
}

// The search serves callers that run before the manager's own onCreated has recorded it. Managers
// already destroyed are passed over, and without a current world there is no search, so the result
// can be null.
AdManager* AdManager::Instance() {
    if (!_instance) {
        if (eng::World* w = eng::World::currentOrNull()) {
            for (AdManager* m : w->findComponents<AdManager>())
                if (!m->isDestroyed()) {
                    _instance = m;
                    w->keepAcrossLoads(m->gameObject());
                    break;
                }
        }
    }
    AdManager* m = _instance.get();
    // Runs on every lookup; after the first time it only writes the log line.
    if (m) m->initialize();
    return m;
}

// The ids are copied once, so a later change to the configured fields does not reach the services.
// The copying has to come before the banner request, which reads admobBannerID.
void AdManager::initialize() {
    Log::info("initialize called...");
    if (initialized) return;
    admobBannerID = aSAdmobBannerID;
    admobInterstitialID = aSAdmobInterstitialID;
    chartboostID = aSChartboostID;
    chartboostSignature = aSChartboostSignature;
    orvelAdsID = aSOrvelAdsID;
    if (admobBanner) initializeAdmobBanner();
    initialized = true;
}

// [SECTION] Sequences

void AdManager::ShowSequence(int sequenceId) {
    // An id out of range leaves currentSeqNum alone, so ShowDefaultFailover keeps referring to the
    // last valid sequence. An empty sequence, by contrast, does become the current one.
    if (sequenceId < 0 || sequenceId >= static_cast<int>(adSequences.size())) return;
    currentSeqNum = sequenceId;
    AdSequence& s = adSequences[static_cast<std::size_t>(sequenceId)];
    if (s.adSequence.empty()) return;
    // A position that no longer fits (the list was shortened) starts over.
    if (s.Count() < 0 || s.Count() >= static_cast<int>(s.adSequence.size())) s.Count(0);
    AdNetwork n = s.adSequence[static_cast<std::size_t>(s.Count())];
    // Stands before the advance, so the skipped request uses up no entry. With skipFirst and two
    // networks, request 1 shows nothing, request 2 tries entry 0, request 3 entry 1 and request 4
    // entry 0 again. IsFirst() clears its flag when read, so only one request is skipped.
    if (s.skipFirst && s.IsFirst()) return;
    // Advances whether or not the ad can be shown, so a network with nothing ready waits for its
    // next turn. For two entries 0 becomes 1, and 1 becomes (1 + 1) % 2 = 0. The log then gives
    // the next position but the name of the network tried now.
    s.Count((s.Count() + 1) % static_cast<int>(s.adSequence.size()));
    Log::info(std::to_string(s.Count()));
    Log::info(adNetworkName(n));
    if (!showAdNetwork(n)) ShowFailover(n, s.failOver);
}

// False means that nothing was ready and makes ShowSequence turn to the fail-over. An EMPTY entry
// returns true, so it works as a turn without an ad and without a fail-over.
bool AdManager::showAdNetwork(AdNetwork currNetwork) {
    switch (currNetwork) {
        case AdNetwork::ADMOBINTERSTITIAL: return ShowAdmobInterstitial();
        case AdNetwork::ORVELADS: return ShowOrvelAds();
        case AdNetwork::FACEBOOKINTERSTITIAL: return ShowFbInterstitial();
        case AdNetwork::ORVELADSREWARDEDVIDEO: return ShowOrvelRewardedVideo("rewardedVideo");
        case AdNetwork::FACEBOOKREWARDEDVIDEO: return ShowFbRewardedVideo();
        default: return true;  // EMPTY, the Chartboost entries and unknown values count as shown
    }
}

void AdManager::ShowFailover(AdNetwork current, AdNetwork failOver) {
    // A network that has just refused is not asked again; for the Facebook interstitial a second
    // try would start another load. The result is dropped, so there is no third attempt.
    if (current != failOver) showAdNetwork(failOver);
}

void AdManager::ShowDefaultFailover(AdNetwork current) {
    // Needed even though ShowSequence stores only valid ids: currentSeqNum starts at 0 while the
    // list may be empty. The sequence's position is not moved here.
    if (currentSeqNum < 0 || currentSeqNum >= static_cast<int>(adSequences.size())) return;
    AdNetwork failOver = adSequences[static_cast<std::size_t>(currentSeqNum)].failOver;
    if (failOver != current) showAdNetwork(failOver);
}

// [SECTION] AdMob

void AdManager::initializeAdmobBanner() {
    if (initAdmobBanner) return;
    using sdk::admob::AdSize;
    const AdSize* size = nullptr;
    switch (admobBannerSize) {
        case BannerSize::Banner: size = &AdSize::Banner; break;
        case BannerSize::MediumRectangle: size = &AdSize::MediumRectangle; break;
        case BannerSize::IABBanner: size = &AdSize::IABBanner; break;
        case BannerSize::Leaderboard: size = &AdSize::Leaderboard; break;
        case BannerSize::SmartBanner: size = &AdSize::SmartBanner; break;
    }
    // A size value outside the enumeration leaves the pointer null and no banner is requested. The
    // flag is set even then, so later calls do not try again.
    if (size) adMob->RequestBanner(admobBannerID, *size, admobBannerPosition);
    initAdmobBanner = true;
}

void AdManager::initializeAdmobInterstitial() {
    // The first attempt to show an AdMob interstitial triggers its request; after that the wrapper
    // does its own re-requests.
    if (initAdmobInterstitial) return;
    adMob->RequestInterstitial(admobInterstitialID);
    initAdmobInterstitial = true;
}

bool AdManager::ShowAdmobInterstitial() {
    initializeAdmobInterstitial();
    return adMob->ShowInterstitial();
}

void AdManager::ShowBanner() {
    // Does nothing when the banner is switched off in the settings or has not been created yet.
    if (!admobBanner || !adMob->bannerView) return;
    initializeAdmobBanner();
    adMob->bannerView->Show();
}

void AdManager::HideBanner() {
    // Does not look at the admobBanner setting, so a banner requested through the registered
    // operation can be hidden too.
    if (adMob->bannerView) adMob->bannerView->Hide();
}

// [SECTION] Orvel Ads

void AdManager::initializeOrvelAds() {
    using sdk::orvel::VideoAds;
    // Runs before each ORVELADS attempt, but initializes the service only if it is supported and
    // not yet initialized.
    if (VideoAds::isSupported() && !VideoAds::isInitialized()) VideoAds::initialize(orvelAdsID, false);
}

bool AdManager::ShowOrvelAds() {
    using sdk::orvel::VideoAds;
    initializeOrvelAds();
    if (!VideoAds::isSupported() || !VideoAds::isReady()) return false;
    VideoAds::show();
    return true;
}

bool AdManager::ShowOrvelRewardedVideo(const std::string& zone) {
    using sdk::orvel::VideoAds;
    // An empty zone selects the SDK's default placement; showAdNetwork passes a named one.
    std::string placement = zone.empty() ? std::string(VideoAds::kDefaultPlacement) : zone;
    sdk::orvel::ShowOptions options;
    // Results arrive while the manager's object lives (it is kept across loads; a removed
    // manager hears nothing).
    eng::Ref<AdManager> self(this);
    options.resultCallback = [self](sdk::orvel::ShowResult r) {
        if (AdManager* m = self.get()) m->AdCallbackhandler(r);
    };
    if (!VideoAds::isReady(placement)) return false;
    VideoAds::show(placement, options);
    return true;
}

// Only logs the outcome; no state of the manager changes.
void AdManager::AdCallbackhandler(sdk::orvel::ShowResult result) {
    switch (result) {
        case sdk::orvel::ShowResult::Failed: Log::info("I swear this has never happened to me before"); break;
        case sdk::orvel::ShowResult::Skipped: Log::info("Ad skipped. Son, I am dissapointed in you"); break;
        case sdk::orvel::ShowResult::Finished: Log::info("Ad Finished. Rewarding player..."); break;
    }
}

// [SECTION] Facebook interstitial

void AdManager::LoadFbInterstitial() {
    auto ad = std::make_shared<sdk::audience::InterstitialAd>(FbInterstitialID);
    interstitialAd = ad;
    isLoaded = false;  // the flag speaks of interstitialAd, which has not loaded yet
    ad->Register(gameObject());
    // The close handler is stored in the ad itself. Capturing the shared pointer there would make
    // the ad own itself and never be freed, so the handler holds a weak one.
    std::weak_ptr<sdk::audience::InterstitialAd> me = ad;
    ad->onLoaded = [this] {
        Log::info("Interstitial ad loaded.");
        isLoaded = true;
        // Starts a new show cycle, so that onActivityDestroyed can tell whether this ad was closed
        // first.
        didClose = false;
    };
    ad->onFailedToLoad = [](const std::string& error) { Log::info("Interstitial ad failed to load with error: " + error); };
    ad->onImpression = [] { Log::info("Interstitial ad logged impression."); };
    ad->onClicked = [] { Log::info("Interstitial ad clicked."); };
    ad->onClosed = [this, me] {
        Log::info("Interstitial ad did close.");
        didClose = true;
        // The ad that closed; a newer one may already be loading in interstitialAd.
        if (auto a = me.lock()) a->Dispose();
    };
    ad->onActivityDestroyed = [this] {
        if (!didClose) {
            Log::info("Interstitial activity destroyed without being closed first.");
            Log::info("Game should resume.");
        }
    };
    // Comes after all handlers are set, so that no event of the load is missed.
    ad->LoadAd();
}

bool AdManager::ShowFbInterstitial() {
    // With nothing loaded, this request starts a load and reports false, which sends the caller to
    // the fail-over; a later request can then find the ad ready.
    if (!isLoaded) {
        LoadFbInterstitial();
        return false;
    }
    interstitialAd->Show();
    // A loaded ad is shown once: the flag is cleared at once, and a replacement starts loading
    // five seconds later.
    isLoaded = false;
    invoke("LoadFbInterstitial", 5);
    return true;
}

// [SECTION] Facebook rewarded video

void AdManager::LoadFbRewardedVideo() {
    // With rewarded videos switched off nothing is created, and ShowFbRewardedVideo refuses as
    // well.
    if (!isRewardedUsed) return;
    auto ad = std::make_shared<sdk::audience::RewardedVideoAd>(FbRewardedID);
    rewardedVideoAd = ad;
    // Reset together with the pointer, since the flag must describe the new video, which has yet
    // to load.
    isLoadedRewarded = false;
    ad->Register(gameObject());
    std::weak_ptr<sdk::audience::RewardedVideoAd> me = ad;
    ad->onLoaded = [this] {
        Log::info("RewardedVideo ad loaded.");
        isLoadedRewarded = true;
        didCloseRewarded = false;
    };
    ad->onFailedToLoad = [this](const std::string& error) {
        Log::info("RewardedVideo ad failed to load with error: " + error);
        isLoadedRewarded = false;
    };
    ad->onImpression = [] { Log::info("RewardedVideo ad logged impression."); };
    ad->onClicked = [] { Log::info("RewardedVideo ad clicked."); };
    ad->onRewardValidated = [] { Log::info("Rewarded video ad validated by server"); };
    ad->onRewardNotValidated = [] { Log::info("Rewarded video ad not validated, or no response from server"); };
    ad->onClosed = [this, me] {
        Log::info("Rewarded video ad did close.");
        didCloseRewarded = true;
        if (auto a = me.lock()) a->Dispose();
    };
    ad->onActivityDestroyed = [this] {
        if (!didCloseRewarded) {
            Log::info("Rewarded video activity destroyed without being closed first.");
            Log::info("Game should resume. User should not get a reward.");
        }
    };
    ad->LoadAd();
}

bool AdManager::ShowFbRewardedVideo() {
    // Unlike the interstitial, neither a refusal nor a show starts a new load here;
    // LoadFbRewardedVideo has to be called again for each further video.
    if (!isLoadedRewarded || !isRewardedUsed) return false;
    rewardedVideoAd->Show();
    isLoadedRewarded = false;
    return true;
}
