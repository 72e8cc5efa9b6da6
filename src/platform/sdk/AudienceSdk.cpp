/*
 * Implements the shared load, show and dispose cycle of the Facebook ad objects on top of
 * AdRuntime. Results return during advance(), and handlers run only while the registered scene
 * object lives and the ad is not disposed, so Register has to come before events are expected. A
 * shown ad reports its impression at a later boundary, and its close passes through leftScreen,
 * where the rewarded kind adds its verdict.
 */
#include "platform/sdk/AudienceSdk.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace sdk::audience {

void AdObject::Register(eng::GameObject& host) { host_ = eng::Ref<eng::GameObject>(host); }

bool AdObject::hostAlive() const {
    eng::GameObject* o = host_.get();
    return o && !o->isDestroyed();
}

void AdObject::deliver(const std::function<void()>& f) {
    if (disposed_ || !hostAlive() || !f) return;
    auto copy = f;  // a handler may replace or dispose this ad
    copy();
}

// Takes a pointer to the handler member, not the handler, so a queued event runs whatever is
// assigned at delivery time.
void AdObject::raise(std::function<void()> AdObject::*which, bool now) {
    if (now) {
        deliver(this->*which);
        return;
    }
    AdRuntime::instance().post(alive_, [this, which] { deliver(this->*which); });
}

void AdObject::LoadAd() {
    if (disposed_ || loading_ || loaded_) return;
    loading_ = true;
    Network n = Network::Audience;
    AdRuntime::instance().requestLoad(RequestRecord{n, format_, placementId_, {}}, alive_,
                                      [this](std::optional<std::string> failure) {
                                          loading_ = false;
                                          if (failure) {
                                              if (disposed_ || !hostAlive() || !onFailedToLoad) return;
                                              auto f = onFailedToLoad;
                                              f(*failure);
                                              return;
                                          }
                                          // Set even when the scene object is gone: only the event
                                          // is withheld, and the ad can still be shown.
                                          loaded_ = true;
                                          deliver(onLoaded);
                                      });
}

bool AdObject::Show() {
    if (!IsValid()) {
        eng::Log::warning("Facebook: Show called on an ad that is not loaded");
        return false;
    }
    std::weak_ptr<int> alive = alive_;
    bool shown = AdRuntime::instance().beginShow(Network::Audience, format_, shared_from_this(),
                                                 [this, alive](CloseReason reason) {
                                                     if (alive.expired()) return;
                                                     leftScreen(reason);
                                                     if (reason != CloseReason::ScreenDestroyed) deliver(onClosed);
                                                     // Tested again because the reward or closed handler
                                                     // may have disposed the ad.
                                                     if (alive.expired()) return;
                                                     deliver(onActivityDestroyed);
                                                 });
    if (!shown) {
        eng::Log::warning("Facebook: another ad is on screen");
        return false;
    }
    loaded_ = false;
    raise(&AdObject::onImpression, false);
    return true;
}

void AdObject::Dispose() {
    disposed_ = true;
    loaded_ = false;
    alive_.reset();
}

// Runs before onClosed, so a closed handler can already rely on the verdict. ScreenDestroyed gives
// neither one.
void RewardedVideoAd::leftScreen(CloseReason reason) {
    if (reason == CloseReason::Completed) deliver(onRewardValidated);
    else if (reason == CloseReason::ClosedEarly) deliver(onRewardNotValidated);
}

}  // namespace sdk::audience
