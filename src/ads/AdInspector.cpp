/*
 * Passes each test operation on to the ad manager and then logs the manager's state, so that the
 * effect of a call can be read straight after it. The manager is looked up through Instance() on
 * every call, never stored. With no manager the operation is skipped, and LogState reports that
 * instead.
 */
#include "ads/AdInspector.h"

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/sdk/AdRuntime.h"

CONVOY_REGISTER(AdInspector) {
    c.summary("A test scene's helper: its operations drive the ad manager as the game's ad points do, and it logs "
              "the manager's state after each call (networks and positions, never ad ids).");
    c.op("ShowSequence", &AdInspector::ShowSequence);
    c.op("ShowBanner", &AdInspector::ShowBanner);
    c.op("HideBanner", &AdInspector::HideBanner);
    c.op("ShowDefaultFailover", &AdInspector::ShowDefaultFailover);
    c.op("LoadFbRewardedVideo", &AdInspector::LoadFbRewardedVideo);
    c.op("LogState", &AdInspector::LogState);
}

void AdInspector::ShowSequence(int sequenceId) {
    if (AdManager* m = AdManager::Instance()) m->ShowSequence(sequenceId);
    LogState();
}

void AdInspector::ShowBanner() {
    if (AdManager* m = AdManager::Instance()) m->ShowBanner();
    LogState();
}

void AdInspector::HideBanner() {
    if (AdManager* m = AdManager::Instance()) m->HideBanner();
    LogState();
}

void AdInspector::ShowDefaultFailover(int current) {
    // The number is only compared with the sequence's fail-over, so a value outside the
    // enumeration matches none of the named networks and the fail-over is tried.
    if (AdManager* m = AdManager::Instance()) m->ShowDefaultFailover(static_cast<AdNetwork>(current));
    LogState();
}

void AdInspector::LoadFbRewardedVideo() {
    if (AdManager* m = AdManager::Instance()) m->LoadFbRewardedVideo();
    LogState();
}

// The lookup itself can have an effect: Instance() initializes a manager that is not yet
// initialized, which may request the banner.
void AdInspector::LogState() {
    AdManager* m = AdManager::Instance();
    if (!m) {
        eng::Log::info("ads: no ad manager");
        return;
    }
    for (std::size_t i = 0; i < m->adSequences.size(); ++i) {
        AdSequence& s = m->adSequences[i];
        // The position is the zero-based index of the entry tried next: after one counted request
        // on a three-entry sequence it reads "position 1 of 3". Sequence 0 is marked current even
        // before any request, since currentSeqNum starts at 0.
        eng::Log::info(fmt::format("ads: sequence {}: position {} of {}, fail-over {}{}", i, s.Count(), s.adSequence.size(),
                                   adNetworkName(s.failOver), i == static_cast<std::size_t>(m->currentSeqNum) ? " (current)" : ""));
    }
    const AdMob& a = m->admob();
    // The interstitial pointer is empty until the first request, hence the test before IsLoaded().
    eng::Log::info(fmt::format("ads: AdMob interstitial requested {}, loaded {}, showed {}, failures {}, stopped {}",
                               m->admobInterstitialRequested(), a.interstitial && a.interstitial->IsLoaded(),
                               a.interstitialShowed, a.interstitialFailedCounter, a.interstitialStopped));
    auto banner = sdk::AdRuntime::instance().banner();
    eng::Log::info(fmt::format("ads: AdMob banner requested {}, loaded {}, visible {}", m->admobBannerRequested(),
                               banner && banner->loaded, banner && banner->visible));
    eng::Log::info(fmt::format("ads: Facebook interstitial loaded {}, rewarded video loaded {}", m->fbInterstitialLoaded(),
                               m->fbRewardedLoaded()));
    auto& showing = sdk::AdRuntime::instance().showing();
    eng::Log::info(showing ? fmt::format("ads: on screen: {} {}", showing->networkName, showing->format)
                           : std::string("ads: on screen: nothing"));
}
