// AdManager: the game's single point of contact with the ad services. Ad points ask it,
// through Instance(), for the next ad of a numbered sequence; it picks the sequence's next
// network in cyclic order, tries to show an ad of it, and when that network has nothing
// ready tries the sequence's fail-over network once. It owns the AdMob wrapper (banner and
// interstitials) and drives the Facebook audience and Orvel Ads flows itself.
//
// Its scene object survives scene loads: one manager, with its sequence positions, serves
// the rest of the run, and a manager in a later scene removes its own object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdMob.h"
#include "ads/AdNetwork.h"
#include "ads/AdSequence.h"
#include "ads/BannerSize.h"
#include "platform/core/Component.h"
#include "platform/sdk/AudienceSdk.h"
#include "platform/sdk/VideoAdsSdk.h"

namespace sdk::audience {
// Declared banner slot of the audience SDK; the manager never creates one.
class AdView;
}  // namespace sdk::audience

class AdManager : public eng::Component {
    CONVOY_COMPONENT(AdManager)
public:
    AdManager();
    // A copy (a scene object copied at run time) takes the settings and gets its own wrapper.
    AdManager(const AdManager& other);

    int currentSeqNum = 0;                   // sequence last passed to ShowSequence within range
    std::vector<AdSequence> adSequences;     // indexed by sequence id
    bool admobBanner = false;
    BannerSize admobBannerSize = BannerSize::SmartBanner;
    sdk::admob::AdPosition admobBannerPosition = sdk::admob::AdPosition::Top;
    bool initialized = false;
    std::string aSAdmobBannerID, aSAdmobInterstitialID;
    std::string aSChartboostID, aSChartboostSignature;  // only copied
    std::string aSOrvelAdsID;
    std::string FbBannerID, FbInterstitialID, FbNativeID, FbNativeBannerID, FbRewardedID;
    std::shared_ptr<sdk::audience::AdView> adView;  // declared; never created
    std::shared_ptr<sdk::audience::InterstitialAd> interstitialAd;
    bool isRewardedUsed = false;
    std::shared_ptr<sdk::audience::RewardedVideoAd> rewardedVideoAd;

    // The single ad manager (searching the loaded scene when none is recorded yet), or
    // nullptr when there is none; a caller that gets none shows no ad.
    static AdManager* Instance();

    // Shows the next ad of a sequence, with one fail-over attempt.
    void ShowSequence(int sequenceId);
    // Tries one network: true when shown, or when the network cannot be shown at all.
    bool showAdNetwork(AdNetwork currNetwork);
    // Shows the AdMob banner again, once it exists.
    void ShowBanner();
    void HideBanner();
    // Requests the AdMob banner, once.
    void initializeAdmobBanner();
    // Creates and loads a Facebook rewarded video (when isRewardedUsed).
    void LoadFbRewardedVideo();
    // Tries the fail-over network of the sequence last asked for.
    void ShowDefaultFailover(AdNetwork current);

    // ---- Read-only state (inspector, tests, overlays) ----
    const AdMob& admob() const { return *adMob; }
    bool fbInterstitialLoaded() const { return isLoaded; }
    bool fbInterstitialClosed() const { return didClose; }
    bool fbRewardedLoaded() const { return isLoadedRewarded; }
    bool fbRewardedClosed() const { return didCloseRewarded; }
    bool admobBannerRequested() const { return initAdmobBanner; }
    bool admobInterstitialRequested() const { return initAdmobInterstitial; }

private:
    void onCreated() override;
    void onStart() override;
    void onDestroyed() override;

    void initialize();
    void initializeAdmobInterstitial();
    bool ShowAdmobInterstitial();
    void initializeOrvelAds();
    bool ShowOrvelAds();
    bool ShowOrvelRewardedVideo(const std::string& zone);
    void AdCallbackhandler(sdk::orvel::ShowResult result);
    void LoadFbInterstitial();
    bool ShowFbInterstitial();
    bool ShowFbRewardedVideo();
    void ShowFailover(AdNetwork current, AdNetwork failOver);

    bool isLoaded = false, didClose = false;
    bool isLoadedRewarded = false, didCloseRewarded = false;
    std::string admobBannerID, admobInterstitialID, chartboostID, chartboostSignature, orvelAdsID;
    std::string supersonicAppKey;            // declared; never set or read
    bool initAdmobBanner = false, initAdmobInterstitial = false;
    bool initSuperSonic = false;             // declared; never set or read
    bool duplicate_ = false;                 // removed itself: another manager serves

    static eng::Ref<AdManager> _instance;
    std::unique_ptr<AdMob> adMob;
};
