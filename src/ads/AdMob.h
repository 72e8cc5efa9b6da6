// AdMob: the AdMob banner and interstitial wrapper of the ad manager. It creates and loads
// the one banner, keeps one interstitial loaded, shows it on request, requests a new one
// after every close and after load failures (at most 20 times per run), and logs every
// SDK event. A plain object, owned by AdManager for the whole run.
#pragma once

#include <memory>
#include <string>

#include "platform/sdk/AdMobSdk.h"

class AdMob {
public:
    AdMob() = default;
    ~AdMob();
    AdMob(const AdMob&) = delete;
    AdMob& operator=(const AdMob&) = delete;

    // The banner made by RequestBanner; none before. AdManager shows and hides it directly.
    std::shared_ptr<sdk::admob::BannerView> bannerView;
    // The current interstitial; replaced on every re-request.
    std::shared_ptr<sdk::admob::InterstitialAd> interstitial;
    bool interstitialShowed = false;        // shown and not yet closed
    bool interstitialStopped = false;       // re-requests given up after too many failures
    std::int32_t interstitialFailedCounter = 0;
    std::string interstitialID;             // the unit id used for every re-request

    void RequestBanner(const std::string& adID, const sdk::admob::AdSize& adSize, sdk::admob::AdPosition adPosition);
    void RequestInterstitial(const std::string& adID);
    void ReinitializeIterstitial();
    sdk::admob::AdRequest createAdRequest();
    // True when an interstitial was put on screen.
    bool ShowInterstitial();

    void HandleAdLoaded(const void* sender, const sdk::admob::EventArgs& args);
    void HandleAdFailedToLoad(const void* sender, const sdk::admob::AdFailedToLoadEventArgs& args);
    void HandleAdOpened(const void* sender, const sdk::admob::EventArgs& args);
    void HandleAdClosing(const void* sender, const sdk::admob::EventArgs& args);
    void HandleAdClosed(const void* sender, const sdk::admob::EventArgs& args);
    void HandleAdLeftApplication(const void* sender, const sdk::admob::EventArgs& args);

    void HandleInterstitialLoaded(const void* sender, const sdk::admob::EventArgs& args);
    void HandleInterstitialFailedToLoad(const void* sender, const sdk::admob::AdFailedToLoadEventArgs& args);
    void HandleInterstitialOpened(const void* sender, const sdk::admob::EventArgs& args);
    void HandleInterstitialClosing(const void* sender, const sdk::admob::EventArgs& args);
    void HandleInterstitialClosed(const void* sender, const sdk::admob::EventArgs& args);
    void HandleInterstitialLeftApplication(const void* sender, const sdk::admob::EventArgs& args);

    // Failures after which no new interstitial is requested: the 21st of the run stops them.
    static constexpr std::int32_t kMaxReRequests = 20;
};
