// level_Selection: the lock images hidden from "count", the level buttons (level number, the
// loading panel, the load of scene n, and for levels 1 and 2 the click after the load request),
// the 2 s loading routine, Back and the back key.
#include <optional>

#include "platform/core/PrefStore.h"
#include "ui/level_Selection.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

constexpr int kLocks = 9;
constexpr int kProbe = 11;  // a scene that no level button loads

// Requests a load of the probe scene at the moment a one-shot plays: the frame's last load
// request wins, so the scene loaded tells whether the click came after the level's request.
class ProbeDevice : public eng::RecordingAudioDevice {
public:
    explicit ProbeDevice(eng::World& w) : world_(w) {}
    void playOneShot(const eng::AudioClip& clip, eng::Vec3 position, float loudness) override {
        RecordingAudioDevice::playOneShot(clip, position, loudness);
        world_.loadScene(kProbe);
    }

private:
    eng::World& world_;
};

class Screen : public UiTest {
protected:
    void open(std::optional<int> count) {
        if (count) world.prefs().setInt("count", *count);
        Json fields = {{"btn_click", kClick}, {"loading_panel", "/Menu/Loading"}, {"lockImages", Json::array()}};
        Json locks = Json::array();
        for (int i = 0; i < kLocks; ++i) {
            locks.push_back(cs::object("Lock" + std::to_string(i + 2)));
            fields["lockImages"].push_back("/Menu/Locks/Lock" + std::to_string(i + 2));
        }
        start(0, Json::array({cs::object("Menu", {0, 0, 0}, Json::array({cs::component("level_Selection", fields)}),
                                         Json::array({cs::object("Locks", {0, 0, 0}, Json::array(), locks),
                                                      cs::inactive(cs::object("Loading"))}))}));
    }
    level_Selection& screen() { return *at("/Menu").getComponent<level_Selection>(); }
    bool locked(int level) { return shown("/Menu/Locks/Lock" + std::to_string(level)); }
};

struct LockCase {
    std::optional<int> count;
    int openUpTo;  // levels 2 ... openUpTo have their lock images hidden
};

class Locks : public Screen, public ::testing::WithParamInterface<LockCase> {};

TEST_P(Locks, TheFirstCountLockImagesAreHidden) {
    const LockCase& c = GetParam();
    open(c.count);
    for (int level = 2; level <= kLocks + 1; ++level)
        EXPECT_EQ(locked(level), level > c.openUpTo) << "count " << c.count.value_or(-1) << ", level " << level;
    EXPECT_EQ(world.prefs().getInt("count", -1), c.count.value_or(-1)) << "the screen stores nothing";
}

INSTANTIATE_TEST_SUITE_P(Table, Locks,
                         ::testing::Values(LockCase{std::nullopt, 1}, LockCase{0, 1}, LockCase{-2, 1}, LockCase{3, 4},
                                           LockCase{12, 10}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

class LevelButtons : public Screen, public ::testing::WithParamInterface<int> {};

TEST_P(LevelButtons, ALevelButtonRecordsTheLevelShowsTheLoadingPanelAndLoadsItsScene) {
    int n = GetParam();
    open(std::nullopt);
    world.audio().setDevice(std::make_unique<ProbeDevice>(world));
    call(screen(), "level_" + std::to_string(n));
    EXPECT_EQ(level_Selection::level_no, n);
    EXPECT_TRUE(shown("/Menu/Loading"));
    frames(1);
    // Levels 1 and 2 request their scene before the click, so the click's probe wins.
    EXPECT_EQ(loads, std::vector<int>{n <= 2 ? kProbe : n});
    EXPECT_EQ(oneShots(), 1);
    EXPECT_EQ(level_Selection::level_no, n) << "the number outlives the load";
}

INSTANTIATE_TEST_SUITE_P(Table, LevelButtons, ::testing::Range(1, 11));

TEST_F(Screen, TheLoadingRoutineHidesThePanelAfter2Seconds) {
    open(std::nullopt);
    double t0 = world.time().time;
    screen().startRoutine("loading");
    EXPECT_TRUE(shown("/Menu/Loading"));
    runUntil(t0 + 1.98);
    EXPECT_TRUE(shown("/Menu/Loading"));
    runUntil(t0 + 2.0);
    EXPECT_FALSE(shown("/Menu/Loading"));
}

TEST_F(Screen, BackAndTheBackKeyGoToTheMainMenu) {
    open(std::nullopt);
    screen().Back();
    EXPECT_EQ(oneShots(), 1);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{0});
    open(std::nullopt);
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{0});
    EXPECT_EQ(oneShots(), 1) << "the back key plays no click";
}

}  // namespace
