// AdMob SDK stand-in: banner views and interstitials, ad requests with extras, and the
// loaded / failed-to-load / opening / closed / leaving-application events of both. Loads,
// fill and the screen are played by AdRuntime; events arrive at a frame boundary.
//
//   auto ad = std::make_shared<sdk::admob::InterstitialAd>("unit-id");
//   ad->OnAdLoaded.connect([](const void*, const sdk::admob::EventArgs&) { ... });
//   sdk::admob::AdRequest request;
//   request.addExtra("key", "value");
//   ad->LoadAd(request);
//   ... later: if (ad->IsLoaded()) ad->Show();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/AdRuntime.h"

namespace sdk::admob {

// A standard banner size.
struct AdSize {
    std::string name;
    int width = 0, height = 0;  // dp; width -1: the full screen width

    static const AdSize Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner;
};

// Where the banner sits; the numbers are the SDK's own.
enum class AdPosition : int { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// An ad request: targeting extras as key-value pairs.
class AdRequest {
public:
    void addExtra(std::string key, std::string value) { extras_[std::move(key)] = std::move(value); }
    const std::map<std::string, std::string>& extras() const { return extras_; }

private:
    std::map<std::string, std::string> extras_;
};

struct EventArgs {
    virtual ~EventArgs() = default;
};
struct AdFailedToLoadEventArgs : EventArgs {
    std::string Message;
    // The default text form of the object: its type's name.
    std::string toString() const { return "sdk::admob::AdFailedToLoadEventArgs"; }
};

// An SDK event: handlers run in the order they were connected.
template <class Args> class Event {
public:
    using Handler = std::function<void(const void* sender, const Args&)>;
    void connect(Handler h) { handlers_.push_back(std::move(h)); }
    void clear() { handlers_.clear(); }
    void raise(const void* sender, const Args& args) const {
        auto copy = handlers_;  // a handler may destroy the sender
        for (auto& h : copy) h(sender, args);
    }

private:
    std::vector<Handler> handlers_;
};

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    Event<EventArgs> OnAdLoaded;
    Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    Event<EventArgs> OnAdOpening;
    Event<EventArgs> OnAdClosed;
    Event<EventArgs> OnAdLeavingApplication;

    // Loads an ad into the view; once loaded it is on screen unless hidden.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Removes the view; no more events.
    void Destroy();

    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    bool loaded() const { return loaded_; }
    bool hidden() const { return hidden_; }

private:
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    Event<EventArgs> OnAdLoaded;
    Event<AdFailedToLoadEventArgs> OnAdFailedToLoad;
    Event<EventArgs> OnAdOpening;
    Event<EventArgs> OnAdClosed;
    Event<EventArgs> OnAdLeavingApplication;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return loaded_ && !destroyed_; }
    // Puts the loaded ad on screen; an interstitial shows once.
    void Show();
    // Releases the ad; no more events.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }

private:
    std::string adUnitId_;
    bool loading_ = false;
    bool loaded_ = false;
    bool destroyed_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk::admob
