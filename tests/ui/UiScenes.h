// Test support for the menus, selection screens, windows and detectors of the mission
// builds: a build of twelve scenes (0 ... 11) whose scene under test is written as one of
// them and loaded at its position, so that the scene index, loads by position and "count"
// behave as in a real build; an ad manager to count ad requests; one-shot clicks from the
// recording audio device.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "campaign/CampaignScenes.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"
#include "ui/LiveMenu.h"

namespace test::ui {

namespace cs = test::campaign;
using cs::Json;

inline constexpr int kScenes = 12;
inline constexpr const char* kClick = "sounds/click.wav";

// The ad manager that every ad point reaches; it counts as one more root object.
inline Json adManager() { return cs::object("Ads", {0, 0, 0}, Json::array({cs::component("AdManager")})); }

class UiTest : public EngineTest {
protected:
    UiTest() {
        cs::copyAsset(assets.path(), kClick);
        for (const char* t : {"textures/lock.png", "textures/button.png", "textures/checker.png"}) cs::copyAsset(assets.path(), t);
        Json scenes = Json::array();
        for (int i = 0; i < kScenes; ++i) {
            std::string file = "scenes/s" + std::to_string(i) + ".json";
            scenes.push_back({{"index", i}, {"name", "S" + std::to_string(i)}, {"file", file}});
            assets.write(file, R"({"objects": []})");
        }
        assets.write("builds/t.json", Json{{"name", "t"}, {"scenes", scenes}}.dump());
        std::vector<std::string> errors;
        world.setBuild(eng::Build::load(assets.path(), "t", errors));
        EXPECT_TRUE(errors.empty()) << joined(errors);
        world.onSceneLoaded = [this](int i, const std::string&) { loads.push_back(i); };
    }

    // Writes the objects as build scene `index`, loads it there and runs its first frame.
    void start(int index, const Json& objects, double dt = 1.0 / 60.0) {
        assets.write("scenes/s" + std::to_string(index) + ".json", cs::scene(objects));
        auto errors = world.loadSceneNow(index);
        ASSERT_TRUE(errors.empty()) << joined(errors);
        loads.clear();
        frames(1, dt);
    }

    eng::GameObject& at(const std::string& path) {
        eng::GameObject* o = world.findPath(path);
        if (!o) throw std::runtime_error("no " + path);
        return *o;
    }
    bool shown(const std::string& path) { return at(path).activeSelf(); }

    // Calls a button handler by its registered name, as a bound button does.
    static void call(eng::Component& c, const std::string& op) {
        const eng::OpInfo* info = c.classInfo().findOp(op);
        ASSERT_NE(info, nullptr) << c.className() << "." << op;
        info->call(c, {});
    }

    // Ad requests so far: every request through the manager's accessor logs this line.
    int adRequests() const {
        int n = 0;
        for (auto& l : log.lines()) n += l.level == eng::LogLevel::Info && l.text == "initialize called...";
        return n;
    }
    // One-shot plays of the clip so far (click feedback).
    int oneShots(const std::string& clip = kClick) {
        int n = 0;
        for (auto& e : world.audio().recording()->events()) n += e.kind == "oneShot" && e.clip == clip;
        return n;
    }
    // Plays of audio sources so far (the click of the panel menus and detectors).
    int sourcePlays() {
        int n = 0;
        for (auto& e : world.audio().recording()->events()) n += e.kind == "play";
        return n;
    }
    // Runs frames of dt until the scaled time reaches t.
    void runUntil(double t, double dt = 0.02) {
        while (world.time().time < t - 1e-9) frames(1, dt);
    }

    std::vector<int> loads;
};

// [SECTION] Handler tables of the level windows

inline constexpr float kBefore = 0.5f;  // time scale and volume before a press: "unchanged" reads 0.5

// One window handler: the state it leaves (time scale, listener volume, its window) and what
// it asks for (scene load at the end of the frame, clicks, ads).
struct HandlerCase {
    const char* handler;
    bool windowBefore;  // the window's state before the press
    float timeScale;
    float volume;
    bool window;
    std::optional<int> load;
    int clicks;  // one-shot clicks and plays of the own audio source
    int ads = 0;
    bool musicBool = true;  // LiveMenu.musicBool before the press
    bool unmutes = false;   // clears the mute of the own audio source
};

inline std::string caseName(const HandlerCase& c) { return std::string(c.handler) + (c.musicBool ? "" : "_musicOff"); }

class HandlerTable : public UiTest, public ::testing::WithParamInterface<HandlerCase> {
protected:
    // Presses the case's handler of the script, with `window` as the window it opens or closes.
    void press(eng::Component& script, const std::string& window) {
        const HandlerCase& c = GetParam();
        at(window).setActive(c.windowBefore);
        LiveMenu::musicBool = c.musicBool;
        world.setTimeScale(kBefore);
        world.audio().setListenerVolume(kBefore);
        auto* source = script.getComponent<eng::AudioSource>();
        if (source) source->setMute(true);
        int clicksBefore = oneShots() + sourcePlays(), adsBefore = adRequests();
        call(script, c.handler);
        std::string n = caseName(c);
        EXPECT_FLOAT_EQ(world.time().timeScale, c.timeScale) << n;
        EXPECT_FLOAT_EQ(world.audio().listenerVolume(), c.volume) << n;
        EXPECT_EQ(shown(window), c.window) << n;
        EXPECT_EQ(oneShots() + sourcePlays() - clicksBefore, c.clicks) << n;
        EXPECT_EQ(adRequests() - adsBefore, c.ads) << n;
        if (source) {
            EXPECT_EQ(source->mute, !c.unmutes) << n;
        }
        frames(1);
        EXPECT_EQ(loads, c.load ? std::vector<int>{*c.load} : std::vector<int>{}) << n;
    }
};

}  // namespace test::ui
