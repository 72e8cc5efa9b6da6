// The vehicle-selection classes: the carousel steps of CarSelectionLevels and CarSelectScript
// (no wrap-around, numbers recorded only by a step, each into its own class-level value), the
// models' per-frame turn, the level panel of CarSelectionLevels (locks from "count", level
// buttons, the 5 s loading routine, back and the back key), the switcher cars_active, and the
// paint of SetSelectedCar with the paint shop that writes its two keys.
#include <cmath>
#include <optional>

#include "platform/core/PrefStore.h"
#include "platform/render/MeshRenderer.h"
#include "ui/CarSelectScript.h"
#include "ui/CarSelectionLevels.h"
#include "ui/PaintShop.h"
#include "ui/SetSelectedCar.h"
#include "ui/cars_active.h"
#include "ui/levels.h"
#include "GarageScenes.h"
#include "UiScenes.h"
#include "support/SimProcess.h"

namespace {

using namespace test::ui;

constexpr int kModels = 5;
// One lock for each of the levels 2 to 12; level 1 has none.
constexpr int kLocks = 11;

// Model1 alone starts active, so a carousel opens on number 1 and the other four wait hidden.
Json models() {
    Json list = Json::array();
    for (int i = 0; i < kModels; ++i) {
        Json m = cs::object("Model" + std::to_string(i + 1));
        list.push_back(i == 0 ? m : cs::inactive(m));
    }
    return list;
}

// The paths have to follow the order of models(), because the tests read the position in this list
// as the model number.
Json modelPaths(const std::string& stand) {
    Json paths = Json::array();
    for (int i = 0; i < kModels; ++i) paths.push_back(stand + "/Model" + std::to_string(i + 1));
    return paths;
}

// A build whose scene 0 is "main_menu" and whose last scene is "CarSelectionScene", as the
// garage's is, so the loads by name resolve.
class CarSelectionScreen : public UiTest {
protected:
    // The build has to exist before a scene is started, and the index it returns is the scene that
    // both open methods start.
    CarSelectionScreen() { selection = useGarageBuild(world, assets, kScenes - 2); }
    int selection = 0;

    // Without a count the key is not written at all, which is how a first run looks to the
    // component. With one, it is stored before the scene starts, because the locks are set from it
    // at the start.
    void openScreen(std::optional<int> count = std::nullopt) {
        if (count) world.prefs().setInt("count", *count);
        Json fields = {{"loading", "/Screen/Loading"},
                       {"level_selection", "/Screen/Levels"},
                       {"cars", modelPaths("/Screen/Stand")},
                       {"lockimages", Json::array()}};
        Json locks = Json::array();
        for (int i = 0; i < kLocks; ++i) {
            // The object and its path are added in the same pass, so that entry i of "lockimages"
            // is the lock of level i + 2: entry 0 is Lock2 and entry 10 is Lock12.
            locks.push_back(cs::object("Lock" + std::to_string(i + 2)));
            fields["lockimages"].push_back("/Screen/Levels/Lock" + std::to_string(i + 2));
        }
        // Both panels start inactive, so a test that finds one shown knows that the component
        // opened it. The audio source does not play on awake, which keeps the start out of the
        // count of click sounds.
        start(selection,
              Json::array({adManager(),
                           cs::object("Screen", {0, 0, 0},
                                      Json::array({cs::component("CarSelectionLevels", fields),
                                                   cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}})}),
                                      Json::array({cs::object("Stand", {0, 0, 0}, Json::array(), models()),
                                                   cs::inactive(cs::object("Levels", {0, 0, 0}, Json::array(), locks)),
                                                   cs::inactive(cs::object("Loading"))}))}));
    }
    CarSelectionLevels& screen() { return *at("/Screen").getComponent<CarSelectionLevels>(); }

    // Here the models are direct children of the component's object, hence the shorter path prefix
    // than on the selection screen.
    void openShowroom() {
        start(selection, Json::array({cs::object("Showroom", {0, 0, 0},
                                                   Json::array({cs::component("CarSelectScript", {{"cars", modelPaths("/Showroom")}})}),
                                                   models())}));
    }
    CarSelectScript& showroom() { return *at("/Showroom").getComponent<CarSelectScript>(); }

    // The number of the one model shown, 0 when none or several are.
    int shownModel(const std::string& stand) {
        // Counting as well as remembering the position catches a step that forgets to hide the old
        // model: with models 2 and 3 both shown the position is 3 but the count is 2, so the
        // result is 0 and the comparison fails.
        int shownAt = 0, count = 0;
        for (int i = 1; i <= kModels; ++i)
            if (shown(stand + "/Model" + std::to_string(i))) shownAt = i, ++count;
        return count == 1 ? shownAt : 0;
    }
};

// [SECTION] Carousel steps, the same on both carousels

struct StepCase {
    const char* name;
    // Method names, called in this order through the by-name helper, so one table can drive two
    // unrelated classes.
    std::vector<const char*> presses;
    int model;     // model shown afterwards
    int recorded;  // number recorded (0: nothing)
};

// The model starts at 1 and stays within 1 to 5. Three nexts and two previous go 2, 3, 4, 3, 2, so
// both the model and the record end at 2. A press that cannot move records nothing, which is why a
// lone Previous leaves 0 while Next then Previous leaves 1.
const StepCase kSteps[] = {
    {"FourNextsShowTheLastModel", {"Next", "Next", "Next", "Next"}, 5, 5},
    {"AFifthNextDoesNothing", {"Next", "Next", "Next", "Next", "Next"}, 5, 5},
    {"PreviousAtTheFirstModelDoesNothing", {"Previous"}, 1, 0},
    {"NextThenPrevious", {"Next", "Previous"}, 1, 1},
    {"ThreeNextsTwoPrevious", {"Next", "Next", "Next", "Previous", "Previous"}, 2, 2},
    {"NoPress", {}, 1, 0},
};

// Runs each row of the table against both carousels; the two tests differ in which class-level
// value must change and which must stay 0.
class CarouselStep : public CarSelectionScreen, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CarouselStep, CarSelectionLevelsRecordsIntoLevelsCarSelect) {
    const StepCase& c = GetParam();
    openScreen();
    for (const char* p : c.presses) call(screen(), p);
    EXPECT_EQ(shownModel("/Screen/Stand"), c.model);
    EXPECT_EQ(levels::CarSelect, c.recorded);
    EXPECT_EQ(CarSelectionLevels::CarSelect, 0) << "only the showroom carousel records there";
}

TEST_P(CarouselStep, CarSelectScriptRecordsIntoCarSelectionLevelsCarSelect) {
    const StepCase& c = GetParam();
    openShowroom();
    for (const char* p : c.presses) call(showroom(), p);
    EXPECT_EQ(shownModel("/Showroom"), c.model);
    EXPECT_EQ(CarSelectionLevels::CarSelect, c.recorded);
    EXPECT_EQ(levels::CarSelect, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, CarouselStep, ::testing::ValuesIn(kSteps),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the record after each step, where the table sees just the final number.
TEST_F(CarSelectionScreen, NextThenPreviousRecords2Then1) {
    openScreen();
    screen().Next();
    EXPECT_EQ(levels::CarSelect, 2);
    screen().Previous();
    EXPECT_EQ(levels::CarSelect, 1);
}

// The carousel opens on model 1 whatever was recorded before, so this Previous has nowhere to go.
// The 4 has to survive, since opening the screen or pressing at the end is not a choice.
TEST_F(CarSelectionScreen, APreviousNumberStaysUntilAStepIsTaken) {
    levels::CarSelect = 4;  // chosen earlier in this run
    openScreen();
    screen().Previous();
    EXPECT_EQ(levels::CarSelect, 4);
}

// Ten frames of half a degree make 5 degrees. Model3 is hidden and the time scale is 0, so a turn
// driven by the model's own frames or by scaled time would leave the angle unchanged.
TEST_F(CarSelectionScreen, EveryModelTurnsHalfADegreePerFrameEvenWithTimeStopped) {
    openScreen();
    world.setTimeScale(0);
    double before = at("/Screen/Stand/Model3").transform().localEulerAngles().y;
    frames(10);
    double after = at("/Screen/Stand/Model3").transform().localEulerAngles().y;
    // Adding 360 before fmod keeps the difference positive across the wrap: from 358 to 3 the raw
    // difference is -355, which becomes 5.
    EXPECT_NEAR(std::fmod(after - before + 360.0, 360.0), 5.0, 1e-3) << "hidden models turn too, per frame";
}

// [SECTION] The level panel of CarSelectionLevels

TEST_F(CarSelectionScreen, OnAFreshRunStartLogsSelectedCar0AndAfterPlayer0AndKeepsEveryLock) {
    openScreen();
    EXPECT_TRUE(logged(eng::LogLevel::Info, "Selected Car0"));
    EXPECT_TRUE(logged(eng::LogLevel::Error, "After Player: 0"));
    for (int level = 2; level <= kLocks + 1; ++level) EXPECT_TRUE(shown("/Screen/Levels/Lock" + std::to_string(level)));
}

// The two numbers come from different places: 3 from the class-level value and 4 from the stored
// "count". Both are set before the scene starts, as the log lines are written then. A count of 4
// hides the first four locks, Lock2 to Lock5, so the locks of levels above 5 remain.
TEST_F(CarSelectionScreen, StartLogsTheShowroomNumberAndHidesTheFirstCountLocks) {
    CarSelectionLevels::CarSelect = 3;
    openScreen(4);
    EXPECT_TRUE(logged(eng::LogLevel::Info, "Selected Car3"));
    EXPECT_TRUE(logged(eng::LogLevel::Error, "After Player: 4"));
    for (int level = 2; level <= kLocks + 1; ++level)
        EXPECT_EQ(shown("/Screen/Levels/Lock" + std::to_string(level)), level > 5) << level;
}

// A count of 40 is far beyond the 11 locks, so hiding has to stop at the end of the list.
TEST_F(CarSelectionScreen, ACountAboveTheLocksHidesThemAll) {
    openScreen(40);
    for (int level = 2; level <= kLocks + 1; ++level) EXPECT_FALSE(shown("/Screen/Levels/Lock" + std::to_string(level)));
}

TEST_F(CarSelectionScreen, VehicleButtonsAndStartOnlyOpenTheLevelPanelAndBackClosesIt) {
    openScreen();
    for (const char* op : {"Car1", "Car2", "Car3", "Car4", "Car5", "StartLevel"}) {
        call(screen(), op);
        EXPECT_TRUE(shown("/Screen/Levels")) << op;
        EXPECT_EQ(levels::CarSelect, 0) << op << " records nothing";
        EXPECT_EQ(shownModel("/Screen/Stand"), 1) << op;
        // The counters are read after the panel was opened, so the differences below belong to
        // back() alone: one ad request and one click sound.
        int ads = adRequests(), clicks = sourcePlays();
        screen().back();
        EXPECT_FALSE(shown("/Screen/Levels"));
        EXPECT_EQ(adRequests() - ads, 1);
        EXPECT_EQ(sourcePlays() - clicks, 1);
    }
    // A frame runs before the check, as in the tests that expect a load, so a load requested by
    // one of the buttons would have shown up in the list.
    frames(1);
    EXPECT_TRUE(loads.empty());
}

class SelectionLevelButtons : public CarSelectionScreen, public ::testing::WithParamInterface<int> {};

// Opening the panel through Car3 first makes the check that it closes meaningful. The ad count is
// taken after that, so it covers the level button alone. The load is seen after one frame, without
// waiting for the five-second routine.
TEST_P(SelectionLevelButtons, LevelNShowsTheLoadingPanelAndLoadsSceneN) {
    int n = GetParam();
    openScreen();
    screen().Car3();
    int ads = adRequests();
    call(screen(), "level" + std::to_string(n));
    EXPECT_FALSE(shown("/Screen/Levels"));
    EXPECT_TRUE(shown("/Screen/Loading"));
    EXPECT_EQ(adRequests() - ads, 1);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{n});
}

INSTANTIATE_TEST_SUITE_P(Levels, SelectionLevelButtons, ::testing::Values(1, 2, 7, 11));

TEST_F(CarSelectionScreen, Level12LoadsScene12OfALongerBuild) {
    // Replaces the fixture's build with a longer one. The returned index has to be stored before
    // openScreen(), which starts the scene that selection names.
    selection = useGarageBuild(world, assets, 12);
    openScreen();
    screen().level12();
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{12});
}

TEST_F(CarSelectionScreen, TheLoadingRoutineWaitsFiveScaledSecondsThenAsksForAnAdAndHidesThePanel) {
    openScreen();
    at("/Screen/Loading").setActive(true);
    // Pressing a real level button would also load another scene and take this screen away before
    // the five seconds are over.
    screen().startRoutine("loading_panel");  // as a level button starts it, without the load
    int ads = adRequests();
    double t0 = world.time().time;
    // The two checks bracket the five seconds: at 4.9 the panel is still up and no ad was
    // requested, and by 5.05 both have changed. Times are relative to t0, since the clock need not
    // be at zero when the routine starts.
    runUntil(t0 + 4.9, 0.1);
    EXPECT_TRUE(shown("/Screen/Loading"));
    EXPECT_EQ(adRequests(), ads);
    runUntil(t0 + 5.05, 0.1);
    EXPECT_FALSE(shown("/Screen/Loading"));
    EXPECT_EQ(adRequests() - ads, 1);
}

// The expected 0 is the index of "main_menu" in the fixture's build, so this also shows that the
// name was resolved.
TEST_F(CarSelectionScreen, TheBackKeyLoadsTheMainMenuByName) {
    openScreen();
    world.input().setKey(eng::Key::Escape, true);
    frames(1);
    EXPECT_EQ(loads, std::vector<int>{0});
}

// [SECTION] The switcher

class CarsActive : public UiTest {
protected:
    // Vehicle 1 and camera 1 active, as a level scene has them, plus vehicle 4 left on.
    void open() {
        // Builds the vehicles, the cameras and the component's "cr" and "cam" fields in one loop,
        // so that number i means the same in all three.
        Json fields = Json::object(), roots = Json::array();
        for (int i = 1; i <= kModels; ++i) {
            std::string n = std::to_string(i);
            fields["cr" + n] = "/Car" + n;
            fields["cam" + n] = "/Cam" + n;
            // Leaving vehicle 4 on makes an untouched scene differ from one where vehicle 1 was
            // chosen, which would switch 4 off.
            roots.push_back(i == 1 || i == 4 ? cs::object("Car" + n) : cs::inactive(cs::object("Car" + n)));
            roots.push_back(i == 1 ? cs::object("Cam" + n) : cs::inactive(cs::object("Cam" + n)));
        }
        roots.push_back(cs::object("Switch", {0, 0, 0}, Json::array({cs::component("cars_active", fields)})));
        start(3, roots);
    }
    std::vector<bool> states(const std::string& prefix) {
        std::vector<bool> s;
        for (int i = 1; i <= kModels; ++i) s.push_back(shown("/" + prefix + std::to_string(i)));
        return s;
    }
};

// The values 0 and 6 lie just outside the valid 1 to 5, and -1 is below them. Each round starts
// the scene again, and three frames give the per-frame switching a chance to interfere. Vehicles 1
// and 4 must both still be on.
TEST_F(CarsActive, WithNoChoiceTheSceneKeepsItsVehicles) {
    for (int value : {0, 6, -1}) {
        levels::CarSelect = value;
        open();
        frames(3);
        EXPECT_EQ(states("Car"), (std::vector<bool>{true, false, false, true, false})) << value;
        EXPECT_EQ(states("Cam"), (std::vector<bool>{true, false, false, false, false})) << value;
    }
}

TEST_F(CarsActive, WithVehicle3OnlyItAndItsCameraStayActiveOnEveryFrame) {
    levels::CarSelect = 3;
    open();
    const std::vector<bool> only3{false, false, true, false, false};
    // Checked before any frame is run here, so the choice has to be in force as soon as the scene
    // has started.
    EXPECT_EQ(states("Car"), only3);
    EXPECT_EQ(states("Cam"), only3);
    // Disturbs the state in both directions, one object wrongly on and one wrongly off. A single
    // frame has to repair both, which a switch made once at the start would not do.
    at("/Car1").setActive(true);  // something else switches a vehicle on
    at("/Cam3").setActive(false);
    frames(1);
    EXPECT_EQ(states("Car"), only3);
    EXPECT_EQ(states("Cam"), only3);
}

// [SECTION] SelectedCarPaint and the paint shop

constexpr int kPalette = 8;

class PaintShopTest : public UiTest {
protected:
    // The material files have to be on disk before open() loads a scene that names them. The grey
    // scene.json is outside the palette, so a part that still shows it was not painted.
    PaintShopTest() {
        assets.write("materials/scene.json", R"({"color": [0.5, 0.5, 0.5, 1]})");
        for (int i = 0; i < kPalette; ++i)
            assets.write("materials/p" + std::to_string(i) + ".json",
                         Json{{"color", {i / 10.0, 0.2, 0.3, 1}}}.dump());
    }
    static Json part(const std::string& name) {
        return cs::object(name, {0, 0, 0},
                          Json::array({cs::component("MeshRenderer", {{"mesh", "primitive:box"}, {"materials", {"materials/scene.json"}}})}));
    }
    // Body and wheels have two parts each, so a test can tell whether the paint reaches the whole
    // list or just its first entry.
    static Json car(const std::string& name) {
        Json palette = Json::array();
        for (int i = 0; i < kPalette; ++i) palette.push_back("materials/p" + std::to_string(i) + ".json");
        std::string p = "/" + name;
        return cs::object(name, {0, 0, 0},
                          Json::array({cs::component("SetSelectedCar", {{"colors", palette},
                                                                        {"body", {p + "/Body", p + "/Roof"}},
                                                                        {"wheel", {p + "/WheelL", p + "/WheelR"}}})}),
                          Json::array({part("Body"), part("Roof"), part("WheelL"), part("WheelR")}));
    }
    // The car works without the shop, which lets the stored keys be tested on their own; with the
    // shop, its "models" field points back at this car.
    void open(bool shop = false) {
        Json roots = Json::array({car("Car")});
        if (shop)
            roots.push_back(cs::object("Shop", {0, 0, 0},
                                       Json::array({cs::component("PaintShop", {{"models", {"/Car"}}, {"paletteSize", kPalette}})})));
        start(0, roots);
    }
    // The palette entry a part shows, -1 for the scene's own material.
    int paint(const std::string& part) {
        // Palette entries are recognised by the path of the part's first material, not by colour.
        const eng::Material* m = at("/Car/" + part).getComponent<eng::MeshRenderer>()->materials.at(0);
        for (int i = 0; i < kPalette; ++i)
            if (m->path == "materials/p" + std::to_string(i) + ".json") return i;
        return -1;
    }
    PaintShop& shop() { return *at("/Shop").getComponent<PaintShop>(); }
};

struct PaintCase {
    const char* name;
    // An empty optional leaves the key unwritten, which is a different case from a stored number
    // that is out of range.
    std::optional<int> body, wheel;  // stored keys
    int bodyShown, wheelShown;       // -1: the scene's material
};

// The defaults 0 and 4 apply when a key is missing, not when its value is bad: 8 is the first
// index past the palette and -1 the last one before it, and both keep the scene's material. The
// last row shows that body and wheels are judged separately.
const PaintCase kPaint[] = {
    {"NoKeysGiveEntries0And4", std::nullopt, std::nullopt, 0, 4},
    {"StoredEntries", 6, 1, 6, 1},
    {"IndicesOutsideThePaletteKeepTheScenesMaterial", kPalette, -1, -1, -1},
    {"OneGoodOneBad", 2, 99, 2, -1},
};

class SelectedCarPaint : public PaintShopTest, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(SelectedCarPaint, BodyAndWheelsTakeTheStoredPaletteEntries) {
    const PaintCase& c = GetParam();
    // The keys are stored before open(), because the paint is checked straight after the start
    // with no frame in between.
    if (c.body) world.prefs().setInt("selectedBody", *c.body);
    if (c.wheel) world.prefs().setInt("selectedWheel", *c.wheel);
    open();
    for (const char* p : {"Body", "Roof"}) EXPECT_EQ(paint(p), c.bodyShown) << p;
    for (const char* p : {"WheelL", "WheelR"}) EXPECT_EQ(paint(p), c.wheelShown) << p;
}

INSTANTIATE_TEST_SUITE_P(Table, SelectedCarPaint, ::testing::ValuesIn(kPaint),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaintShopTest, TheShopStepsThroughThePaletteWrappingAndStoresEachChoice) {
    open(true);
    EXPECT_EQ(shop().body(), 0);
    EXPECT_EQ(shop().wheel(), 4);
    // The body goes from 0 back to 7, then forward to 0 and 1. The wheels go from 4 through 5, 6
    // and 7 to 0. The car's parts are read as well as the keys, so a step has to repaint the model
    // and not just store the number.
    shop().PreviousBody();
    EXPECT_EQ(world.prefs().getInt("selectedBody", -1), kPalette - 1);
    EXPECT_EQ(paint("Roof"), kPalette - 1);
    shop().NextBody();
    shop().NextBody();
    EXPECT_EQ(world.prefs().getInt("selectedBody", -1), 1);
    for (int i = 0; i < 4; ++i) shop().NextWheel();
    EXPECT_EQ(world.prefs().getInt("selectedWheel", -1), 0) << "4 + 4 wraps to 0";
    EXPECT_EQ(paint("WheelL"), 0);
    EXPECT_EQ(paint("Body"), 1);
}

// From no choice, the first step enters the palette at an end: NextWheel gives 0 and PreviousBody
// gives 7. Stepping the stored numbers themselves would give -2 and 30. Changing the wheels must
// also leave the bad body value in place.
TEST_F(PaintShopTest, AStoredValueOutsideThePaletteIsNeverWrittenBackAndCountsAsNoChoice) {
    world.prefs().setInt("selectedBody", 31);
    world.prefs().setInt("selectedWheel", -3);
    open(true);
    EXPECT_EQ(shop().body(), -1);
    shop().NextWheel();
    EXPECT_EQ(world.prefs().getInt("selectedWheel", -1), 0);
    EXPECT_EQ(world.prefs().getInt("selectedBody", -1), 31) << "the body was not chosen, so it is left alone";
    EXPECT_EQ(paint("Body"), -1);
    shop().PreviousBody();
    EXPECT_EQ(world.prefs().getInt("selectedBody", -1), kPalette - 1);
}

TEST_F(PaintShopTest, ASwatchPicksItsEntryAndAnEntryOutsideThePalettePicksNothing) {
    open(true);
    shop().PickBody(5);
    shop().PickWheel(2);
    EXPECT_EQ(paint("Roof"), 5);
    EXPECT_EQ(paint("WheelR"), 2);
    // One index past each end of the palette; the picks of 5 and 2 made above have to stay stored.
    shop().PickBody(kPalette);
    shop().PickWheel(-1);
    EXPECT_EQ(world.prefs().getInt("selectedBody", -1), 5);
    EXPECT_EQ(world.prefs().getInt("selectedWheel", -1), 2);
}

// The shipped paint shop, clicked as a player does: each swatch takes its press (through the
// UI's hit-testing) and stores its entry for the body or the wheels.
TEST(PaintShopScene, TheSwatchesTakeClicks) {
    struct Click {
        const char* swatch;
        const char* key;
        int value;
    };
    // Body and wheel clicks alternate, so a swatch wired to the wrong key is noticed. The entries
    // 7 and 9 differ from the body's 3 and 0, which keeps the expected pairs distinct.
    const Click clicks[] = {{"/Canvas/Palette/Swatch3", "selectedBody", 3},
                            {"/Canvas/Palette/WheelSwatch7", "selectedWheel", 7},
                            {"/Canvas/Palette/Swatch0", "selectedBody", 0},
                            {"/Canvas/Palette/WheelSwatch9", "selectedWheel", 9}};
    test::TempDir dir;
    Json timeline = Json::array();
    // The presses fall at 0.5, 0.8, 1.1 and 1.4 seconds, inside the 2 seconds that the run lasts.
    double at = 0.5;
    for (const Click& c : clicks) {
        timeline.push_back({{"at", at}, {"do", "press"}, {"object", c.swatch}});
        at += 0.3;
    }
    auto r = test::runSim(dir.path(), {"--build", "garage", "--scene", "14", "--seconds", "2", "--trace", "-",
                                       "--timeline", dir.write("swatches.json", timeline.dump()).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Keeps the writes in trace order, because the search below depends on it.
    std::vector<std::pair<std::string, int>> written;
    for (auto& p : r.ofKind("pref"))
        if (p["key"] == "selectedBody" || p["key"] == "selectedWheel") written.emplace_back(p["key"], p["value"]);
    // Each click stores both keys (the scheme as a whole): the clicked one takes its entry.
    std::size_t from = 0;
    // The search moves forward through the writes and continues just after the last match, so the
    // clicks must appear in order and one write cannot serve two clicks. Other pairs in between
    // are skipped. A click that is not found uses up the rest of the list, so the clicks after it
    // fail too.
    for (const Click& c : clicks) {
        bool found = false;
        for (; from < written.size() && !found; ++from) found = written[from] == std::make_pair(std::string(c.key), c.value);
        EXPECT_TRUE(found) << c.swatch << " stored no " << c.key << " = " << c.value << "\n" << r.out;
    }
}

}  // namespace
