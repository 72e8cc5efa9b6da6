// The two race packages on the real race car templates: the car controller holds its car
// while disabled and drives it with the input axes (or a driver program's input) once
// enabled, with its engine curve, gearbox and steering range; the path follower runs its car
// round the closed curve, slower in the bends, and leaves it standing while disabled.
#include <cmath>

#include "platform/input/Input.h"
#include "platform/sdk/physics/PathFollower.h"
#include "platform/sdk/physics/RaceCarController.h"
#include "vehicle/VehicleFixture.h"

namespace {

using namespace test::vehicle;

class RaceCar : public VehicleTest {
protected:
    void open() { load(Json::array({instance("race_car", "Car", 0.5f)})); }
    RaceCarController& controller() { return *world.findPath("/Car")->getComponent<RaceCarController>(); }
    eng::Vec3 position() { return world.findPath("/Car")->transform().position(); }
    eng::WheelCollider& wheel(const char* n) {
        return *world.findPath(std::string("/Car/") + n)->getComponent<eng::WheelCollider>();
    }
};

TEST_F(RaceCar, DisabledItHoldsTheCarAndIgnoresTheInput) {
    open();
    controller().setEnabled(false);
    world.input().setAxis("Vertical", 1);
    seconds(2);
    for (const char* w : {"WheelFL", "WheelFR", "WheelRL", "WheelRR"}) {
        EXPECT_FLOAT_EQ(wheel(w).motorTorque, 0) << w;
        EXPECT_FLOAT_EQ(wheel(w).brakeTorque, controller().holdBrakeTorque) << w;
    }
    EXPECT_LT(std::fabs(position().z), 0.05f);
}

TEST_F(RaceCar, EnabledItDrivesForwardAndSteersWithTheAxes) {
    open();
    seconds(0.5);
    world.input().setAxis("Vertical", 1);
    seconds(4);
    EXPECT_GT(position().z, 10.0f);
    EXPECT_GT(controller().speedKmh(), 20.0f);
    EXPECT_GE(controller().gear(), 2) << "it shifted up";
    world.input().setAxis("Horizontal", 1);
    seconds(2);
    EXPECT_GT(position().x, 1.0f) << "a right turn";
    EXPECT_GT(wheel("WheelFL").steerAngle, 0.0f);
    EXPECT_LE(wheel("WheelFL").steerAngle, controller().lowSpeedSteer);
}

TEST_F(RaceCar, ADriverProgramTakesThePlaceOfTheAxes) {
    open();
    world.input().setAxis("Vertical", 1);
    controller().setDriverInput(-1, 0, true);  // brake and hand brake: it stays put
    seconds(2);
    EXPECT_LT(position().z, 1.0f);
    controller().clearDriverInput();
    seconds(2);
    EXPECT_GT(position().z, 2.0f);
}

TEST(RaceCarControllerRules, TorqueGearsAndSteering) {
    RaceCarController c;
    EXPECT_NEAR(c.torqueAt(c.idleRpm), 0.35f * c.maxEngineTorque, 1e-3);
    EXPECT_NEAR(c.torqueAt(c.peakTorqueRpm), c.maxEngineTorque, 1e-3);
    EXPECT_LT(c.torqueAt(c.maxRpm), c.maxEngineTorque);
    struct Shift {
        int gear;
        float rpm;
        int after;
    };
    for (Shift s : {Shift{1, 6500, 2}, Shift{5, 6500, 5}, Shift{3, 2000, 2}, Shift{1, 2000, 1}, Shift{2, 4000, 2}})
        EXPECT_EQ(c.shiftedGear(s.gear, s.rpm), s.after) << s.gear << " at " << s.rpm;
    EXPECT_FLOAT_EQ(c.steerRange(0), c.lowSpeedSteer);
    EXPECT_FLOAT_EQ(c.steerRange(c.steerEaseSpeed * 2), c.highSpeedSteer);
    EXPECT_FLOAT_EQ(c.steerRange(c.steerEaseSpeed / 2), (c.lowSpeedSteer + c.highSpeedSteer) / 2);
}

class Follower : public VehicleTest {
protected:
    // A 60 m square path and an opponent car on it.
    void open() {
        Json path = {{"name", "Path"}, {"children", Json::array()}};
        int i = 0;
        for (auto p : {Json{0, 0, 0}, Json{0, 0, 60}, Json{60, 0, 60}, Json{60, 0, 0}})
            path["children"].push_back({{"name", "P" + std::to_string(++i)}, {"position", p}});
        Json car = instance("race_opponent", "Car", 0);
        car["overrides"] = {{".", {{"components", {{"PathFollower", {{"fields", {{"pathGroup", "/Path"}, {"maxSpeed", 20}, {"cornerSpeed", 8}}}}}}}}}};
        load(Json::array({path, car}));
    }
    PathFollower& follower() { return *world.findPath("/Car")->getComponent<PathFollower>(); }
    eng::Vec3 position() { return world.findPath("/Car")->transform().position(); }
};

TEST_F(Follower, RunsTheClosedCurveSlowerInTheBends) {
    open();
    seconds(0.1);
    PathFollower& f = follower();
    // A smooth curve through every corner, between the square and the circle through them.
    EXPECT_GT(f.length(), 240.0f);
    EXPECT_LT(f.length(), 2 * 3.14159f * 42.43f);
    for (eng::Vec3 corner : {eng::Vec3(0, 0, 60), eng::Vec3(60, 0, 60), eng::Vec3(60, 0, 0)})
        EXPECT_LT(glm::length(f.pointAt(f.nearestDistance(corner)) - corner), 0.2f);
    // Half way along the first side the bend ahead is far; just before a corner it is near.
    float straight = f.targetSpeedAt(f.nearestDistance({0, 0, 10}));
    float corner = f.targetSpeedAt(f.nearestDistance({0, 0, 55}));
    EXPECT_GT(straight, corner);
    EXPECT_GE(corner, 8.0f);
    seconds(20);
    EXPECT_GT(f.travelled(), 150.0f);
    EXPECT_LE(f.speed(), 20.0f);
    EXPECT_NEAR(position().y, 0.0f, 0.05f) << "on the ground";
    eng::Vec3 p = position();
    EXPECT_LT(std::fabs(f.nearestDistance(p) - f.distance()), 1.0f) << "on its curve";
}

TEST_F(Follower, StandsWhileDisabled) {
    open();
    seconds(0.1);
    follower().setEnabled(false);
    eng::Vec3 p = position();
    seconds(2);
    EXPECT_EQ(position(), p);
    follower().setEnabled(true);
    seconds(1);
    EXPECT_GT(glm::length(position() - p), 1.0f);
}

}  // namespace
