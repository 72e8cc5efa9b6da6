// GameChooser and GameCard: the games listed (those present in the asset folder, in card
// order, gaps closed), their progress lines from the stored values and from each game's own
// store, selection by keys, pointer and tap, "lastGame" stored and preselected, and the quit
// confirmation.
#include <filesystem>
#include <optional>

#include <gmock/gmock.h>

#include "platform/core/PrefStore.h"
#include "platform/gui/Button.h"
#include "platform/gui/GridLayout.h"
#include "platform/gui/Text.h"
#include "state/GameBuilds.h"
#include "support/EngineFixture.h"
#include "support/SceneJson.h"
#include "support/ScopedEnv.h"
#include "ui/GameCard.h"
#include "ui/GameChooser.h"

namespace {

namespace fs = std::filesystem;
using test::scene::comp;
using test::scene::Json;
using test::scene::obj;

// The fixture's cards, in order; the fourth is no game, so it never shows.
const std::vector<std::string> kCards = {"campaign", "rally", "physics-demo", "race", "cargo"};

// Slots stand in two columns: x is 0.1 or 0.5, and each further row lies 0.3 lower. Slot 3 gives x
// = 0.1 + 0.4 * (3 % 2) = 0.5 and y = 0.05 + 0.3 * (3 / 2) = 0.35, the integer division dropping
// the half. A card is 0.3 wide and 0.25 high, so neighbours do not touch, and no two slots share
// anchors, which lets a test tell from anchorMin which slot a card took.
Json anchors(std::size_t i) {
    float x = 0.1f + 0.4f * static_cast<float>(i % 2), y = 0.05f + 0.3f * static_cast<float>(i / 2);
    return Json{{"anchorMin", {x, y}}, {"anchorMax", {x + 0.3f, y + 0.25f}}, {"size", {0, 0}}};
}

// Fixture that builds the chooser scene in memory from kCards. The tests call present() first, so
// that the build files are in the asset folder when start() loads the scene; values that a test
// wants read at loading go into the store before start() too. A test may call start() again after
// world.unloadSceneNow(); the store and `opened` carry over between such loads.
class Chooser : public test::EngineTest {
protected:
    // Writes a scene list for each build named (a game's or not).
    void present(std::initializer_list<const char*> builds) {
        // The builds differ only in the file name and the "name" inside; their one-scene list is
        // the same, so what the chooser shows depends on which files are there.
        for (const char* b : builds)
            assets.write(std::string("builds/") + b + ".json",
                         Json{{"name", b}, {"scenes", {{{"index", 0}, {"name", "Menu"}, {"file", "scenes/menu.json"}}}}}.dump());
    }

    // With `grid`, a GridLayout over the whole screen places the cards (260 x 260, 20 apart,
    // up to four to a row, at most twice that size).
    void start(std::optional<std::string> lastGame = std::nullopt, bool grid = false) {
        // No argument leaves the store as it is, which the last-game test needs for the value it
        // has put there itself. An empty string is different: it overwrites a game stored earlier.
        if (lastGame) world.prefs().setString("lastGame", *lastGame);
        Json cards = Json::array(), paths = Json::array();
        for (std::size_t i = 0; i < kCards.size(); ++i) {
            const std::string& b = kCards[i];
            // A card's slot comes from its place in kCards, the non-game's included. Rally
            // therefore starts in slot 1 and has to be moved when the campaign is not shown.
            Json button = anchors(i);
            // The argument of Choose is the index in kCards, not the place among the shown cards:
            // race passes 3 even when it is the second card on the screen.
            button["onClick"] = {{"object", "/Chooser"}, {"component", "GameChooser"}, {"op", "Choose"}, {"args", {i}}};
            // No progress key or rule is set here, so the cards run on GameCard's defaults. That
            // is why the tests on the scene store "count" for any game.
            Json card{{"build", b}, {"progressText", "/Cards/" + b + "/Progress"}, {"levelCount", 10}};
            cards.push_back(obj(b, {0, 0, 0}, Json::array({comp("Button", button), comp("GameCard", card)}),
                                Json::array({obj("Progress", {0, 0, 0}, Json::array({comp("Text")}))})));
            // This list has the order of kCards, so the indexes in shown() can be used on kCards
            // as well.
            paths.push_back("/Cards/" + b);
        }
        Json objects = Json::array({
            obj("Chooser", {0, 0, 0},
                Json::array({comp("GameChooser", {{"cards", paths}, {"columns", 2}, {"quitPanel", "/Quit"},
                                                  {"selectionFrame", "/Frame"}, {"overlays", {"/Overlay"}}})})),
            obj("Frame", {0, 0, 0}, Json::array({comp("Image")})),
            obj("Cards", {0, 0, 0},
                grid ? Json::array({comp("GridLayout", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}},
                                                        {"cellSize", {260, 260}}, {"spacing", {20, 20}},
                                                        {"maxColumns", 4}, {"maxCellScale", 2}})})
                     : Json::array(),
                cards),
            obj("Quit", {0, 0, 0}, Json::array({comp("Panel")})),
            // A window over the whole chooser, as the settings window is: its backdrop takes the
            // presses (and so the GUI's navigation) off the cards.
            obj("Overlay", {0, 0, 0},
                Json::array({comp("Panel", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}})})),
        });
        // Indexes 3 and 4 are "Quit" and "Overlay" in the array above; an object put in before
        // them shifts both. They start hidden, since an open window would keep the keys from the
        // cards.
        objects[3]["active"] = false;
        objects[4]["active"] = false;
        loadText(Json{{"objects", objects}}.dump());
        // Links are recorded instead of opened, so a test can tell which game was started and how
        // many times.
        world.onOpenUrl = [this](const std::string& u) { opened.push_back(u); };
        // The tests read the selection, the texts and the rectangles right after start(), so one
        // frame runs first.
        frames(1);
    }

    GameChooser& chooser() { return *world.findPath("/Chooser")->getComponent<GameChooser>(); }
    eng::GameObject& card(const std::string& b) { return *world.findPath("/Cards/" + b); }
    // Takes two steps: selected() is a place in shown(), and shown() holds indexes in kCards. With
    // shown() = {1, 3} and selected() = 1, the result is kCards[3], "race". A negative selection
    // gives an empty string.
    std::string selectedBuild() {
        int k = chooser().selected();
        return k < 0 ? "" : kCards[static_cast<std::size_t>(chooser().shown()[static_cast<std::size_t>(k)])];
    }
    std::string progress(const std::string& b) { return world.findPath("/Cards/" + b + "/Progress")->getComponent<eng::Text>()->text; }
    // The key is down for one frame and up for the next. Without the frame with the key up, two
    // taps of the same key in a row would look like one long press.
    void tap(eng::Key k) {
        world.input().setKey(k, true);
        frames(1);
        world.input().setKey(k, false);
        frames(1);
    }
    // Read from the card's present rectangle, so call it after start() and again after anything
    // that moves the cards.
    eng::Vec2 centre(const std::string& b) {
        eng::Rect r = card(b).getComponent<eng::Button>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // The selection frame stands around the card, selectionBorder GUI pixels out on each side.
    void expectFrameAround(const std::string& b) {
        eng::Rect c = card(b).getComponent<eng::Button>()->screenRect();
        eng::Rect f = world.findPath("/Frame")->getComponent<eng::Widget>()->screenRect();
        // The border is in GUI pixels and the rectangles are in screen pixels, hence the scale. A
        // border of 4 at scale 2 would put the frame 8 pixels out on each side and make it 16
        // wider than the card.
        const float border = chooser().selectionBorder * world.uiScale();
        EXPECT_NEAR(f.x, c.x - border, 1e-3) << b;
        EXPECT_NEAR(f.y, c.y - border, 1e-3) << b;
        EXPECT_NEAR(f.width, c.width + 2 * border, 1e-3) << b;
        EXPECT_NEAR(f.height, c.height + 2 * border, 1e-3) << b;
    }

    // Lives as long as the test, across reloads of the scene; a test that loops over cases has to
    // clear it for each one.
    std::vector<std::string> opened;
};

TEST_F(Chooser, ShowsTheGamesPresentInCardOrderAndClosesTheGaps) {
    present({"rally", "race", "physics-demo", "hub"});  // no campaign, no cargo
    start();
    // These are indexes in kCards. Physics-demo has both a card and a build file and is still left
    // out; hub has a build file but no card.
    EXPECT_EQ(chooser().shown(), (std::vector<int>{1, 3})) << "rally and race; physics-demo is no game";
    EXPECT_FALSE(card("campaign").activeSelf());
    EXPECT_FALSE(card("physics-demo").activeSelf());
    EXPECT_FALSE(card("cargo").activeSelf());
    auto* rally = card("rally").getComponent<eng::Button>();
    auto* race = card("race").getComponent<eng::Button>();
    // Rally is card 1 but has to carry the anchors of slot 0, and race, card 3, those of slot 1.
    EXPECT_EQ(rally->anchorMin, eng::Vec2(anchors(0)["anchorMin"][0], anchors(0)["anchorMin"][1])) << "first slot";
    EXPECT_EQ(race->anchorMin, eng::Vec2(anchors(1)["anchorMin"][0], anchors(1)["anchorMin"][1])) << "second slot";
    EXPECT_EQ(selectedBuild(), "rally");
    expectFrameAround("rally");
}

// Runs in a world of its own on the default asset folder, so neither present() nor start() plays a
// part.
TEST_F(Chooser, TheShippedChooserListsEveryGameOfTheShippedAssets) {
    eng::WorldConfig cfg;
    cfg.assetRoot = CONVOY_DEFAULT_ASSET_DIR;
    eng::World real(cfg);
    ASSERT_TRUE(real.addSceneFile(fs::path(CONVOY_DEFAULT_ASSET_DIR) / "scenes/hub/chooser.json").empty());
    real.frame(1.0 / 60);
    GameChooser* c = real.findComponent<GameChooser>();
    ASSERT_NE(c, nullptr);
    std::vector<std::string> listed;
    for (int i : c->shown()) listed.push_back(c->cards[static_cast<std::size_t>(i)]->getComponent<GameCard>()->build);
    // Compares the order as well as the names: a game added to state::games needs its card at the
    // same place in the scene.
    EXPECT_EQ(listed, std::vector<std::string>(std::begin(state::games), std::end(state::games)));
    for (int i : c->shown()) {
        const GameCard& card = *c->cards[static_cast<std::size_t>(i)]->getComponent<GameCard>();
        // Only the start of the line is checked, as the numbers depend on the card's settings and
        // the stored values.
        EXPECT_THAT(card.progressText->getComponent<eng::Text>()->text, ::testing::StartsWith("Levels open: "))
            << card.build;
    }
}

// One row of the progress table. With countsCleared the key holds the number of levels cleared,
// otherwise the highest open level. `locks` is how many levels are locked at the start; with -1
// only the first level is open.
struct ProgressCase {
    const char* what;
    std::string key;
    bool countsCleared;
    int levels, locks;
    bool bestTimes;
    GameCard::Values stored;
    const char* line;
};

// With cleared levels counted, the open ones are those open at the start plus the count, within
// the level count. Three cleared gives 1 + 3 = 4; twelve would give 13 and is cut to 10; -4 counts
// as none. With one lock, 9 of 10 are open at the start and one cleared level opens the tenth. A
// highest open level is taken as it stands, so 5 gives 5, and 16 of 15 is cut to 15.
TEST(GameCardProgress, TheLineFollowsTheBuildsOwnRule) {
    // Best times are in seconds, 83.5 giving 1:23.50. The list runs up to the last track that has
    // a time, with "--" for a gap or a stored 0: times for tracks 1 and 3 give three entries, a
    // time for track 4 alone gives four. Track 9 lies past the four levels and is ignored, and
    // without times the second line is left out.
    const ProgressCase cases[] = {
        {"nothing stored", "count", true, 10, -1, false, {}, "Levels open: 1 of 10"},
        {"three cleared", "count", true, 10, -1, false, {{"count", 3}}, "Levels open: 4 of 10"},
        {"all cleared", "count", true, 10, -1, false, {{"count", 12}}, "Levels open: 10 of 10"},
        {"a negative count", "count", true, 10, -1, false, {{"count", -4}}, "Levels open: 1 of 10"},
        {"a string where an int belongs", "count", true, 10, -1, false, {{"count", std::string("7")}},
         "Levels open: 1 of 10"},
        {"another build's key", "LevelsCleared", true, 10, -1, false, {{"count", 5}}, "Levels open: 1 of 10"},
        {"one lock only (a shared level scene)", "count", true, 10, 1, false, {}, "Levels open: 9 of 10"},
        {"its lock opened", "count", true, 10, 1, false, {{"count", 1}}, "Levels open: 10 of 10"},
        {"highest open", "unLock", false, 15, -1, false, {{"unLock", 5}}, "Levels open: 5 of 15"},
        {"past the last level", "unLock", false, 15, -1, false, {{"unLock", 16}}, "Levels open: 15 of 15"},
        {"race without times", "count", true, 4, -1, true, {{"count", 1}}, "Levels open: 2 of 4"},
        {"race times of two tracks", "count", true, 4, -1, true,
         {{"raceBest1", 83.5f}, {"raceBest3", 61.25f}, {"raceBest2", 0.0f}, {"raceBest9", 10.0f}},
         "Levels open: 1 of 4\nBest: 1:23.50 \u00b7 -- \u00b7 1:01.25"},
        {"a race time of the last track only", "count", true, 4, -1, true, {{"raceBest4", 70.0f}},
         "Levels open: 1 of 4\nBest: -- \u00b7 -- \u00b7 -- \u00b7 1:10.00"},
    };
    for (const ProgressCase& c : cases) {
        // The card belongs to no scene or world: progressLine() works from the card's fields and
        // the values passed in.
        GameCard card;
        card.progressKey = c.key;
        card.countsCleared = c.countsCleared;
        card.levelCount = c.levels;
        card.locks = c.locks;
        card.bestTimes = c.bestTimes;
        EXPECT_EQ(card.progressLine(c.stored), c.line) << c.what;
    }
}

TEST_F(Chooser, EachGamesProgressComesFromItsOwnStoreWhichIsNeverCreated) {
    test::TempDir data;
    // Has to come before the first progressStorePath() call, so that the stores lie in the
    // temporary folder and not in the user's data. Declared after `data`, it is also undone before
    // that folder goes.
    test::ScopedEnv home("XDG_DATA_HOME", data.path().c_str());
    {
        // The inner block ends the life of both writing stores before the chooser reads the files.
        eng::PrefStore rally(state::progressStorePath("rally"));
        rally.setInt("count", 3);
        eng::PrefStore campaign(state::progressStorePath("campaign"));
        campaign.setInt("count", 9);  // another build's key: not the rally's progress
    }
    // The 7 is there to be noticed: if a card fell back to this store, race would show 8 of 10
    // instead of 1 of 10.
    eng::PrefStore hub(state::progressStorePath("hub"));
    hub.setInt("count", 7);  // the chooser's own store holds no game's progress
    world.setPrefs(hub);
    present({"campaign", "rally", "race"});
    start();
    EXPECT_EQ(progress("rally"), "Levels open: 4 of 10");
    EXPECT_EQ(progress("campaign"), "Levels open: 10 of 10") << "the campaign card reads \"count\" here";
    EXPECT_EQ(progress("race"), "Levels open: 1 of 10");
    EXPECT_FALSE(fs::exists(state::progressStorePath("race"))) << "read only: no store is made";
    world.unloadSceneNow();  // before the store goes
}

// Here the world keeps the fixture's own store, with no separate store per game set up. A count of
// 2 therefore shows as 3 open levels on both cards.
TEST_F(Chooser, ARunWithOneStoreReadsEveryGamesProgressThere) {
    world.prefs().setInt("count", 2);
    present({"rally", "race"});
    start();
    EXPECT_EQ(progress("rally"), "Levels open: 3 of 10");
    EXPECT_EQ(progress("race"), "Levels open: 3 of 10");
}

struct MoveCase {
    std::vector<eng::Key> keys;
    const char* build;  // selected afterwards
};

TEST_F(Chooser, KeysMoveOverTheGridAndEnterStartsTheSelectedGame) {
    // Shown: campaign rally / race (two columns, a shorter last row).
    present({"campaign", "rally", "race", "physics-demo"});
    using K = eng::Key;
    // Campaign and rally fill the first row and race stands alone under campaign. D, S and W act
    // as Right, Down and Up. The rows with a repeated Down or an Up on the first row check that
    // the selection stays put at the edge and does not wrap round.
    const MoveCase cases[] = {
        {{}, "campaign"},
        {{K::Right}, "rally"},
        {{K::D, K::Right, K::Right}, "race"},  // on in card order, stopping at the last
        {{K::Left}, "campaign"},
        {{K::Down}, "race"},
        {{K::Right, K::S}, "race"},  // nothing under it: the last card of the row below
        {{K::Down, K::Down}, "race"},
        {{K::Down, K::Up}, "campaign"},
        {{K::Right, K::W}, "rally"},
    };
    for (const MoveCase& c : cases) {
        // Every case ends by starting a game, which adds a link and stores "lastGame". Both are
        // reset, the second by start(""), or the next case would begin on the card chosen in this
        // one.
        opened.clear();
        world.unloadSceneNow();
        start("");
        for (K k : c.keys) tap(k);
        EXPECT_EQ(selectedBuild(), c.build) << "after " << c.keys.size() << " key(s)";
        tap(K::Return);
        // Compares the whole list, so a press of Return that started the game twice would fail
        // too.
        EXPECT_EQ(opened, std::vector<std::string>{state::buildLink(c.build)});
        EXPECT_EQ(world.prefs().getString("lastGame"), c.build);
    }
}

// With a GridLayout over the cards, the screen's shape sets the columns (a portrait screen gets
// two columns of larger cards, a wide one all four in a row), down moves by them, and the
// selection frame follows its card when the screen changes its size.
TEST_F(Chooser, AGridLaysTheCardsOutForTheScreensShape) {
    present({"campaign", "rally", "race", "cargo"});
    struct GridCase {
        eng::Vec2 screen;
        int columns;
        const char* belowTheFirst;
    };
    // The card under the first is the one whose index equals the number of columns: with 3 it is
    // card 3, cargo; with 2 it is card 2, race. Four columns leave a single row, so Down stays on
    // campaign. The cards are counted without physics-demo, which is not shown.
    const GridCase cases[] = {{{1280, 720}, 3, "cargo"}, {{720, 1280}, 2, "race"}, {{2400, 1080}, 4, "campaign"}};
    for (const GridCase& c : cases) {
        world.unloadSceneNow();
        // Each case loads at the same size and changes it afterwards, so the columns and the frame
        // have to follow a change and cannot pass on what was worked out at loading.
        world.setScreenSize(eng::Vec2(1280, 720));
        start("", true);
        world.setScreenSize(c.screen);
        // The new size needs a frame before the arrangement and the rectangles are read.
        frames(1);
        EXPECT_EQ(world.findPath("/Cards")->getComponent<eng::GridLayout>()->arrangement().columns, c.columns)
            << c.screen.x << "x" << c.screen.y;
        expectFrameAround("campaign");
        eng::Rect first = card("campaign").getComponent<eng::Button>()->screenRect();
        EXPECT_NEAR(first.width, first.height, 1e-3) << "the cards keep their shape";
        tap(eng::Key::Down);
        EXPECT_EQ(selectedBuild(), c.belowTheFirst) << c.screen.x << "x" << c.screen.y;
        expectFrameAround(c.belowTheFirst);
    }
}

TEST_F(Chooser, AHeldAxisMovesOnceAndJumpStarts) {
    present({"campaign", "rally", "race"});
    start();
    // Five frames with the axis held must move one card only. If each frame moved, the selection
    // would run on to race, the last card, and the check for rally would fail.
    world.input().setAxis("Horizontal", 1);  // a gamepad's stick held right
    frames(5);
    // The axis has to be seen back at 0 for a frame before another push counts as a new move.
    world.input().setAxis("Horizontal", 0);
    frames(1);
    EXPECT_EQ(selectedBuild(), "rally");
    // Even 0.3 for a single frame must count as a push, so a higher threshold in the chooser would
    // lose short taps.
    world.input().setAxis("Horizontal", 0.3f);  // a quick tap of a key whose axis rises smoothly
    frames(1);
    world.input().setAxis("Horizontal", 0);
    frames(1);
    EXPECT_EQ(selectedBuild(), "race");
    world.input().setButton("Jump", true);
    frames(1);
    EXPECT_EQ(opened, std::vector<std::string>{"convoy:build/race"});
}

TEST_F(Chooser, ThePointerSelectsTheCardItMovesOverAndATapStartsIt) {
    present({"campaign", "rally", "race"});
    start();
    // The second argument is whether the pointer is pressed; here it only moves.
    world.input().setPointer(centre("race"), false);
    frames(1);
    EXPECT_EQ(selectedBuild(), "race");
    EXPECT_TRUE(opened.empty()) << "moving over a card only selects it";
    // The press and the release are both on rally while race is selected, so the tap has to start
    // the card under the pointer and not the one selected before.
    world.input().setPointer(centre("rally"), true);
    frames(1);
    world.input().setPointer(centre("rally"), false);
    frames(1);
    EXPECT_EQ(opened, std::vector<std::string>{"convoy:build/rally"});
    EXPECT_EQ(world.prefs().getString("lastGame"), "rally");
}

// One stored "lastGame", the card expected to be selected for it, and whether a warning is due.
// The value may be other than a string, as a store can hold other types.
struct LastGameCase {
    const char* what;
    eng::PrefValue stored;
    const char* selected;
    bool warned;
};

TEST_F(Chooser, TheLastGameIsPreselectedAndABadOneFallsBackToTheFirst) {
    present({"campaign", "rally", "race", "physics-demo"});
    // An empty string counts as no last game and gives no warning. The number 3 is race's index in
    // kCards, yet it must not be read as a card: it falls back to campaign like an unknown name.
    const LastGameCase cases[] = {
        {"a game here", std::string("race"), "race", false},
        {"none yet", std::string(""), "campaign", false},
        {"no game", std::string("physics-demo"), "campaign", true},
        {"a game whose build is not here", std::string("cargo"), "campaign", true},
        {"nonsense", std::string("no such game"), "campaign", true},
        {"a number", 3, "campaign", true},
    };
    for (const LastGameCase& c : cases) {
        log.clear();
        // The flag is static and outlives the scene, so it is reset to make each case a new run;
        // otherwise only the first bad value would be warned about.
        GameChooser::lastGameWarned = false;
        world.unloadSceneNow();
        // Picks the setter by the type held, so that the number reaches the store as an int and
        // not as text. A value of another type would be stored nowhere; the table has only strings
        // and an int.
        std::visit([&](auto& v) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>) world.prefs().setInt("lastGame", v);
            else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) world.prefs().setString("lastGame", v);
        }, c.stored);
        start();
        EXPECT_EQ(selectedBuild(), c.selected) << c.what;
        EXPECT_EQ(logged(eng::LogLevel::Warning, "last game"), c.warned) << c.what;
        if (!c.warned) continue;
        log.clear();
        // The scene is loaded again without resetting the flag: the fallback must work as before,
        // but silently.
        world.unloadSceneNow();
        start();  // the chooser again in the same run (back from a game)
        EXPECT_EQ(selectedBuild(), c.selected) << c.what;
        EXPECT_FALSE(logged(eng::LogLevel::Warning, "last game")) << c.what << ": one warning a run";
    }
}

TEST_F(Chooser, TheBackKeyAsksAndYesQuits) {
    present({"campaign", "rally"});
    start();
    tap(eng::Key::Escape);
    EXPECT_TRUE(world.findPath("/Quit")->activeSelf());
    // Return would start the selected campaign if the cards still took keys while the question is
    // up.
    tap(eng::Key::Return);
    EXPECT_TRUE(opened.empty()) << "under the question no game starts";
    chooser().No();
    EXPECT_FALSE(world.findPath("/Quit")->activeSelf());
    EXPECT_FALSE(world.quitRequested());
    // Asks a second time, so that No is shown to close the question without using it up.
    tap(eng::Key::Escape);
    chooser().Yes();
    EXPECT_TRUE(world.quitRequested());
}

TEST_F(Chooser, AWindowOverTheChooserTakesTheKeys) {
    present({"campaign", "rally"});
    start();
    world.findPath("/Overlay")->setActive(true);  // the settings window, say
    // Each key would leave its own trace: Right would select rally, Escape would open the
    // question, and Return would start a game.
    for (eng::Key k : {eng::Key::Right, eng::Key::Escape, eng::Key::Return}) tap(k);
    EXPECT_EQ(selectedBuild(), "campaign");
    EXPECT_FALSE(world.findPath("/Quit")->activeSelf());
    EXPECT_TRUE(opened.empty());
    world.findPath("/Overlay")->setActive(false);
    // With the window gone Return works at once, and it starts campaign, so the Right pressed
    // under the window was not kept for later.
    tap(eng::Key::Return);
    EXPECT_EQ(opened, std::vector<std::string>{"convoy:build/campaign"});
}

}  // namespace
