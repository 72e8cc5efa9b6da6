// Putting the vehicle back on its route, in the shipped levels with the real frame loop,
// physics and scene files: after the vehicle has been driven off the road, R puts it on the
// route near where it left it, never further on, touching no trigger, at rest and facing along
// the route; it happens by itself once the vehicle has been stuck, upside down, below the
// ground or off the world for about 4 s, but not while the game holds it; and a car far off
// the road with its body on the ground gets its wheels back and drives.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "campaign/Autopilot.h"
#include "campaign/LevelRoute.h"
#include "campaign/Level_Selection.h"
#include "platform/core/Build.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/InputMapping.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineFixture.h"
#include "state/Settings.h"
#include "support/TestComponents.h"
#include "vehicle/VehicleReset.h"

namespace {

constexpr double kDt = 1.0 / 50;

eng::Vec3 flat(eng::Vec3 v) { return {v.x, 0, v.z}; }

// A route as the test reads it: distance along it and from it, and its direction there.
struct Line {
    std::vector<eng::Vec3> p;
    std::vector<float> at;
    explicit Line(const LevelRoute& r) {
        for (auto& w : r.waypoints) {
            at.push_back(p.empty() ? 0 : at.back() + glm::length(flat(w) - p.back()));
            p.push_back(flat(w));
        }
    }
    struct Near {
        float along, off;
        eng::Vec3 dir;
    };
    // The nearest point within [lo, hi] of the route.
    Near nearest(eng::Vec3 q, float lo = 0, float hi = 1e9f) const {
        Near best{0, std::numeric_limits<float>::infinity(), {0, 0, 1}};
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            eng::Vec3 d = p[i + 1] - p[i];
            float len = glm::length(d);
            if (len <= 0 || at[i + 1] < lo || at[i] > hi) continue;
            float t = std::clamp(glm::dot(flat(q) - p[i], d) / (len * len), std::max(0.0f, (lo - at[i]) / len),
                                 std::min(1.0f, (hi - at[i]) / len));
            float off = glm::length(p[i] + d * t - flat(q));
            if (off < best.off) best = {at[i] + t * len, off, d / len};
        }
        return best;
    }
};

struct Level {
    const char* build;
    int scene;
    const char* vehicle;
    int campaignLevel = 0;  // the campaign's level group shown
};

class ResetFixture : public ::testing::Test {
protected:
    ResetFixture() : world(config()) {
        eng::Log::setStderr(false);
        eng::Registry::instance().resetClassValues();
        test::journal().clear();
    }
    ~ResetFixture() override { eng::Registry::instance().resetClassValues(); }

    static eng::WorldConfig config() {
        eng::WorldConfig c;
        c.assetRoot = CONVOY_DEFAULT_ASSET_DIR;
        return c;
    }

    void load(const Level& l) {
        level = l;
        if (l.campaignLevel) Level_Selection::isLevel_1 = l.campaignLevel == 1;
        std::vector<std::string> errors;
        world.setBuild(eng::Build::load(CONVOY_DEFAULT_ASSET_DIR, l.build, errors));
        ASSERT_TRUE(errors.empty()) << test::joined(errors);
        errors = world.loadSceneNow(l.scene);
        ASSERT_TRUE(errors.empty()) << test::joined(errors);
        frames(1);
        car = world.findPath(std::string("/") + l.vehicle);
        ASSERT_NE(car, nullptr) << l.vehicle;
        reset = car->getComponent<VehicleReset>();
        ASSERT_NE(reset, nullptr);
        body = car->getComponent<eng::Rigidbody>();
        car->addComponent<test::Recorder>().label = "car";
        frames(1);
        ASSERT_NE(reset->route(), nullptr);
        line = std::make_unique<Line>(*reset->route());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s / kDt))); }
    // Switches the autopilot off and lets go of what it held.
    void stopAutopilot() {
        Autopilot::enabled = false;
        for (eng::Key k : {eng::Key::Up, eng::Key::Down, eng::Key::Space}) world.input().setKey(k, false);
        world.input().setAxis("Horizontal", 0);
        frames(1);
    }
    void tapR() {
        world.input().setKey(eng::Key::R, true);
        frames(1);
        world.input().setKey(eng::Key::R, false);
    }
    eng::Vec3 pos() const { return car->transform().position(); }
    int triggerEntries() const {
        return static_cast<int>(std::count(test::journal().begin(), test::journal().end(), "car:triggerEnter"));
    }
    // Whether a point of the vehicle's body box (with 0.3 m room) lies in a live trigger.
    bool inTrigger() {
        bool in = false;
        world.forEachActiveObject([&](eng::GameObject& o) {
            if (!o.isLive() || &o == car || o.transform().isChildOf(car->transform())) return;
            for (auto& c : o.components()) {
                auto* t = dynamic_cast<eng::Collider*>(c.get());
                if (!t || !t->isTrigger || !t->enabled()) continue;
                for (float x : {-1.2f, 0.0f, 1.2f})
                    for (float z : {-2.3f, 0.0f, 2.3f})
                        for (float y : {0.2f, 1.0f}) {
                            bool inside = false;
                            t->closestPoint(car->transform().transformPoint({x, y, z}), inside);
                            in = in || inside;
                        }
            }
        });
        return in;
    }

    Level level;
    eng::World world;
    eng::GameObject* car = nullptr;
    VehicleReset* reset = nullptr;
    eng::Rigidbody* body = nullptr;
    std::unique_ptr<Line> line;
};

// [SECTION] R after leaving the road

struct OffRoadCase {
    Level level;
    double autopilot;  // seconds driven along the route by the autopilot first
    float steer;       // then this steering for 0.8 s and straight on, at full throttle, until off the road
};

class ResetAfterLeaving : public ResetFixture, public ::testing::WithParamInterface<OffRoadCase> {};

TEST_P(ResetAfterLeaving, PutsTheVehicleOnTheRouteWhereItLeftItAtRestFacingAlongIt) {
    const OffRoadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(load(c.level));
    Autopilot::enabled = true;
    seconds(c.autopilot);
    stopAutopilot();
    // Follow the vehicle along the route from here, as a player sees where they left it.
    float along = line->nearest(pos()).along, leftAt = along;
    world.input().setAxis("Vertical", 1);
    world.input().setAxis("Horizontal", c.steer);
    int frame = 0;
    for (; frame < 600; ++frame) {
        if (frame == 40) world.input().setAxis("Horizontal", 0);
        frames(1);
        Line::Near n = line->nearest(pos(), along - 30, along + 10);
        if (n.off <= reset->roadHalfWidth) along = leftAt = n.along;
        if (n.off > 25) break;
    }
    ASSERT_LT(frame, 600) << "the vehicle never left the road";
    world.input().setAxis("Vertical", 0);
    world.input().setAxis("Horizontal", 0);
    seconds(1);
    int entries = triggerEntries();
    tapR();
    EXPECT_TRUE(VehicleReset::fading());
    seconds(0.7);
    EXPECT_FALSE(VehicleReset::fading());
    Line::Near n = line->nearest(pos(), leftAt - 60, leftAt + 60);
    EXPECT_LT(n.off, 0.3f) << "not on the route";
    EXPECT_LE(n.along, leftAt + 3.5f) << "put further on than where it left the road";
    EXPECT_GT(n.along, leftAt - 25) << "put far back from where it left the road";
    EXPECT_LT(glm::length(body->velocity()), 0.5f);
    EXPECT_GT(glm::dot(flat(car->transform().forward()), n.dir), 0.98f) << "not facing along the route";
    EXPECT_FALSE(inTrigger());
    seconds(1);
    EXPECT_EQ(triggerEntries(), entries) << "the vehicle was put in a trigger";
    EXPECT_LT(glm::length(body->velocity()), 0.5f) << "not at rest";
    EXPECT_GT(car->transform().up().y, 0.99f);
}

std::string offRoadName(const ::testing::TestParamInfo<OffRoadCase>& i) {
    return std::string(i.param.level.build) + std::to_string(i.param.level.scene);
}

INSTANTIATE_TEST_SUITE_P(Levels, ResetAfterLeaving,
                         ::testing::Values(OffRoadCase{{"rally", 1, "Vehicle"}, 14, 1},
                                           OffRoadCase{{"rally", 4, "Vehicle"}, 9, -1},
                                           OffRoadCase{{"campaign", 2, "truck", 1}, 3, 1},
                                           OffRoadCase{{"missions", 8, "Vehicle"}, 6, -1},
                                           OffRoadCase{{"race", 1, "Vehicle"}, 12, 1},
                                           OffRoadCase{{"garage", 3, "Vehicle1"}, 8, 1}),
                         offRoadName);

// [SECTION] By itself, and not while held

struct StuckCase {
    const char* name;
    Level level;
    double after;  // seconds into the level
    // What is done to the vehicle: 0 upside down, 1 below the ground, 2 off the world, 3 into
    // a wall under full throttle, 4 full throttle while held at the campaign's pick-up.
    int how;
    bool resets;
};

class ResetByItself : public ResetFixture, public ::testing::WithParamInterface<StuckCase> {};

TEST_P(ResetByItself, AfterAboutFourSecondsStuckUnlessTheGameHoldsTheVehicle) {
    const StuckCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(load(c.level));
    seconds(c.after);
    eng::Vec3 p = pos();
    auto put = [&](eng::Vec3 at, eng::Vec3 euler) {
        car->transform().setPositionAndRotation(at, eng::quatFromEuler(euler));
        world.physics()->teleport(*car);
    };
    switch (c.how) {
        case 0: put(p + eng::Vec3(0, 1.5f, 0), {0, 0, 180}); break;
        case 1:  // held there: the ground pushes a body out of itself
            put({p.x, -1.6f, p.z}, {0, 0, 0});
            body->setConstraints({eng::RigidbodyConstraints::FreezePositionY});
            break;
        case 2:  // past the drawn ground, driving on away from the road
            put({-200, 0.6f, 100}, {0, -90, 0});
            world.input().setAxis("Vertical", 1);
            break;
        case 3:  // nose to the test track's wall
            put({16, 0.6f, 100}, {0, 90, 0});
            world.input().setAxis("Vertical", 1);
            break;
        case 4:  // the autopilot drives to the pick-up, where the truck is frozen in place
            Autopilot::enabled = true;
            for (int i = 0; i < 3000 && !(body->constraints().bits & eng::RigidbodyConstraints::FreezePosition); ++i)
                frames(1);
            ASSERT_TRUE(body->constraints().bits & eng::RigidbodyConstraints::FreezePosition) << "no hold";
            stopAutopilot();
            world.input().setAxis("Vertical", 1);
            break;
    }
    frames(1);
    float startAlong = line->nearest(pos()).along;
    double putAt = -1;
    for (int i = 0; i < static_cast<int>(6.5 / kDt) && putAt < 0; ++i) {
        frames(1);
        if (VehicleReset::fading()) putAt = (i + 1) * kDt;
    }
    if (!c.resets) {
        EXPECT_LT(putAt, 0) << c.name << ": reset while the game held the vehicle";
        return;
    }
    ASSERT_GT(putAt, 0) << c.name << ": never reset";
    // About 4 s: a truck pushed into a wall takes a moment to come to a stand.
    EXPECT_GE(putAt, 3.98) << c.name;
    EXPECT_LE(putAt, 4.6) << c.name;
    world.input().setAxis("Vertical", 0);
    seconds(0.8);
    Line::Near n = line->nearest(pos(), startAlong - 40, startAlong + 10);
    EXPECT_LT(n.off, 0.3f) << c.name;
    if (c.how != 1) {
        EXPECT_GT(pos().y, 0.1f) << c.name;
    }
    EXPECT_GT(car->transform().up().y, 0.99f) << c.name;
}

std::string stuckName(const ::testing::TestParamInfo<StuckCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Levels, ResetByItself,
    ::testing::Values(StuckCase{"UpsideDown", {"rally", 2, "Vehicle"}, 3, 0, true},
                      StuckCase{"BelowTheGround", {"rally", 2, "Vehicle"}, 3, 1, true},
                      StuckCase{"OffTheWorld", {"test-drive", 0, "ArmyTruck"}, 1, 2, true},
                      StuckCase{"DrivenIntoAWall", {"test-drive", 0, "ArmyTruck"}, 1, 3, true},
                      // The race's countdown holds the car for its first five seconds.
                      StuckCase{"UpsideDownInTheCountdown", {"race", 1, "Vehicle"}, 0.2, 0, false},
                      // The campaign's truck stands frozen for 11 s at its pick-up, under throttle.
                      StuckCase{"DrivenAtThePickUpHold", {"campaign", 2, "truck", 1}, 0, 4, false}),
    stuckName);

}  // namespace

namespace {

// [SECTION] R does nothing while it may not

struct NoResetCase {
    const char* name;
    Level level;
    double after;  // seconds into the level before the vehicle is moved off the road
    int how;       // 0 a result window shows, 1 the level is paused, 2 a race countdown, 3 a fade runs
};

class NoReset : public ResetFixture, public ::testing::WithParamInterface<NoResetCase> {};

TEST_P(NoReset, RLeavesTheVehicleWhereItIs) {
    const NoResetCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(load(c.level));
    seconds(c.after);
    eng::Vec3 p = pos();
    car->transform().setPosition(p + eng::Vec3(15, 0, 0));
    world.physics()->teleport(*car);
    seconds(1);
    switch (c.how) {
        case 0: world.findPath("/Canvas/FailWindow")->setActive(true); break;
        case 1: world.setTimeScale(0); break;
        case 2: break;
        case 3:
            tapR();
            seconds(0.2);
            break;
    }
    frames(1);
    eng::Vec3 before = pos();
    tapR();
    if (c.how == 3) {
        // The fade goes on as it was: the vehicle is put back once, when the first one said.
        seconds(0.1);
        EXPECT_TRUE(VehicleReset::fading()) << c.name;
        // Nor does the back key pause the level under the fade.
        world.input().setKey(eng::Key::Escape, true);
        frames(1);
        world.input().setKey(eng::Key::Escape, false);
        frames(1);
        EXPECT_FALSE(world.findPath("/Canvas/PauseWindow")->activeInHierarchy()) << "the back key paused under the fade";
        EXPECT_EQ(world.time().timeScale, 1.0f);
        seconds(0.3);
        EXPECT_FALSE(VehicleReset::fading()) << c.name;
        return;
    }
    EXPECT_FALSE(VehicleReset::fading()) << c.name;
    seconds(1);
    EXPECT_LT(glm::length(flat(pos() - before)), 0.5f) << c.name << ": moved";
}

std::string noResetName(const ::testing::TestParamInfo<NoResetCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Levels, NoReset,
                         ::testing::Values(NoResetCase{"UnderTheFailWindow", {"rally", 1, "Vehicle"}, 2, 0},
                                           NoResetCase{"Paused", {"rally", 1, "Vehicle"}, 2, 1},
                                           NoResetCase{"InTheRaceCountdown", {"race", 1, "Vehicle"}, 0.5, 2},
                                           NoResetCase{"DuringAFade", {"rally", 1, "Vehicle"}, 2, 3}),
                         noResetName);

// [SECTION] The pad's Reset button, as stored

struct PadCase {
    const char* name;
    Level level;
    const char* stored;  // "padbind.Reset" as stored; nullptr: none (the default, Back)
    const char* button;  // the pad button that now puts the vehicle back
    const char* old;     // one that no longer does (nullptr: none to try)
};

class PadReset : public ResetFixture, public ::testing::WithParamInterface<PadCase> {
protected:
    // Frames with the pad held so, through the input mapping as convoy-sim and the desktop read a pad.
    void padFrames(const eng::PadState& pad, int n) {
        for (int i = 0; i < n; ++i) {
            mapping.update(eng::HeldKeys{}, pad, static_cast<float>(kDt), world.input().controls(), world.input().inLevel());
            mapping.write(world.input());
            world.frame(kDt);
        }
    }
    void tapPad(const char* button) {
        eng::PadState pad;
        pad.connected = true;
        pad.*(eng::PadState::findButton(button)->member) = true;
        padFrames(pad, 2);
        pad.*(eng::PadState::findButton(button)->member) = false;
        padFrames(pad, 1);
    }
    eng::InputMapping mapping{false};
};

TEST_P(PadReset, TheStoredButtonPutsTheVehicleBackAndTheOldOneNoLonger) {
    const PadCase& c = GetParam();
    if (c.stored) world.prefs().setString("padbind.Reset", c.stored);
    state::Settings::applyControls(world);  // as a run starts
    ASSERT_NO_FATAL_FAILURE(load(c.level));
    eng::PadState plugged;
    plugged.connected = true;
    padFrames(plugged, 1);
    seconds(2);
    car->transform().setPosition(pos() + eng::Vec3(15, 0, 0));
    world.physics()->teleport(*car);
    seconds(1);
    eng::Vec3 off = pos();
    if (c.old) {
        tapPad(c.old);
        EXPECT_FALSE(VehicleReset::fading()) << c.name << ": the pad's " << c.old << " still resets";
        seconds(0.8);
        EXPECT_LT(glm::length(flat(pos() - off)), 0.5f) << c.name << ": moved";
    }
    float along = line->nearest(pos()).along;
    tapPad(c.button);
    EXPECT_TRUE(VehicleReset::fading()) << c.name << ": the pad's " << c.button;
    seconds(0.8);
    EXPECT_FALSE(VehicleReset::fading());
    EXPECT_LT(line->nearest(pos(), along - 40, along + 10).off, 0.3f) << c.name << ": not on the route";
}

std::string padName(const ::testing::TestParamInfo<PadCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Levels, PadReset,
                         ::testing::Values(PadCase{"BackByDefault", {"rally", 1, "Vehicle"}, nullptr, "back", "west"},
                                           PadCase{"West", {"rally", 1, "Vehicle"}, "west", "west", "back"},
                                           PadCase{"LeftShoulderOfTheTruck", {"campaign", 2, "truck", 1}, "leftshoulder",
                                                   "leftshoulder", "back"},
                                           // A stored value the game does not take: the default stays.
                                           PadCase{"StoredStartIsRefused", {"rally", 1, "Vehicle"}, "start", "back", nullptr}),
                         padName);

// [SECTION] Wheels below the ground

struct SunkCase {
    const char* name;
    float y;      // the body's height, far off the rally road
    float pitch;  // nose down, degrees
};

class SunkCar : public ResetFixture, public ::testing::WithParamInterface<SunkCase> {};

TEST_P(SunkCar, GetsItsWheelsBackOnTheGroundAndDrivesOn) {
    const SunkCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(load({"rally", 1, "Vehicle"}));
    reset->setEnabled(false);  // the wheels alone
    seconds(1);
    car->transform().setPositionAndRotation({90, c.y, 90}, eng::quatFromEuler({c.pitch, 0, 0}));
    world.physics()->teleport(*car);
    world.input().setAxis("Vertical", 1);
    seconds(3);
    EXPECT_GT(pos().y, 0.25f) << c.name << ": the body is in the ground";
    int grounded = 0;
    for (auto* w : car->getComponentsInChildren<eng::WheelCollider>()) grounded += w->isGrounded();
    EXPECT_EQ(grounded, 4) << c.name;
    EXPECT_GT(glm::length(flat(pos()) - eng::Vec3(90, 0, 90)), 10) << c.name << ": it does not drive";
}

std::string sunkName(const ::testing::TestParamInfo<SunkCase>& i) { return i.param.name; }

INSTANTIATE_TEST_SUITE_P(Rally, SunkCar,
                         ::testing::Values(SunkCase{"OnItsBody", -0.15f, 0}, SunkCase{"NoseUnder", 0.1f, 25},
                                           SunkCase{"DroppedIn", -0.3f, 0}),
                         sunkName);

}  // namespace
