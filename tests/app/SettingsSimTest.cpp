// The settings through convoy-sim on a real level: a fresh store has "SoundOn" = "True" after
// the first run; the settings window opened from the pause window turns it off, and a later
// run keeps the player's choice.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

TEST(SettingsSim, AFreshStoreHasSoundOnAfterTheFirstRunAndThePlayersChoiceIsKept) {
    test::TempDir dir;
    auto run = [&](std::vector<std::string> extra) {
        std::vector<std::string> args{"--build", "missions", "--scene", "1", "--dt", "0.04", "--frames", "25",
                                      "--trace", "-"};
        args.insert(args.end(), extra.begin(), extra.end());
        test::SimRun r = test::runSim(dir.path(), args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.ofKind("end").at(0)["prefs"];
    };
    EXPECT_EQ(run({})["SoundOn"], "True");

    auto timeline = dir.write("settings.json", R"([
        {"at": 0.2, "do": "press", "object": "/Canvas/HUD/PauseButton"},
        {"at": 0.4, "do": "press", "binding": "SettingsWindow.Open"},
        {"at": 0.6, "do": "press", "binding": "SettingsWindow.ToggleSound"},
        {"at": 0.8, "do": "press", "binding": "SettingsWindow.Close"}])");
    EXPECT_EQ(run({"--timeline", timeline.string()})["SoundOn"], "False") << "the window at time scale 0";
    EXPECT_EQ(run({})["SoundOn"], "False") << "a later run keeps it";
}

}  // namespace

namespace {

// A stored setting the game does not take is warned about once at start, whichever program
// runs and whether or not it reads that setting itself (convoy-sim draws nothing, yet a bad
// rendering quality is still named); the run plays on with the default.
TEST(SettingsSim, EveryStoredSettingItDoesNotTakeIsWarnedAboutOnceAtStart) {
    struct Case {
        const char* pref;
        const char* warning;
    };
    const Case cases[] = {
        {"renderQuality=ultra", "setting \"renderQuality\": the store holds the string \"ultra\", which it does not take; using \"high\""},
        {"renderScale=7", "setting \"renderScale\": the store holds the int 7"},
        {"controlMode=joystick", "setting \"controlMode\": the store holds the string \"joystick\""},
        {"bind.Jump=Hyper", "setting \"bind.Jump\": the store holds the string \"Hyper\""},
        {"padbind.Reset=start", "setting \"padbind.Reset\": the store holds the string \"start\", which it does not take; using \"back\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref);
        test::TempDir dir;
        test::SimRun r = test::runSim(dir.path(), {"--frames", "3", "--trace", "-", "--pref", c.pref});
        ASSERT_EQ(r.code, 0) << r.err;
        int found = 0;
        for (auto& e : r.ofKind("log"))
            if (e["level"] == "warning" && e["text"].get<std::string>().find(c.warning) != std::string::npos) ++found;
        EXPECT_EQ(found, 1) << r.out;
    }
}

}  // namespace

namespace {

// --pref padbind.Reset gives the vehicle's reset to another pad button in a real level: the
// timeline's pad presses it, and the rally car is put back on its route; the pad's Back then
// does nothing. A value it does not take leaves Back.
TEST(SettingsSim, APadButtonGivenByPrefPutsTheVehicleBackAndBackNoLonger) {
    struct Case {
        const char* pref;  // nullptr: none
        const char* button;
        bool resets;
    };
    const Case cases[] = {{nullptr, "back", true},
                          {"padbind.Reset=west", "west", true},
                          {"padbind.Reset=west", "back", false},
                          {"padbind.Reset=dpdown", "dpdown", true},
                          {"padbind.Reset=Back", "back", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pref ? c.pref : "none") + ", " + c.button);
        test::TempDir dir;
        auto timeline = dir.write("pad.json", fmt::format(R"([{{"at": 0.1, "do": "pad", "plug": true}},
            {{"at": 1.0, "do": "pad", "button": "{0}", "held": true}}, {{"at": 1.1, "do": "pad", "button": "{0}", "held": false}}])",
                                                          c.button));
        std::vector<std::string> args{"--build", "rally", "--scene", "1", "--seconds", "1.6",
                                      "--timeline", timeline.string(), "--trace", "-"};
        if (c.pref) args.insert(args.end(), {"--pref", c.pref});
        test::SimRun r = test::runSim(dir.path(), args);
        ASSERT_EQ(r.code, 0) << r.err;
        int resets = 0;
        for (auto& e : r.ofKind("log"))
            resets += e["text"].get<std::string>().find("put back on the route") != std::string::npos;
        EXPECT_EQ(resets, c.resets ? 1 : 0) << r.out;
    }
}

}  // namespace
