// convoy-sim end to end with the ad test build: a shown ad suspends the frames, and a
// timeline action that falls due meanwhile waits until the ad closes.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

using nlohmann::json;

struct SimResult {
    int code = -1;
    std::vector<json> events;
    std::string err;
};

SimResult sim(const test::TempDir& dir, const std::vector<std::string>& args) {
    test::SimRun run = test::runSim(dir.path(), args);
    return SimResult{run.code, run.events(), run.err};
}

const json* firstLog(const std::vector<json>& ev, const std::string& text) {
    for (auto& e : ev)
        if (e["kind"] == "log" && e["text"] == text) return &e;
    return nullptr;
}

TEST(AdsSim, AShownAdSuspendsTheFramesAndADueActionWaitsForTheClose) {
    test::TempDir dir;
    // Sequence 0 of the ad test scene starts with Facebook (not loaded at 0.5 s: fail-over to
    // AdMob, not ready either); its second entry, AdMob, is loaded by 4 s and shows for 2 s.
    auto tl = dir.write("timeline.json", R"([
        {"at": 0.5, "do": "call", "component": "AdInspector", "op": "ShowSequence", "args": [0]},
        {"at": 4.0, "do": "call", "component": "AdInspector", "op": "ShowSequence", "args": [0]},
        {"at": 4.5, "do": "call", "component": "AdInspector", "op": "HideBanner"}])");
    SimResult r = sim(dir, {"--build", "ads-test", "--timeline", tl.string(), "--seconds", "8", "--trace", "-", "--ads",
                      R"({"displayTime": 2, "admob": {"latency": 0.5}, "facebook": {"latency": 0.5}})"});
    ASSERT_EQ(r.code, 0) << r.err;

    std::vector<json> ad;
    for (auto& e : r.events)
        if (e["kind"] == "ad") ad.push_back(e);
    ASSERT_EQ(ad.size(), 2u);
    EXPECT_EQ(ad[0]["event"], "opened");
    EXPECT_EQ(ad[0]["network"], "AdMob");
    EXPECT_EQ(ad[0]["format"], "interstitial");
    EXPECT_EQ(ad[1]["event"], "closed");
    EXPECT_NEAR(ad[0]["t"].get<double>(), 4.0, 0.05);
    EXPECT_NEAR(ad[1]["t"].get<double>(), 6.0, 0.05);
    EXPECT_EQ(ad[0]["frame"], ad[1]["frame"]) << "no frame ran while the ad was on screen";

    const json* failOver = firstLog(r.events, "Interstitial is not ready yet.");
    ASSERT_TRUE(failOver);
    EXPECT_NEAR((*failOver)["t"].get<double>(), 0.5, 0.05);

    // The HideBanner action fell due at 4.5 s, under the ad: it ran after the close.
    const json* hidden = nullptr;
    for (auto& e : r.events)
        if (e["kind"] == "log" && e["text"] == "ads: AdMob banner requested true, loaded true, visible false") hidden = &e;
    ASSERT_TRUE(hidden);
    EXPECT_GE((*hidden)["t"].get<double>(), ad[1]["t"].get<double>());
    EXPECT_GT((*hidden)["frame"].get<int>(), 0);
}

TEST(AdsSim, BadAdSettingsEndTheRunWithStatusTwo) {
    test::TempDir dir;
    SimResult r = sim(dir, {"--build", "ads-test", "--frames", "2", "--ads", R"({"admob": {"fillrate": 0.5}})"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("admob.fillrate: unknown setting"), std::string::npos) << r.err;
    SimResult missing = sim(dir, {"--build", "ads-test", "--frames", "2", "--ads", (dir.path() / "none.json").string()});
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("cannot be read"), std::string::npos) << missing.err;
}

}  // namespace
