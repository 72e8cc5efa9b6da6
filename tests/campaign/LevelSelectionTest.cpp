// Level_Selection: the locks that follow "unLock", level buttons pressed through the widget
// hit-testing (an active lock takes the press), and the request flags handed to the campaign.
#include "campaign/Level_Selection.h"
#include "platform/core/PrefStore.h"
#include "platform/gui/Widget.h"
#include "support/EngineFixture.h"
#include "ui/LiveMenu.h"
#include "CampaignScenes.h"

namespace {

namespace cs = test::campaign;
using cs::Json;

// Loads a selection screen built as JSON and checks which locks it shows, which presses reach a
// level button, and which level flag and scene load come out of it. The fixture stores "unLock"
// first, then loads the scene and runs one frame, so the controller starts with the setting in
// place. Presses go through the pointer at a button's centre, or a test calls the handler
// directly. The level flags are static and so outlive the screen object, while scene loads are
// collected by build index.
Json widget(const std::string& type, Json fields) { return cs::component(type, fields); }

// Fifteen level buttons in a 5 x 3 grid, each lock an Image over its button, drawn after
// (on top of) the buttons.
std::string selectionScene() {
    Json fields = {{"ClickSound", "sounds/click.wav"}, {"Loading", "/Canvas/Loading"}};
    Json buttons = Json::array(), locks = Json::array();
    for (int n = 1; n <= 15; ++n) {
        // The remainder picks the column and the quotient the row: level 8 gives n - 1 = 7, so
        // column 2, row 1 and position (500, 250). Cells of 120 x 100 on a 200 x 150 pitch don't
        // overlap, so a press at one centre can't hit a neighbour.
        Json at = {100.0 + 200.0 * ((n - 1) % 5), 100.0 + 150.0 * ((n - 1) / 5)};
        Json place = {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"size", {120, 100}}, {"position", at}};
        Json b = place;
        b["onClick"] = {{"object", "/Canvas"}, {"component", "Level_Selection"}, {"op", "Click_Level" + std::to_string(n)}};
        buttons.push_back(cs::object("Level" + std::to_string(n), {0, 0, 0}, Json::array({widget("Button", b)})));
        // Level 1 has no lock, so the lock fields run from Unlock_2 to Unlock_15.
        if (n >= 2) {
            fields["Unlock_" + std::to_string(n)] = "/Canvas/Locks/Unlock_" + std::to_string(n);
            locks.push_back(cs::object("Unlock_" + std::to_string(n), {0, 0, 0}, Json::array({widget("Image", place)})));
        }
    }
    // Locks must stay after Buttons: in the other order a visible lock would no longer cover its
    // button.
    Json children = Json::array({cs::object("Buttons", {0, 0, 0}, Json::array(), buttons),
                                 cs::object("Locks", {0, 0, 0}, Json::array(), locks),
                                 cs::object("Loading", {0, 0, 0},
                                            Json::array({widget("Panel", {{"size", {10, 10}}, {"takesPresses", false}})}))});
    return cs::scene(Json::array({cs::object(
        "Canvas", {0, 0, 0},
        Json::array({widget("Panel", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}, {"takesPresses", false}}),
                     cs::component("Level_Selection", fields)}),
        children)}));
}

class Selection : public test::EngineTest {
protected:
    Selection() {
        cs::copyAsset(assets.path(), "sounds/click.wav");
        // Only the index matters to these tests, so all three entries share one empty scene.
        assets.write("builds/t.json", R"({"name": "t", "scenes": [
            {"index": 0, "name": "Menu", "file": "scenes/empty.json"},
            {"index": 1, "name": "Select", "file": "scenes/empty.json"},
            {"index": 2, "name": "Campaign", "file": "scenes/empty.json"}]})");
        assets.write("scenes/empty.json", R"({"objects": []})");
        std::vector<std::string> errors;
        world.setBuild(eng::Build::load(assets.path(), "t", errors));
        world.onSceneLoaded = [this](int i, const std::string&) { loads.push_back(i); };
    }
    // An empty optional leaves the key missing, which is a different case from a stored 0.
    void start(std::optional<int> unLock) {
        if (unLock) world.prefs().setInt("unLock", *unLock);
        loadText(selectionScene());
        frames(1);
    }
    bool locked(int n) { return world.findPath("/Canvas/Locks/Unlock_" + std::to_string(n))->activeSelf(); }
    Level_Selection& screen() { return *world.findPath("/Canvas")->getComponent<Level_Selection>(); }
    // Pointer down and pointer up each get their own frame, so that the widgets see a full press.
    // Call start() first, since the rectangle comes from the loaded scene.
    void press(int n) {
        eng::Rect r = world.findPath("/Canvas/Buttons/Level" + std::to_string(n))->getComponent<eng::Widget>()->screenRect();
        eng::Vec2 centre{r.x + r.width / 2, r.y + r.height / 2};
        world.input().setPointer(centre, true);
        frames(1);
        world.input().setPointer(centre, false);
        frames(1);
    }
    std::vector<int> loads;
};

struct LockCase {
    std::optional<int> unLock;
    int openUpTo;  // levels 2 ... openUpTo have their locks hidden; 1: as the scene sets them (all shown)
};

class LockTable : public Selection, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockTable, LocksFollowTheStoredUnlock) {
    const LockCase& c = GetParam();
    start(c.unLock);
    // With "unLock" at 4, locks 2 to 4 must be hidden and 5 to 15 shown.
    for (int n = 2; n <= 15; ++n) EXPECT_EQ(locked(n), n > c.openUpTo) << "unLock " << c.unLock.value_or(-99) << ", level " << n;
    EXPECT_EQ(logged(eng::LogLevel::Info, "Open Level 2"), c.unLock == 2);
    EXPECT_FALSE(world.findPath("/Canvas/Loading")->activeSelf());
}

std::vector<LockCase> lockCases() {
    // A missing or out-of-range value opens nothing; 16 doesn't count as "everything open".
    std::vector<LockCase> v{{std::nullopt, 1}, {0, 1}, {1, 1}, {16, 1}, {-3, 1}};
    for (int u = 2; u <= 15; ++u) v.push_back({u, u});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, LockTable, ::testing::ValuesIn(lockCases()),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Selection, ALockedLevelButtonTakesNoPressAndAnOpenOneStartsTheLevel) {
    start(4);
    press(5);  // under its lock
    EXPECT_TRUE(loads.empty());
    for (int n = 1; n <= 15; ++n) EXPECT_FALSE(*Level_Selection::levelFlag(n)) << n;
    EXPECT_FALSE(world.findPath("/Canvas/Loading")->activeSelf());
    Level_Selection::isLevel_9 = true;  // a stale request is cleared by the press
    press(4);
    EXPECT_EQ(loads, std::vector<int>{2});
    // Flag 9 was set before the press, so this also proves that choosing level 4 cleared it.
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(*Level_Selection::levelFlag(n), n == 4) << n;
}

TEST_F(Selection, TheLastOfTwoPressesBeforeTheLoadWins) {
    start(15);
    // No frame runs between the two calls, so the first load is still pending when the second
    // choice arrives. One load must result, with only flag 3 set.
    screen().Click_Level7();
    screen().Click_Level3();
    EXPECT_TRUE(world.findPath("/Canvas/Loading")->activeSelf());
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(*Level_Selection::levelFlag(n), n == 3) << n;
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{2});
}

TEST_F(Selection, MusicOffMutesTheScreenAndBackGoesToTheMenu) {
    // Set before start(), because the volume is checked right after the first frame.
    LiveMenu::musicBool = false;
    start(std::nullopt);
    EXPECT_EQ(world.audio().listenerVolume(), 0);
    screen().Go_Back();
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{0});
    bool silentClick = false;
    for (auto& e : world.audio().recording()->events()) silentClick = silentClick || (e.kind == "oneShot" && e.loudness == 0);
    EXPECT_TRUE(silentClick) << "the click plays silently";
}

}  // namespace
