/*
 * Turns banner and interstitial calls into AdRuntime work: a load is queued there, and its result
 * comes back in a later advance(), which updates the flags and then raises the event. The queued
 * callbacks hold a plain this pointer, so each is paired with a weak copy of the object's alive_
 * token. Destroy drops that token, after which the runtime skips whatever is still queued for the
 * object.
 */
#include "platform/sdk/AdMobSdk.h"

#include "platform/core/Fields.h"
#include "platform/core/Log.h"

namespace sdk::admob {

CONVOY_REGISTER_ENUM(AdPosition, {{"Top", 0}, {"Bottom", 1}, {"TopLeft", 2}, {"TopRight", 3}, {"BottomLeft", 4},
                                  {"BottomRight", 5}, {"Center", 6}});

const AdSize AdSize::Banner{"Banner", 320, 50};
const AdSize AdSize::MediumRectangle{"MediumRectangle", 300, 250};
const AdSize AdSize::IABBanner{"IABBanner", 468, 60};
const AdSize AdSize::Leaderboard{"Leaderboard", 728, 90};
const AdSize AdSize::SmartBanner{"SmartBanner", -1, 50};

// [SECTION] Banner view

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(std::move(size)), position_(position) {
    // The runtime holds one banner, so a newer view replaces this one. The closure runs at each
    // banner() call and reads the current fields, which is why Show and Hide need only set a flag.
    AdRuntime::instance().setBanner(alive_, [this] {
        BannerState s;
        s.loaded = loaded_;
        s.visible = loaded_ && !hidden_;
        s.size = size_.name;
        s.width = size_.width;
        s.height = size_.height;
        s.position = static_cast<int>(position_);
        return s;
    });
}

BannerView::~BannerView() { Destroy(); }

void BannerView::LoadAd(const AdRequest& request) {
    if (destroyed_) return;
    AdRuntime::instance().requestLoad(RequestRecord{Network::AdMob, "banner", adUnitId_, request.extras()}, alive_,
                                      [this](std::optional<std::string> failure) {
                                          if (failure) {
                                              AdFailedToLoadEventArgs a;
                                              a.Message = *failure;
                                              // loaded_ keeps its value here, so a failed reload
                                              // leaves an earlier banner visible.
                                              OnAdFailedToLoad.raise(this, a);
                                              return;
                                          }
                                          loaded_ = true;
                                          OnAdLoaded.raise(this, EventArgs{});
                                      });
}

void BannerView::Show() { hidden_ = false; }
void BannerView::Hide() { hidden_ = true; }

void BannerView::Destroy() {
    destroyed_ = true;
    alive_.reset();
    OnAdLoaded.clear();
    OnAdFailedToLoad.clear();
    OnAdOpening.clear();
    OnAdClosed.clear();
    OnAdLeavingApplication.clear();
}

// [SECTION] Interstitial

InterstitialAd::InterstitialAd(std::string adUnitId) : adUnitId_(std::move(adUnitId)) {}

InterstitialAd::~InterstitialAd() { Destroy(); }

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (destroyed_ || loading_ || loaded_) return;
    loading_ = true;
    AdRuntime::instance().requestLoad(RequestRecord{Network::AdMob, "interstitial", adUnitId_, request.extras()}, alive_,
                                      [this](std::optional<std::string> failure) {
                                          // Cleared before any event, so a handler for a failed
                                          // load can call LoadAd again at once.
                                          loading_ = false;
                                          if (failure) {
                                              AdFailedToLoadEventArgs a;
                                              a.Message = *failure;
                                              OnAdFailedToLoad.raise(this, a);
                                              return;
                                          }
                                          loaded_ = true;
                                          OnAdLoaded.raise(this, EventArgs{});
                                      });
}

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        eng::Log::warning("AdMob: Show called on an interstitial that is not loaded");
        return;
    }
    AdRuntime& rt = AdRuntime::instance();
    std::weak_ptr<int> alive = alive_;
    // shared_from_this needs the ad to be owned by a shared_ptr. The runtime holds that reference
    // until the ad closes, so the object outlives its owner's release; the weak token still tells
    // whether Destroy was called meanwhile, in which case no closed event follows.
    bool shown = rt.beginShow(Network::AdMob, "interstitial", shared_from_this(), [this, alive](CloseReason) {
        if (alive.expired()) return;
        OnAdClosed.raise(this, EventArgs{});
    });
    if (!shown) {
        eng::Log::warning("AdMob: another ad is on screen; the interstitial stays loaded");
        return;
    }
    // Spent only after beginShow accepts, so a refused ad can be shown later. From here on LoadAd
    // accepts a new request.
    loaded_ = false;
    rt.post(alive_, [this] { OnAdOpening.raise(this, EventArgs{}); });
}

void InterstitialAd::Destroy() {
    destroyed_ = true;
    loaded_ = false;
    alive_.reset();
    OnAdLoaded.clear();
    OnAdFailedToLoad.clear();
    OnAdOpening.clear();
    OnAdClosed.clear();
    OnAdLeavingApplication.clear();
}

}  // namespace sdk::admob
