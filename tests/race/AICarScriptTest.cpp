// The computer-driven car on a loaded scene: the path it builds from its group and the order
// it visits it in, steering and body yaw for waypoints ahead, to the side and behind, the
// reach distance, the top-speed cut, brake sectors (held above the sector's speed, marked
// below it, untouched when not tagged "AI") and the engine sound's "SoundOn" switch.
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/core/PrefStore.h"
#include "race/AICarDetector.h"
#include "race/AICarScript.h"
#include "support/EngineFixture.h"
#include "../campaign/CampaignScenes.h"

namespace {

namespace cs = test::campaign;
using cs::Json;

Json wheel(const std::string& name, Json pos) { return cs::object(name, pos, Json::array({cs::component("WheelCollider")})); }

// A floating car "Car" at the origin facing +z with four wheels and the engine's audio source,
// and a path group "Path" at (0, 0, 300) with three waypoints.
Json carScene(Json carFields = Json::object(), const std::string& carTag = "AI", Json extra = Json::array()) {
    Json fields = {{"pathGroup", "/Path"}, {"wheelFL", "/Car/FL"}, {"wheelFR", "/Car/FR"},
                   {"wheelRL", "/Car/RL"}, {"wheelRR", "/Car/RR"}, {"gearRatio", {40, 80, 120}}};
    for (auto& [k, v] : carFields.items()) fields[k] = v;
    Json car = cs::tagged(cs::object("Car", {0, 1, 0},
                                     Json::array({cs::floatingBody(), cs::solid({1, 1, 2}),
                                                  cs::component("AudioSource", {{"clip", "sounds/click.wav"}, {"loop", true}}),
                                                  cs::component("AICarScript", fields), cs::component("AICarDetector")}),
                                     Json::array({wheel("FL", {-1, 0, 1}), wheel("FR", {1, 0, 1}), wheel("RL", {-1, 0, -1}),
                                                  wheel("RR", {1, 0, -1})})),
                          carTag);
    Json path = cs::object("Path", {0, 1, 300}, Json::array(),
                           Json::array({cs::object("W1", {0, 1, 100}), cs::object("W2", {100, 1, 100}),
                                        cs::object("W3", {100, 1, 0})}));
    Json objects = Json::array({path, car});
    for (auto& o : extra) objects.push_back(o);
    return objects;
}

class AICar : public test::EngineTest {
protected:
    AICar() { cs::copyAsset(assets.path(), "sounds/click.wav"); }
    void open(Json objects) {
        loadText(cs::scene(objects));
        frames(1, 0.02);
    }
    AICarScript& car() { return *world.findPath("/Car")->getComponent<AICarScript>(); }
    eng::Transform& carT() { return world.findPath("/Car")->transform(); }
    eng::WheelCollider& wheelOf(const char* n) { return *world.findPath(std::string("/Car/") + n)->getComponent<eng::WheelCollider>(); }
};

TEST_F(AICar, PathIsTheGroupThenItsWaypointsAndLoopsFromTheFirstWaypoint) {
    open(carScene());
    AICarScript& c = car();
    ASSERT_EQ(c.path.size(), 4u);
    EXPECT_EQ(&c.path[0]->gameObject(), world.findPath("/Path"));
    EXPECT_EQ(&c.path[3]->gameObject(), world.findPath("/Path/W3"));
    std::vector<int> visited;
    for (int i = 0; i < 7; ++i) {
        visited.push_back(c.currentPathObj);
        carT().setPosition(c.path[static_cast<std::size_t>(c.currentPathObj)]->position());  // reached
        c.GetSteer();
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 1, 2, 3}));
}

TEST_F(AICar, AnIndexPastThePathHeadsForTheFirstWaypoint) {
    open(carScene());
    car().currentPathObj = 9;
    car().GetSteer();
    EXPECT_EQ(car().currentPathObj, 1);
}

TEST_F(AICar, InactiveWaypointsAreLeftOut) {
    Json objects = carScene();
    objects[0]["children"][1]["active"] = false;
    open(objects);
    EXPECT_EQ(car().path.size(), 3u);
}

struct SteerCase {
    const char* name;
    float x, z;       // the waypoint relative to the car
    float steer;      // front steer angle
    float bearing;    // yaw rate in degrees per second
};

class AICarSteer : public AICar, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(AICarSteer, SteersAndYawsTowardsTheWaypoint) {
    const SteerCase& k = GetParam();
    Json objects = carScene();
    objects[0]["position"] = {k.x, 1, k.z};  // the group is the first target
    open(objects);
    AICarScript& c = car();
    ASSERT_EQ(c.currentPathObj, 0);
    c.GetSteer();
    EXPECT_NEAR(wheelOf("FL").steerAngle, k.steer, 1e-4) << k.name;
    EXPECT_NEAR(wheelOf("FR").steerAngle, k.steer, 1e-4) << k.name;
    EXPECT_EQ(c.currentPathObj, 0) << "far away: not reached";
    float before = carT().eulerAngles().y;
    c.turnBody(0.1f);
    float turned = std::remainder(carT().eulerAngles().y - before, 360.0f);
    EXPECT_NEAR(std::fabs(turned), std::fabs(k.bearing) * 0.1f, 1e-2) << k.name;
    if (k.bearing > 0 && k.bearing < 180) {
        EXPECT_GT(turned, 0) << "a waypoint to the right turns the car right";
    }
}

INSTANTIATE_TEST_SUITE_P(Waypoints, AICarSteer,
                         ::testing::Values(SteerCase{"ahead", 0, 50, 0, 0}, SteerCase{"right", 50, 0, 15, 90},
                                           SteerCase{"behind", 0, -50, 0, 180}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AICar, ExactlyTheReachDistanceCountsAsReached) {
    Json objects = carScene();
    objects[0]["position"] = {0, 1, 20};
    open(objects);
    for (float d : {20.01f, 20.0f}) {
        car().currentPathObj = 0;
        carT().setPosition({0, 1, 20 - d});
        car().GetSteer();
        EXPECT_EQ(car().currentPathObj, d <= 20 ? 1 : 0) << d;
    }
}

TEST_F(AICar, DrivesUpToTopSpeedAndBrakesAboveIt) {
    // The car stands (speed 0), so a top speed of 0 is "at top speed" and -1 "above it".
    struct Case {
        float topSpeed;
        float motor, brake;
    };
    open(carScene({{"maxTorque", 50}, {"decellarationSpeed", 10}}));
    for (Case k : {Case{0, 50, 0}, Case{-1, 0, 10}}) {
        car().topSpeed = k.topSpeed;
        car().Move();
        EXPECT_EQ(car().currentSpeed, 0);
        for (const char* w : {"RL", "RR"}) {
            EXPECT_FLOAT_EQ(wheelOf(w).motorTorque, k.motor) << k.topSpeed << " " << w;
            EXPECT_FLOAT_EQ(wheelOf(w).brakeTorque, k.brake) << k.topSpeed << " " << w;
        }
    }
}

// A sector at the car's position; the car stands in it with a speed set by hand (it does not
// drive, so nothing recomputes the speed).
class AICarSector : public AICar {
protected:
    void openWithSector(const std::string& tag) {
        Json sector = cs::object("Sector", {0, 1, 0},
                                 Json::array({cs::trigger({6, 4, 6}),
                                              cs::component("AIBrakeSector", {{"maxBreakTorque", 500}, {"minCarSpeed", 40}})}));
        open(carScene({{"currentSpeed", 60}}, tag, Json::array({sector})));
    }
};

TEST_F(AICarSector, HoldsAFastCarAndMarksItUntilItLeaves) {
    openWithSector("AI");
    frames(3, 0.02);
    AICarScript& c = car();
    EXPECT_TRUE(c.inSector);
    EXPECT_TRUE(c.isBreaking);
    // The frame's brake lights put decellarationSpeed over the sector's torque.
    EXPECT_FLOAT_EQ(wheelOf("RL").brakeTorque, 10);
    EXPECT_FLOAT_EQ(wheelOf("RL").motorTorque, 0);
    c.Move();  // held by the sector: the torques stay
    EXPECT_FLOAT_EQ(wheelOf("RR").motorTorque, 0);

    c.currentSpeed = 30;
    frames(2, 0.02);
    EXPECT_FALSE(c.inSector);
    EXPECT_TRUE(c.isBreaking) << "slowed below minCarSpeed but still inside";

    carT().setPosition({0, 1, 50});
    frames(2, 0.02);
    EXPECT_FALSE(c.inSector);
    EXPECT_FALSE(c.isBreaking);
    EXPECT_FLOAT_EQ(wheelOf("RL").brakeTorque, 0);
}

TEST_F(AICarSector, LeavesACarNotTaggedAIAlone) {
    openWithSector("Player");
    frames(3, 0.02);
    EXPECT_FALSE(car().inSector);
    EXPECT_FALSE(car().isBreaking);
    EXPECT_FLOAT_EQ(wheelOf("RL").brakeTorque, 0);
}

class AICarSound : public AICar, public ::testing::WithParamInterface<const char*> {};

TEST_P(AICarSound, EnginePlaysOnlyWithSoundOnTrue) {
    std::string value = GetParam();
    if (value != "missing") world.prefs().setString("SoundOn", value);
    open(carScene());
    frames(5, 0.02);
    auto* source = world.findPath("/Car")->getComponent<eng::AudioSource>();
    EXPECT_EQ(source->isPlaying(), value == "True") << "SoundOn = " << value;
}

INSTANTIATE_TEST_SUITE_P(SoundOn, AICarSound, ::testing::Values("missing", "False", "True"));

TEST_F(AICar, DetectorClearsLeftWhileRightIsSet) {
    open(carScene());
    auto& d = *world.findPath("/Car")->getComponent<AICarDetector>();
    d.thisLeft = true;
    frames(1, 0.02);
    EXPECT_TRUE(d.thisLeft);
    d.thisRight = true;
    frames(1, 0.02);
    EXPECT_FALSE(d.thisLeft);
}

}  // namespace
