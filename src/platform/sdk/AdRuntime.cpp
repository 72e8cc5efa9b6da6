/*
 * Plays an ad network on a clock of its own. Loads and events wait in one pending queue, and
 * advance() runs those that are due, so the callbacks never run inside the call that queued them.
 * A load goes from requestLoad() through that queue to outcome(), which decides between fill and
 * failure. A full-screen show starts in beginShow(), has its end marked in closeAsked_ and ends in
 * finishShow(), at a boundary. The JSON readers at the top build the settings that steer all this.
 */
#include "platform/sdk/AdRuntime.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace sdk {

const char* networkName(Network n) {
    switch (n) {
        case Network::AdMob: return "AdMob";
        case Network::Audience: return "Facebook";
        case Network::Video: return "Orvel Ads";
    }
    return "?";
}

// [SECTION] Settings

namespace {

// Writes over the values already in `out`, so absent keys keep their defaults. `video` is non-null
// for one network; for the others "supported" and "placements" end as unknown settings. A failure
// may leave `out` half filled, which is harmless because fromJson() then drops the whole result.
bool readNetwork(const nlohmann::json& j, const std::string& name, NetworkSettings& out, AdSettings* video,
                 std::string& error) {
    if (!j.is_object()) {
        error = name + ": expected an object";
        return false;
    }
    for (auto& [key, v] : j.items()) {
        std::string where = name + "." + key;
        if (key == "fillRate" || key == "latency") {
            // The type test comes first because get<double>() throws on a non-number. NaN would
            // pass both range comparisons, hence isfinite.
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
                (key == "fillRate" && v.get<double>() > 1)) {
                error = where + (key == "fillRate" ? ": expected a number from 0 to 1" : ": expected a number of seconds, 0 or more");
                return false;
            }
            (key == "fillRate" ? out.fillRate : out.latency) = v.get<double>();
        } else if (key == "failMessage") {
            if (!v.is_string()) {
                error = where + ": expected a string";
                return false;
            }
            out.failMessage = v.get<std::string>();
        } else if (key == "offline") {
            if (!v.is_boolean()) {
                error = where + ": expected true or false";
                return false;
            }
            out.offline = v.get<bool>();
        } else if (key == "script") {
            if (!v.is_array()) {
                error = where + ": expected a list of true (fills) and failure messages";
                return false;
            }
            out.script.clear();
            for (auto& e : v) {
                // [true, "No fill"] fills the next load and fails the one after; false is refused,
                // as a failure needs its message.
                if (e.is_boolean() && e.get<bool>()) out.script.emplace_back(std::nullopt);
                else if (e.is_string()) out.script.emplace_back(e.get<std::string>());
                else {
                    error = where + ": expected a list of true (fills) and failure messages";
                    return false;
                }
            }
        } else if (key == "comment") {
        } else if (video && key == "supported") {
            if (!v.is_boolean()) {
                error = where + ": expected true or false";
                return false;
            }
            video->videoSupported = v.get<bool>();
        } else if (video && key == "placements") {
            // Every element is checked before the conversion below, which would throw on a
            // non-string. An empty list passes and replaces the default placements.
            if (!v.is_array() || !std::all_of(v.begin(), v.end(), [](auto& e) { return e.is_string(); })) {
                error = where + ": expected a list of placement names";
                return false;
            }
            video->videoPlacements = v.get<std::vector<std::string>>();
        } else {
            error = where + ": unknown setting";
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<AdSettings> AdSettings::fromJson(const nlohmann::json& j, std::string& error) {
    AdSettings s;
    if (!j.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    for (auto& [key, v] : j.items()) {
        if (key == "displayTime") {
            if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0) {
                error = "displayTime: expected a number of seconds, 0 or more";
                return std::nullopt;
            }
            s.displayTime = v.get<double>();
        } else if (key == "admob") {
            if (!readNetwork(v, key, s.admob, nullptr, error)) return std::nullopt;
        } else if (key == "facebook") {
            if (!readNetwork(v, key, s.audience, nullptr, error)) return std::nullopt;
        } else if (key == "orvelAds") {
            if (!readNetwork(v, key, s.video, &s, error)) return std::nullopt;
        } else if (key == "comment") {
        } else {
            error = key + ": unknown setting (expected displayTime, admob, facebook, orvelAds)";
            return std::nullopt;
        }
    }
    return s;
}

std::optional<AdSettings> AdSettings::fromText(std::string_view text, std::string& error) {
    // The last argument turns parse exceptions off: bad text comes back as a discarded value
    // instead.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    return fromJson(j, error);
}

// [SECTION] Attaching

AdRuntime& AdRuntime::instance() {
    static AdRuntime runtime;
    return runtime;
}

// Pending callbacks and the showing ad's `closed` are dropped without being run. The world,
// settings, generator and drawn flag are left to attach() and detach().
void AdRuntime::reset() {
    if (world_ && showing_) world_->setSuspended(false);
    pending_.clear();
    requests_.clear();
    requestCounts_.clear();
    showing_.reset();
    showingKeep_.reset();
    showingClosed_ = nullptr;
    closeAsked_.reset();
    bannerAlive_.reset();
    bannerState_ = nullptr;
    now_ = 0;
    seq_ = 0;
    for (auto& h : resetHooks_) h();
}

void AdRuntime::attach(eng::World& world, AdSettings settings) {
    // Must precede the change of world_: reset() resumes the world that a showing ad suspended,
    // which is still the old one.
    reset();
    world_ = &world;
    settings_ = std::move(settings);
    // A copy of the world's generator: the game's own random sequence stays as it was.
    std::mt19937_64 copy = world.random().generator();
    // The copy's first draw equals the number the game will draw next; the XOR makes the seed
    // differ from it.
    gen_.seed(copy() ^ 0x9e3779b97f4a7c15ull);
}

void AdRuntime::detach() {
    reset();
    world_ = nullptr;
    settings_ = AdSettings{};
    onNotice = nullptr;
    mayCover = nullptr;
    drawn_ = true;
}

void AdRuntime::setDrawn(bool drawn) {
    drawn_ = drawn;
    // Only marks the ad. showing_->drawn stays true, so finishShow() still knows that it has a
    // suspended world to resume.
    if (!drawn && showing_ && showing_->drawn && !closeAsked_) closeAsked_ = CloseReason::Completed;
}

void AdRuntime::scriptOutcome(Network n, std::optional<std::string> failure) {
    settings_.of(n).script.push_back(std::move(failure));
}

// [SECTION] Loads and events

std::optional<std::string> AdRuntime::outcome(Network n) {
    NetworkSettings& s = settings_.of(n);
    // Tested before the script, so loads made offline use up no scripted outcomes.
    if (s.offline) return std::string(kOfflineMessage);
    if (!s.script.empty()) {
        auto o = std::move(s.script.front());
        s.script.pop_front();
        return o;
    }
    std::uniform_real_distribution<double> d(0.0, 1.0);
    // The draw lies in [0, 1), so a rate of 1 always fills and 0 never does; at 0.25 a draw of 0.2
    // fills and 0.6 fails. Offline and scripted loads take no draw.
    if (d(gen_) < s.fillRate) return std::nullopt;
    return s.failMessage;
}

void AdRuntime::requestLoad(RequestRecord record, Alive alive, std::function<void(std::optional<std::string>)> done) {
    Network n = record.network;
    auto counted = std::find_if(requestCounts_.begin(), requestCounts_.end(),
                                [&](const RequestCount& c) { return c.network == n && c.format == record.format; });
    if (counted == requestCounts_.end()) requestCounts_.push_back({n, record.format, 1});
    else ++counted->count;
    if (requests_.capacity() < 2 * kKeptRequests) requests_.reserve(2 * kKeptRequests);
    // At 64 records the oldest 32 go, and the push below makes 33. The capacity reserved above
    // means the vector need not grow again.
    if (requests_.size() == 2 * kKeptRequests)
        requests_.erase(requests_.begin(), requests_.begin() + kKeptRequests);
    requests_.push_back(std::move(record));
    Pending p;
    // The latency is fixed when the load is asked for, while the outcome follows the settings in
    // force when it resolves.
    p.due = now_ + settings_.of(n).latency;
    p.seq = ++seq_;
    p.alive = alive;
    // The outcome is drawn when the load resolves, in the order loads resolve.
    p.run = [this, n, done = std::move(done)] { done(outcome(n)); };
    pending_.push_back(std::move(p));
}

int AdRuntime::requestCount(Network n, std::string_view format) const {
    for (auto& c : requestCounts_)
        if (c.network == n && c.format == format) return c.count;
    return 0;
}

void AdRuntime::post(Alive alive, std::function<void()> event) {
    Pending p;
    p.due = now_;
    p.seq = ++seq_;
    p.alive = std::move(alive);
    p.run = std::move(event);
    pending_.push_back(std::move(p));
}

void AdRuntime::advance(double dt) {
    // A zero, negative or non-finite step leaves the clock alone, but the rest of the boundary
    // still runs.
    if (dt > 0 && std::isfinite(dt)) now_ += dt;

    // Only what was due when this boundary began: events raised now wait for the next one,
    // so a handler that loads again at once cannot spin here.
    std::vector<Pending> due;
    std::vector<Pending> later;
    // The tolerance absorbs rounding: ten steps of 0.1 add up to just under 1.0, and a load due at
    // 1.0 would otherwise wait another frame.
    for (auto& p : pending_) (p.due <= now_ + 1e-9 ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    // Due time comes first, so a load due at 1.5 runs before an event posted at 2.0, whichever was
    // queued first; seq settles ties in queue order.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& p : due) {
        // Checked just before each run, because an earlier handler at this boundary may have
        // destroyed this one's owner.
        if (p.alive.expired()) continue;
        try {
            p.run();
        } catch (const std::exception& e) {
            eng::Log::error(std::string("ad event handler failed: ") + e.what());
        }
    }
    // A window that the ad must not cover may have come up after the show, in the same frame
    // (a handler that asks for its ad before it opens its window): the ad goes by undrawn.
    if (showing_ && showing_->drawn && !closeAsked_ && mayCover && !mayCover()) {
        // Cleared along with the resume here, so that finishShow() does not resume the world a
        // second time.
        showing_->drawn = false;
        if (world_) world_->setSuspended(false);
        closeAsked_ = CloseReason::Completed;
    }
    // Then the ad on screen, after its own opening events.
    if (showing_ && !closeAsked_ && now_ + 1e-9 >= showing_->closesAt) closeAsked_ = CloseReason::Completed;
    if (showing_ && closeAsked_) finishShow(*closeAsked_);
}

// [SECTION] The screen

bool AdRuntime::beginShow(Network n, std::string format, std::shared_ptr<const void> keep,
                          std::function<void(CloseReason)> closed) {
    // A refused show drops `keep` and `closed` without calling them.
    if (showing_) return false;
    ShowingAd s;
    s.network = n;
    s.networkName = networkName(n);
    s.format = std::move(format);
    s.shownAt = now_;
    // Decided once at the start; mayCover is not asked when drawing is off altogether.
    s.drawn = drawn_ && (!mayCover || mayCover());
    // An undrawn ad holds nothing up: it is over at the next boundary.
    s.closesAt = s.drawn ? now_ + settings_.displayTime : now_;
    showing_ = s;
    showingKeep_ = std::move(keep);
    showingClosed_ = std::move(closed);
    closeAsked_.reset();
    if (world_ && s.drawn) world_->setSuspended(true);
    notice("opened", n, showing_->format);
    return true;
}

// Takes the reason by value, since closeAsked_ is cleared before it is used. All show state is
// moved out or reset before the callback, so `closed` may begin another show at once; `keep` holds
// the owner until this returns.
void AdRuntime::finishShow(CloseReason reason) {
    ShowingAd s = *showing_;
    auto closed = std::move(showingClosed_);
    auto keep = std::move(showingKeep_);
    showing_.reset();
    closeAsked_.reset();
    if (world_ && s.drawn) world_->setSuspended(false);
    notice("closed", s.network, s.format);
    if (closed) {
        try {
            closed(reason);
        } catch (const std::exception& e) {
            eng::Log::error(std::string("ad event handler failed: ") + e.what());
        }
    }
}

void AdRuntime::closeShowing() {
    // The first reason given stands: a later close or teardown does not replace it.
    if (showing_ && !closeAsked_) closeAsked_ = CloseReason::ClosedEarly;
}

void AdRuntime::destroyShowing() {
    if (showing_ && !closeAsked_) closeAsked_ = CloseReason::ScreenDestroyed;
}

void AdRuntime::notice(const std::string& what, Network n, const std::string& format) {
    if (onNotice) onNotice(AdNotice{what, n, format});
}

void AdRuntime::setBanner(Alive alive, std::function<BannerState()> state) {
    // There is one banner slot, so a newer view replaces the one before.
    bannerAlive_ = std::move(alive);
    bannerState_ = std::move(state);
}

std::optional<BannerState> AdRuntime::banner() const {
    // The state callback is called only while its view is alive.
    if (bannerAlive_.expired() || !bannerState_) return std::nullopt;
    return bannerState_();
}

}  // namespace sdk
