// comp_fail, compl_fail and CanvasControl on a vehicle driven into tagged objects on the real physics:
// which contact kind and tag opens which window, mutes, stops time, advances "count" and asks
// for an ad; the "count" rule in scenes 1, 2 and 4; and their windows' handlers as one table
// each.
#include <optional>

#include "platform/core/PrefStore.h"
#include "platform/physics/Rigidbody.h"
#include "ui/comp_fail.h"
#include "ui/compl_fail.h"
#include "UiScenes.h"

namespace {

using namespace test::ui;

constexpr double kDt = 0.02;

// A vehicle at the origin carrying the detector (its windows under /UI, inactive) and a muted
// click source, and a tagged target ahead of it: solid, or a trigger volume.
Json detectorScene(const std::string& detector, const std::string& tag, bool trigger) {
    // The three classes name their window fields differently, so the same objects under /UI are
    // wired through a different set of keys for each. CanvasControl has no pause field.
    Json fields = detector == "comp_fail"
                      ? Json{{"fail", "/UI/Fail"}, {"comp", "/UI/Complete"}, {"paused", "/UI/Pause"}}
                  : detector == "CanvasControl"
                      ? Json{{"Levelfail", "/UI/Fail"}, {"LevelComplete", "/UI/Complete"}}
                      : Json{{"fail", "/UI/Fail"}, {"complete", "/UI/Complete"}, {"pause_panal", "/UI/Pause"}};
    Json source = cs::component("AudioSource", {{"clip", kClick}, {"playOnAwake", false}});
    // The shape is the same in both forms, so a row's trigger flag changes just the kind of
    // contact the vehicle receives.
    Json target = cs::object("Target", {0, 0, 4}, Json::array({trigger ? cs::trigger({4, 4, 1}) : cs::solid({4, 4, 1})}));
    Json ui = Json::array();
    for (const char* w : {"Fail", "Complete", "Pause"}) ui.push_back(cs::inactive(cs::object(w)));
    // The tag goes on the target and the detector on the vehicle, so the detector has to look at
    // the tag of the other object in the contact.
    return Json::array({adManager(), cs::object("UI", {0, 0, 0}, Json::array(), ui),
                        cs::tagged(target, tag),
                        cs::object("Car", {0, 0, 0},
                                   Json::array({cs::floatingBody(), cs::solid({1, 1, 2}), source,
                                                cs::component(detector, fields)}))});
}

class Detector : public UiTest {
protected:
    // Loads the scene as build scene `index` and drives the car through the target's place.
    void drive(int index, const std::string& detector, const std::string& tag, bool trigger) {
        start(index, detectorScene(detector, tag, trigger), kDt);
        // Set after the scene has started and before anything moves, so that a contact which mutes
        // nothing can be recognised by this exact volume. The ad count is taken here for the same
        // reason: requests made while loading stay out of the result.
        world.audio().setListenerVolume(kBefore);
        adsBefore = adRequests();
        at("/Car").getComponent<eng::Rigidbody>()->setVelocity({0, 0, 10});
        // Sixty frames cover up to 12 units, well past the target at 4, so a row expecting nothing
        // has had its chance of contact. Once a window stops time the loop ends, since physics
        // would not move the vehicle further.
        for (int i = 0; i < 60 && world.time().timeScale > 0; ++i) frames(1, kDt);
    }
    // Tests compare adRequests() with this baseline, not with zero.
    int adsBefore = 0;
};

// [SECTION] Contacts

struct ContactCase {
    const char* detector;
    // Matched exactly: "LevelFail" and "fail" are different tags, and the rows for CanvasControl
    // show that it answers to the first and not the second.
    const char* tag;
    bool trigger;
    const char* window;  // the window that opens, or nullptr for none
    // When false, the listener volume must still be kBefore.
    bool mutes;
    // When false, the key must still be unset, because these scenes start without a stored count.
    bool advances;
    int ads;
};

class Contacts : public Detector, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(Contacts, TagAndContactKindChooseTheWindow) {
    const ContactCase& c = GetParam();
    // Scene 2 with nothing stored lies under the limit tested by Count below, so a finish can
    // advance the key. The expected 1 also shows that it rises by one and is not set to the
    // scene's index.
    drive(2, c.detector, c.tag, c.trigger);
    std::string what = std::string(c.detector) + " " + (c.trigger ? "trigger " : "collision ") + c.tag;
    // The pointer is tested before a string is built from it, because constructing std::string
    // from a null pointer is undefined. All three windows are checked, so a second window opening
    // by mistake fails too.
    for (const char* w : {"Fail", "Complete", "Pause"})
        EXPECT_EQ(shown(std::string("/UI/") + w), c.window && std::string(c.window) == w) << what << ": " << w;
    // Time stops exactly in the rows that open a window, for all three detectors.
    EXPECT_FLOAT_EQ(world.time().timeScale, c.window ? 0 : 1) << what;
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), c.mutes ? 0 : kBefore) << what;
    // The default -1 separates a key that was never written from one stored as 0.
    EXPECT_EQ(world.prefs().getInt("count", -1), c.advances ? 1 : -1) << what;
    EXPECT_EQ(adRequests() - adsBefore, c.ads) << what;
}

// Each detector gets rows with the right tag but the wrong contact kind, and rows with another
// detector's tag. compl_fail is the mixed one: it fails through a trigger and completes through a
// solid contact, so neither kind can be dropped from it.
INSTANTIATE_TEST_SUITE_P(
    Table, Contacts,
    ::testing::Values(ContactCase{"comp_fail", "Finish", false, "Complete", true, true, 1},
                      ContactCase{"comp_fail", "sad", false, "Fail", true, false, 1},
                      ContactCase{"comp_fail", "Finish", true, nullptr, false, false, 0},
                      ContactCase{"comp_fail", "fail", false, nullptr, false, false, 0},
                      ContactCase{"comp_fail", "Untagged", false, nullptr, false, false, 0},
                      ContactCase{"compl_fail", "fail", true, "Fail", false, false, 1},
                      ContactCase{"compl_fail", "fail", false, nullptr, false, false, 0},
                      ContactCase{"compl_fail", "Finish", false, "Complete", false, true, 0},
                      ContactCase{"compl_fail", "Finish", true, nullptr, false, false, 0},
                      ContactCase{"compl_fail", "sad", false, nullptr, false, false, 0},
                      // CanvasControl stores nothing, mutes nothing and asks for no ad.
                      ContactCase{"CanvasControl", "LevelFail", false, "Fail", false, false, 0},
                      ContactCase{"CanvasControl", "LevelComp", false, "Complete", false, false, 0},
                      ContactCase{"CanvasControl", "LevelFail", true, nullptr, false, false, 0},
                      ContactCase{"CanvasControl", "Finish", false, nullptr, false, false, 0},
                      ContactCase{"CanvasControl", "fail", false, nullptr, false, false, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// [SECTION] "count"

struct CountCase {
    const char* detector;
    int scene;
    // Empty leaves the key unset, which the rule treats as 0.
    std::optional<int> count;
    int stored;
};

class Count : public Detector, public ::testing::WithParamInterface<CountCase> {};

// In scene 4 a count of 3 is below the index and becomes 4. In scene 2 the same 3 is not below it
// and stays, so replaying an early level cannot change progress. In scene 1 an unset key counts as
// 0 and becomes 1.
TEST_P(Count, AFinishRaisesCountOnlyBelowTheScenesIndex) {
    const CountCase& c = GetParam();
    if (c.count) world.prefs().setInt("count", *c.count);
    // A solid "Finish" is the contact that completes the level for both detectors in the table.
    drive(c.scene, c.detector, "Finish", false);
    EXPECT_EQ(world.prefs().getInt("count", -1), c.stored) << c.detector << " in scene " << c.scene;
}

// CanvasControl has no rows because it stores no count.
INSTANTIATE_TEST_SUITE_P(Table, Count,
                         ::testing::Values(CountCase{"comp_fail", 4, 3, 4}, CountCase{"comp_fail", 2, 3, 3},
                                           CountCase{"comp_fail", 1, std::nullopt, 1}, CountCase{"compl_fail", 4, 3, 4},
                                           CountCase{"compl_fail", 2, 3, 3}, CountCase{"compl_fail", 1, std::nullopt, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// [SECTION] Window handlers

constexpr int kLevelScene = 3;

// An empty class of its own gives the suite a separate name. Sharing one would run both tables
// against both detectors, and their clicks, ads and muting differ.
class CompFailHandlers : public HandlerTable {};

TEST_P(CompFailHandlers, Handler) {
    // The vehicle is never driven here, so the target and its tag play no part. The scene index
    // matters: restart must load 3 again and next must load 4.
    start(kLevelScene, detectorScene("comp_fail", "Finish", false), kDt);
    press(*at("/Car").getComponent<comp_fail>(), "/UI/Pause");
}

// The click plays the vehicle's audio source; none of these handlers unmutes it.
INSTANTIATE_TEST_SUITE_P(Table, CompFailHandlers,
                         ::testing::Values(HandlerCase{"pause", false, 0, 0, true, std::nullopt, 0, 1},
                                           HandlerCase{"resume", true, 1, 1, false, std::nullopt, 1, 0},
                                           HandlerCase{"restart", true, 1, 1, true, kLevelScene, 1, 1},
                                           HandlerCase{"menu", true, 1, 1, true, 0, 1, 0},
                                           HandlerCase{"next", true, kBefore, 1, true, kLevelScene + 1, 1, 1}),
                         [](const auto& info) { return caseName(info.param); });

class ComplFailHandlers : public HandlerTable {};

TEST_P(ComplFailHandlers, Handler) {
    start(kLevelScene, detectorScene("compl_fail", "Finish", false), kDt);
    // This class names its field "pause_panal", but it points to the same object, so the window's
    // path is the same as in the table above.
    press(*at("/Car").getComponent<compl_fail>(), "/UI/Pause");
}

// No click and no ads; leaving a window unmutes the vehicle's audio source, except restart.
INSTANTIATE_TEST_SUITE_P(Table, ComplFailHandlers,
                         ::testing::Values(HandlerCase{"pause", false, 0, 0, true, std::nullopt, 0},
                                           HandlerCase{"resume", true, 1, 1, false, std::nullopt, 0, 0, true, true},
                                           HandlerCase{"restart", true, 1, 1, true, kLevelScene, 0},
                                           HandlerCase{"menu", true, 1, 1, true, 0, 0, 0, true, true},
                                           HandlerCase{"next", true, kBefore, 1, true, kLevelScene + 1, 0, 0, true, true}),
                         [](const auto& info) { return caseName(info.param); });

TEST_F(Detector, NextInTheLastSceneGoesToTheMenu) {
    // Starting at the last index makes index + 1 fall outside the build, so next() has to go to
    // scene 0 instead.
    start(kScenes - 1, detectorScene("compl_fail", "Finish", false), kDt);
    at("/Car").getComponent<compl_fail>()->next();
    frames(1, kDt);
    EXPECT_EQ(loads, std::vector<int>{0});
}

}  // namespace
