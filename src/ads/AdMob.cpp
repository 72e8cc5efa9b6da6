/*
 * Creates the banner and the interstitial, wires their SDK events to the handlers below and starts
 * their loads. The interstitial runs in a loop: RequestInterstitial loads one, ShowInterstitial
 * puts it on screen, and its closed event leads through ReinitializeIterstitial to the next
 * request. A failed load takes the same path until the failure count reaches its limit. Banner
 * events are only logged.
 */
#include "ads/AdMob.h"

#include "platform/core/Log.h"

using namespace sdk::admob;
using eng::Log;

AdMob::~AdMob() {
    // Nothing may call back into a wrapper that is gone.
    if (interstitial) interstitial->Destroy();
    if (bannerView) bannerView->Destroy();
}

// Banner and interstitial loads both take their request from here, so an extra added here goes out
// with both.
AdRequest AdMob::createAdRequest() {
    AdRequest request;
    request.addExtra("color_bg", "9B30FF");
    return request;
}

void AdMob::RequestBanner(const std::string& adID, const AdSize& adSize, AdPosition adPosition) {
    if (bannerView) bannerView->Destroy();  // a second banner replaces the first one
    bannerView = std::make_shared<BannerView>(adID, adSize, adPosition);
    // The handlers capture this, so the object has to stay in place for as long as the banner can
    // raise events.
    bannerView->OnAdLoaded.connect([this](const void* s, const EventArgs& a) { HandleAdLoaded(s, a); });
    bannerView->OnAdFailedToLoad.connect([this](const void* s, const AdFailedToLoadEventArgs& a) { HandleAdFailedToLoad(s, a); });
    bannerView->OnAdOpening.connect([this](const void* s, const EventArgs& a) { HandleAdOpened(s, a); });
    bannerView->OnAdClosed.connect([this](const void* s, const EventArgs& a) { HandleAdClosing(s, a); });
    // Closing and Closed hang on the same event, so one close writes two log lines.
    bannerView->OnAdClosed.connect([this](const void* s, const EventArgs& a) { HandleAdClosed(s, a); });
    bannerView->OnAdLeavingApplication.connect([this](const void* s, const EventArgs& a) { HandleAdLeftApplication(s, a); });
    // Loading comes last, so that a result reported during the call already finds its handlers
    // connected.
    bannerView->LoadAd(createAdRequest());
}

// Overwrites the pointer without calling Destroy on an earlier interstitial;
// ReinitializeIterstitial does that first. The id is kept because the handlers that re-request are
// not given one.
void AdMob::RequestInterstitial(const std::string& adID) {
    interstitialID = adID;
    interstitial = std::make_shared<InterstitialAd>(adID);
    interstitial->OnAdLoaded.connect([this](const void* s, const EventArgs& a) { HandleInterstitialLoaded(s, a); });
    interstitial->OnAdFailedToLoad.connect(
        [this](const void* s, const AdFailedToLoadEventArgs& a) { HandleInterstitialFailedToLoad(s, a); });
    interstitial->OnAdOpening.connect([this](const void* s, const EventArgs& a) { HandleInterstitialOpened(s, a); });
    interstitial->OnAdClosed.connect([this](const void* s, const EventArgs& a) { HandleInterstitialClosing(s, a); });
    interstitial->OnAdClosed.connect([this](const void* s, const EventArgs& a) { HandleInterstitialClosed(s, a); });
    interstitial->OnAdLeavingApplication.connect(
        [this](const void* s, const EventArgs& a) { HandleInterstitialLeftApplication(s, a); });
    interstitial->LoadAd(createAdRequest());
    interstitialShowed = false;
}

void AdMob::ReinitializeIterstitial() {
    // The old one may be the sender of the event being handled: it lives until that returns.
    std::shared_ptr<InterstitialAd> old = interstitial;
    if (old) old->Destroy();
    RequestInterstitial(interstitialID);
    interstitialShowed = false;
}

bool AdMob::ShowInterstitial() {
    // interstitialShowed stays set from Show until the next request, so a second call while the ad
    // is up returns false. Once the failure limit is reached, calls end here too, with the same
    // log line.
    if (interstitialShowed || interstitialStopped) {
        Log::info("Interstitial already showed");
        return false;
    }
    if (interstitial && interstitial->IsLoaded()) {
        interstitial->Show();
        interstitialShowed = true;
        return true;
    }
    Log::info("Interstitial is not ready yet.");
    return false;
}

// [SECTION] Banner events

void AdMob::HandleAdLoaded(const void*, const EventArgs&) { Log::info("HandleAdLoaded event received."); }
void AdMob::HandleAdFailedToLoad(const void*, const AdFailedToLoadEventArgs& args) {
    Log::info("HandleFailedToReceiveAd event received with message: " + args.Message);
}
void AdMob::HandleAdOpened(const void*, const EventArgs&) { Log::info("HandleAdOpened event received"); }
void AdMob::HandleAdClosing(const void*, const EventArgs&) { Log::info("HandleAdClosing event received"); }
void AdMob::HandleAdClosed(const void*, const EventArgs&) { Log::info("HandleAdClosed event received"); }
void AdMob::HandleAdLeftApplication(const void*, const EventArgs&) { Log::info("HandleAdLeftApplication event received"); }

// [SECTION] Interstitial events

void AdMob::HandleInterstitialLoaded(const void*, const EventArgs&) { Log::info("HandleInterstitialLoaded event received."); }

void AdMob::HandleInterstitialFailedToLoad(const void*, const AdFailedToLoadEventArgs& args) {
    Log::info("HandleInterstitialFailedToLoad event received with message: " + args.Message);
    Log::info(args.toString());
    // The value before the increment is tested: the 1st failure sees 0 and re-requests, the 20th
    // sees 19 and still does, the 21st sees 20 and stops. A successful load does not reset the
    // count, so failures add up over the object's life.
    std::int32_t failures = interstitialFailedCounter++;
    if (failures >= kMaxReRequests) {
        interstitialStopped = true;
        return;
    }
    ReinitializeIterstitial();
}

void AdMob::HandleInterstitialOpened(const void*, const EventArgs&) { Log::info("HandleInterstitialOpened event received"); }
void AdMob::HandleInterstitialClosing(const void*, const EventArgs&) { Log::info("HandleInterstitialClosing event received"); }
// A close is not a failure: the next interstitial is requested without touching the failure count.
void AdMob::HandleInterstitialClosed(const void*, const EventArgs&) {
    Log::info("HandleInterstitialClosed event received");
    ReinitializeIterstitial();
}
void AdMob::HandleInterstitialLeftApplication(const void*, const EventArgs&) {
    Log::info("HandleInterstitialLeftApplication event received");
}
