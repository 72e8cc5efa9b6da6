/*
 * Keeps one process-wide record of the video service and hands the loading and showing itself to
 * AdRuntime. Initialising starts a load for each placement in the settings; the load's callback
 * writes the outcome into that placement's entry, which isReady reads and show uses up before
 * loading again. Until initialize has succeeded, isReady answers false, and a runtime reset puts
 * the record back to that state.
 */
#include "platform/sdk/VideoAdsSdk.h"

#include <map>
#include <memory>

#include "platform/core/Log.h"
#include "platform/sdk/AdRuntime.h"

namespace sdk::orvel {

namespace {

struct Placement {
    bool loading = false;
    bool ready = false;
    bool failed = false;  // the last load failed; the next readiness query loads again
};

// The service's state; forgotten whenever the runtime resets.
struct Service {
    bool initialized = false;
    bool testMode = false;
    std::string gameId;
    std::map<std::string, Placement> placements;
    // Goes along with load requests and posted results. A reset puts a new token here, so work
    // started before it carries a different one.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

Service& service() {
    static Service s;
    return s;
}

// Registers the reset hook during static initialisation, so no caller has to do it.
const bool kResetHooked = [] {
    AdRuntime::instance().addResetHook([] { service() = Service{}; });
    return true;
}();

const char* formatOf(const std::string& placement) {
    return placement == VideoAds::kDefaultPlacement ? "video" : "rewarded video";
}

void load(const std::string& name) {
    Service& s = service();
    Placement& p = s.placements[name];
    // A placement that is loading or ready is left alone, so repeated calls do not pile up
    // requests.
    if (p.loading || p.ready) return;
    p.loading = true;
    AdRuntime::instance().requestLoad(RequestRecord{Network::Video, formatOf(name), name, {}}, s.alive,
                                      [name](std::optional<std::string> failure) {
                                          // Looked up again by name: a reset replaces the whole
                                          // map, and a captured reference to the old entry would
                                          // dangle.
                                          Placement& q = service().placements[name];
                                          q.loading = false;
                                          q.ready = !failure;
                                          q.failed = bool(failure);
                                          if (failure)
                                              eng::Log::warning("Orvel Ads: placement " + name +
                                                                " failed to load: " + *failure);
                                      });
}

}  // namespace

bool VideoAds::isSupported() { return AdRuntime::instance().settings().videoSupported; }
bool VideoAds::isInitialized() { return service().initialized; }
bool VideoAds::testMode() { return service().testMode; }

void VideoAds::initialize(const std::string& gameId, bool testMode) {
    if (!isSupported() || service().initialized) return;
    if (gameId.empty()) {
        eng::Log::warning("Orvel Ads: initialise needs a game id");
        return;
    }
    Service& s = service();
    s.initialized = true;
    s.testMode = testMode;
    s.gameId = gameId;
    for (auto& name : AdRuntime::instance().settings().videoPlacements) load(name);
}

bool VideoAds::isReady(const std::string& placement) {
    Service& s = service();
    if (!s.initialized) return false;
    auto it = s.placements.find(placement);
    // A name without an entry gets false, without adding an entry or starting a load.
    if (it == s.placements.end()) return false;
    // The query after a failed load still answers false but starts the retry; once that load
    // succeeds, a later query answers true.
    if (it->second.failed) {
        it->second.failed = false;
        load(placement);
        return false;
    }
    return it->second.ready;
}

void VideoAds::show(const std::string& placement, ShowOptions options) {
    AdRuntime& rt = AdRuntime::instance();
    Service& s = service();
    auto result = options.resultCallback;
    // Failures found inside show are posted to the runtime rather than reported by a direct call.
    auto report = [&rt, &s, result](ShowResult r) {
        if (result) rt.post(s.alive, [result, r] { result(r); });
    };
    if (!isReady(placement)) {
        report(ShowResult::Failed);
        return;
    }
    std::string format = formatOf(placement);
    bool shown = rt.beginShow(Network::Video, format, nullptr, [result, placement](CloseReason reason) {
        if (result) result(reason == CloseReason::Completed ? ShowResult::Finished : ShowResult::Skipped);
    });
    // A refused show leaves ready set, so the loaded video stays available for another try.
    if (!shown) {
        rt.notice("failed", Network::Video, format);
        report(ShowResult::Failed);
        return;
    }
    // Must be cleared before load, which returns at once for a ready placement.
    s.placements[placement].ready = false;
    load(placement);
}

}  // namespace sdk::orvel
