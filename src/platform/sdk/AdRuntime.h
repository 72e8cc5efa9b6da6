// AdRuntime: what the three ad SDK stand-ins (AdMob, Facebook audience, Orvel Ads) share.
// There is no ad network to talk to; the runtime plays one, deterministically:
//
//   - Clock. Its own clock is the app's unscaled time, advanced by the host once per frame
//     (advance), also while the world is suspended. Unscaled, because the game may stand at
//     time scale 0 under a window while an ad loads; and kept here, because the world's own
//     clocks stand still while an ad covers the app, yet the ad must still close.
//   - Loads. A load resolves `latency` seconds after it was asked for: filled with
//     probability `fillRate`, drawn from a generator seeded from the world's own (so a run
//     is reproducible), or failed with a message. Scripted outcomes (tests, settings files)
//     come first. An offline network fails every load.
//   - Events. SDK events are queued and raised by advance(), on the main thread at a frame
//     boundary; never inside the call that caused them.
//   - The screen. One full-screen ad at a time. While it shows, the world is suspended
//     (World::setSuspended); it closes after `displayTime` seconds, or earlier through
//     closeShowing() (the desktop overlay's close button).
//   - Drawing. A host may show ads undrawn (setDrawn(false), or mayCover saying no for one
//     show): such a show opens as any other, is reported and runs its callbacks, but suspends
//     nothing and closes at the next boundary as watched to its end (a video finished, a
//     rewarded one validated); a front-end then draws no ad, nor the banner when undrawn.
//
// Hosts: convoy-sim and the desktop front-end attach the runtime to their world and call
// advance() after every World::frame(). A world nobody attached gets no ad events.
//
// Read-only state for a front-end drawing the ads: showing() and banner().
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace eng {
class World;
}

namespace sdk {

enum class Network { AdMob, Audience, Video };

// Display name of a network: "AdMob", "Facebook", "Orvel Ads".
const char* networkName(Network n);

// How one network behaves.
struct NetworkSettings {
    double fillRate = 1.0;                  // probability that a load fills, 0 to 1
    double latency = 1.0;                   // seconds of unscaled time from load to result
    std::string failMessage = "No fill";    // message of a load that did not fill
    bool offline = false;                   // every load fails with kOfflineMessage
    // Outcomes of the next loads, in order, before the fill rate applies again:
    // nullopt fills, a string fails with that message.
    std::deque<std::optional<std::string>> script;
};

inline constexpr const char* kOfflineMessage = "Network error: no connection";

struct AdSettings {
    NetworkSettings admob, audience, video;
    bool videoSupported = true;             // the Orvel Ads service runs on this device
    std::vector<std::string> videoPlacements{"video", "rewardedVideo"};  // preloaded at initialise
    double displayTime = 3.0;               // seconds a shown ad stays on screen

    NetworkSettings& of(Network n) { return n == Network::AdMob ? admob : n == Network::Audience ? audience : video; }
    const NetworkSettings& of(Network n) const {
        return n == Network::AdMob ? admob : n == Network::Audience ? audience : video;
    }

    // Reads the settings format of docs/ads.md. On failure returns nullopt and says why.
    static std::optional<AdSettings> fromJson(const nlohmann::json& j, std::string& error);
    static std::optional<AdSettings> fromText(std::string_view text, std::string& error);
};

// One ad request as the network saw it (tests check the extras).
struct RequestRecord {
    Network network;
    std::string format;                       // "banner", "interstitial", "rewarded video", "video"
    std::string adUnit;
    std::map<std::string, std::string> extras;
};

// What a front-end draws over the app while a full-screen ad shows.
struct ShowingAd {
    Network network;
    std::string networkName;                  // "AdMob", "Facebook", "Orvel Ads"
    std::string format;                       // "interstitial", "rewarded video", "video"
    double shownAt = 0;                       // runtime clock
    double closesAt = 0;
    bool drawn = true;                        // false: on no screen, closing at the next boundary
};

// The AdMob banner as a front-end draws it.
struct BannerState {
    bool loaded = false;
    bool visible = false;                     // loaded and not hidden
    std::string size;                         // "Banner", "MediumRectangle", "IABBanner", "Leaderboard", "SmartBanner"
    int width = 0, height = 0;                // dp; SmartBanner: width -1 (full width), height 50
    int position = 0;                         // 0 top centre ... 6 centre, as the SDK numbers them
};

// Host-side notice of what happened on screen (convoy-sim traces it).
struct AdNotice {
    std::string what;                         // "opened", "closed", "failed"
    Network network;
    std::string format;
};

// How a shown ad left the screen.
enum class CloseReason { Completed, ClosedEarly, ScreenDestroyed };

class AdRuntime {
public:
    static AdRuntime& instance();

    // Attaches to the world whose frames an ad suspends; resets every network and the clock,
    // and seeds the fill generator from a copy of the world's generator.
    void attach(eng::World& world, AdSettings settings = {});
    // Drops everything: pending loads and events, the ad on screen (the world is resumed).
    void detach();
    bool attached() const { return world_ != nullptr; }

    const AdSettings& settings() const { return settings_; }
    void setSettings(AdSettings s) { settings_ = std::move(s); }
    // Appends a scripted outcome for the network's next load: nullopt fills, text fails.
    void scriptOutcome(Network n, std::optional<std::string> failure);

    // The frame boundary: advances the clock by the frame's unscaled delta (also while the
    // world is suspended), resolves due loads, closes a finished ad and raises the events.
    void advance(double unscaledDelta);
    double now() const { return now_; }

    // ---- Read-only state, for front-ends ----
    const std::optional<ShowingAd>& showing() const { return showing_; }
    std::optional<BannerState> banner() const;
    // The latest ad requests, oldest first (tests check their extras): at least
    // kKeptRequests, at most twice as many. A game played for hours, or a soak that reloads a
    // scene showing an ad thousands of times, holds the same memory for them throughout.
    static constexpr std::size_t kKeptRequests = 32;
    const std::vector<RequestRecord>& requests() const { return requests_; }
    // Requests made of a network in a format since the runtime was attached, kept or not.
    int requestCount(Network n, std::string_view format) const;
    // Called for every opened, closed and failed show (convoy-sim's "ad" trace events).
    std::function<void(const AdNotice&)> onNotice;

    // ---- Drawing (see the header's note) ----
    // Whether shown ads and the banner are drawn (the default). Kept across attach; detach
    // restores the default. Switched off while an ad is drawn, that ad closes at the next
    // boundary as watched to its end.
    void setDrawn(bool drawn);
    bool drawn() const { return drawn_; }
    // Asked at each show while drawn, and at each boundary while a drawn ad shows; false
    // shows that one undrawn, or ends it there as watched to its end (a window is up that the
    // ad must not cover). Empty: every show is drawn. detach clears it.
    std::function<bool()> mayCover;

    // ---- Front-end input ----
    // The close button: the ad leaves the screen at the next boundary (a video counts as skipped).
    void closeShowing();
    // The ad's screen is torn down without a close (the system reclaimed it).
    void destroyShowing();

    // ---- For the SDK stand-ins ----
    using Alive = std::weak_ptr<const void>;
    // Resolves a load after the network's latency; `done` gets nullopt (filled) or the failure text.
    void requestLoad(RequestRecord record, Alive alive, std::function<void(std::optional<std::string>)> done);
    // Raises an event at the next boundary, unless `alive` has expired by then.
    void post(Alive alive, std::function<void()> event);
    // Puts a full-screen ad on screen and suspends the world; `closed` runs at the boundary at
    // which it leaves. False (nothing shown) when another ad is on screen. `keep` is held
    // until the ad closes.
    bool beginShow(Network n, std::string format, std::shared_ptr<const void> keep, std::function<void(CloseReason)> closed);
    // The banner view the AdMob SDK made; the runtime reads its state through `state`.
    void setBanner(Alive alive, std::function<BannerState()> state);
    void notice(const std::string& what, Network n, const std::string& format);
    // Hooks of the stand-ins to forget their process-wide state when the runtime resets.
    void addResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

private:
    struct Pending {
        double due = 0;
        std::uint64_t seq = 0;
        Alive alive;
        std::function<void()> run;
    };
    void reset();
    std::optional<std::string> outcome(Network n);
    void finishShow(CloseReason reason);

    eng::World* world_ = nullptr;
    AdSettings settings_;
    double now_ = 0;
    std::uint64_t seq_ = 0;
    std::mt19937_64 gen_{1};
    std::vector<Pending> pending_;
    std::vector<RequestRecord> requests_;
    struct RequestCount {
        Network network;
        std::string format;
        int count;
    };
    std::vector<RequestCount> requestCounts_;  // one per network and format asked for
    std::optional<ShowingAd> showing_;
    std::shared_ptr<const void> showingKeep_;
    std::function<void(CloseReason)> showingClosed_;
    std::optional<CloseReason> closeAsked_;
    Alive bannerAlive_;
    std::function<BannerState()> bannerState_;
    std::vector<std::function<void()>> resetHooks_;
    bool drawn_ = true;
};

}  // namespace sdk
