// Facebook audience SDK stand-in: interstitial and rewarded-video ad objects. An ad object
// is registered with a scene object, through which the SDK delivers its events: events
// arrive at a frame boundary while that object lives and the ad is not disposed.
//
//   auto ad = std::make_shared<sdk::audience::InterstitialAd>("placement-id");
//   ad->Register(gameObject());
//   ad->onLoaded = [] { ... };
//   ad->LoadAd();
//   ... later: ad->Show(); ... ad->Dispose();
//
// Event order of a shown ad: impression when it opens; when it leaves the screen, the
// rewarded video's reward validated (watched to the end) or not validated (closed early),
// then closed. An ad screen torn down without a close raises only "activity destroyed".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Ref.h"
#include "platform/sdk/AdRuntime.h"

namespace eng {
class GameObject;
}

namespace sdk::audience {

// Shared behaviour of the two ad kinds.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    explicit AdObject(std::string placementId, const char* format) : placementId_(std::move(placementId)), format_(format) {}
    virtual ~AdObject() { Dispose(); }
    AdObject(const AdObject&) = delete;
    AdObject& operator=(const AdObject&) = delete;

    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onClosed;
    std::function<void()> onActivityDestroyed;

    // The scene object through which events are delivered.
    void Register(eng::GameObject& host);
    void LoadAd();
    // Shows a loaded ad; false when it is not loaded or another ad is on screen.
    bool Show();
    bool IsValid() const { return loaded_ && !disposed_; }
    // Releases the ad; no more events.
    void Dispose();
    bool disposed() const { return disposed_; }
    const std::string& placementId() const { return placementId_; }

protected:
    virtual void leftScreen(CloseReason) {}
    // Raises an event at the next boundary (or now, when `now` is set and we are at one).
    void raise(std::function<void()> AdObject::*which, bool now);
    void deliver(const std::function<void()>& f);
    bool hostAlive() const;

    std::string placementId_;
    const char* format_;
    eng::Ref<eng::GameObject> host_;
    bool loading_ = false;
    bool loaded_ = false;
    bool disposed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class InterstitialAd : public AdObject {
public:
    explicit InterstitialAd(std::string placementId) : AdObject(std::move(placementId), "interstitial") {}
};

class RewardedVideoAd : public AdObject {
public:
    explicit RewardedVideoAd(std::string placementId) : AdObject(std::move(placementId), "rewarded video") {}

    std::function<void()> onRewardValidated;
    std::function<void()> onRewardNotValidated;

protected:
    void leftScreen(CloseReason reason) override;
};

}  // namespace sdk::audience
