// Test support for the ad manager and the AdMob wrapper: a world with the ad networks'
// stand-ins attached (fills always, 1 s latency, 3 s on screen unless a test scripts
// otherwise), frames that end at a frame boundary, and log lines since a mark.
#pragma once

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "platform/sdk/AdRuntime.h"
#include "support/EngineFixture.h"

namespace test {

class AdsTest : public EngineTest {
protected:
    AdsTest() { ads.attach(world, sdk::AdSettings{}); }
    ~AdsTest() override { ads.detach(); }

    // Runs frames of dt seconds, each followed by the ad networks' frame boundary.
    void step(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            world.frame(dt);
            ads.advance(dt);
        }
    }
    // Runs frames until `seconds` of unscaled time have passed.
    void wait(double seconds, double dt = 0.1) { step(static_cast<int>(seconds / dt + 0.5), dt); }

    // A scene with one ad manager whose fields are `fields` (scene-file JSON).
    AdManager& manager(const std::string& fields) {
        auto roots = loadText(R"({"objects": [{"name": "Ads", "components": [{"type": "AdManager", "fields": )" + fields +
                              "}]}]}");
        return *roots.at(0)->getComponent<AdManager>();
    }

    // Information lines logged since the last mark().
    void mark() { mark_ = log.lines().size(); }
    std::vector<std::string> since() const {
        std::vector<std::string> out;
        for (std::size_t i = mark_; i < log.lines().size(); ++i)
            if (log.lines()[i].level == eng::LogLevel::Info) out.push_back(log.lines()[i].text);
        return out;
    }
    int countSince(const std::string& text) const {
        int n = 0;
        for (auto& l : since()) n += l == text;
        return n;
    }
    // Requests made of a network in a format, so far.
    int requests(sdk::Network n, const std::string& format) const { return ads.requestCount(n, format); }

    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    std::size_t mark_ = 0;
};

}  // namespace test
