// Nitro (swipe test, reserve bounds), the "Brake" key of TochScript and the rear-light table,
// on the real truck in the frame loop.
#include "platform/input/Input.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/CarControleNitro.h"
#include "vehicle/VehicleFixture.h"

namespace test::vehicle {
namespace {

// Places one real truck in a fresh world for each test and keeps pointers to its car and nitro
// scripts, which the world owns. The tests set input or script fields, run single-step frames and
// read the result back from those scripts.
class TruckControls : public VehicleTest {
protected:
    void SetUp() override {
        load(Json::array({instance("army_truck", "ArmyTruck")}));
        truck = world.find("ArmyTruck");
        car = truck->getComponent<CarControleScript>();
        nitro = truck->getComponent<CarControleNitro>();
        // The first frame runs before the fields below are set, so nothing the scripts do in it
        // can replace the test's values.
        steps(1);
        // Each touch below begins and ends at the same point, so its end position is the whole
        // swipe, measured from this origin.
        nitro->initTouchPos = {0, 0};
        nitro->maxTorque = 20;
        nitro->maxNitroAccelaration = 50;
    }
    eng::GameObject* truck = nullptr;
    CarControleScript* car = nullptr;
    CarControleNitro* nitro = nullptr;
};

TEST_F(TruckControls, ASwipeUpwardsBoostsOneFrame) {
    // A boost needs a swipe that is more upward than sideways and rises by more than 20: 20 fails,
    // 21 passes, and 100 downwards fails.
    const struct {
        eng::Vec2 end;
        bool boosts;
    } cases[] = {{{10, 100}, true}, {{100, 10}, false}, {{0, 20}, false}, {{0, 21}, true}, {{0, 0}, false}, {{0, -100}, false}};
    for (const auto& c : cases) {
        nitro->nitroVolume = 50;  // refills by 1 in the frame the touch begins
        world.input().setTouch(0, eng::TouchPhase::Began, c.end);
        steps(1);
        EXPECT_FLOAT_EQ(car->maxTorque, 20) << "a touch that has not ended asks for nothing";
        world.input().setTouch(0, eng::TouchPhase::Ended, c.end);
        steps(1);  // the frame in which the touch ends boosts
        EXPECT_FLOAT_EQ(car->maxTorque, c.boosts ? 50 : 20) << c.end.x << ", " << c.end.y;
        // The reserve stands at 51 after the first frame; a boost spends one, giving 50, while an
        // idle frame adds another, giving 52.
        EXPECT_FLOAT_EQ(nitro->nitroVolume, c.boosts ? 50 : 52) << c.end.x << ", " << c.end.y;
        steps(1);
        EXPECT_FLOAT_EQ(car->maxTorque, 20) << "one frame only";
    }
}

TEST_F(TruckControls, ReserveEndsTheBoostAtZeroAndIsCappedAtItsMaximum) {
    world.input().setKey(eng::Key::Z, true);
    world.input().setTouch(0, eng::TouchPhase::Stationary, {500, 500});  // Z boosts only with a finger down
    steps(1);
    // Set after Z and the finger are already down, so the next frame spends the last unit and must
    // end at 20, not 50.
    nitro->nitroVolume = 1;
    steps(1);
    EXPECT_FLOAT_EQ(nitro->nitroVolume, 0);
    EXPECT_FLOAT_EQ(nitro->torque(), 20) << "the same frame falls back to the normal torque";
    world.input().setKey(eng::Key::Z, false);
    steps(1);
    // With Z up the next frame refills, and without the cap it would reach 101.
    nitro->nitroVolume = 100;
    steps(1);
    EXPECT_FLOAT_EQ(nitro->nitroVolume, 100);
}

TEST_F(TruckControls, TheYKeySetsTheHandBrakeUntilTheNextPoll) {
    world.input().setKey(eng::Key::Y, true);
    steps(1);
    EXPECT_TRUE(car->braked);
    world.input().setKey(eng::Key::Y, false);
    steps(1);
    EXPECT_FALSE(car->braked) << "the Jump poll clears it";
}

// A key tapped between two frames (down and up before one frame) brakes in that frame: Y
// through TochScript's poll, Space through the hand brake's "Jump".
TEST_F(TruckControls, ATappedBrakeKeyBrakesForItsFrame) {
    for (eng::Key k : {eng::Key::Y, eng::Key::Space}) {
        world.input().setKey(k, true);
        world.input().setKey(k, false);
        steps(1);
        EXPECT_TRUE(car->braked) << eng::keyName(k);
        // The tap must not carry over; this also leaves the flag clear, so Space is tested without
        // help from Y.
        steps(1);
        EXPECT_FALSE(car->braked) << eng::keyName(k) << ", the frame after";
    }
}

TEST_F(TruckControls, RearLightTable) {
    auto light = [&] { return car->backLightObject->getComponent<eng::MeshRenderer>()->materials.at(0); };
    // Speed and input of opposite signs mean braking, both negative means reversing, and standing
    // still or driving forwards leaves the idle light.
    const struct {
        float speed, vertical;
        bool braked;
        const eng::Material* expected;
    } cases[] = {
        {10, -1, false, car->brakeLightMaterial},  {-10, 1, false, car->brakeLightMaterial},
        {-10, -1, false, car->reverseLightMaterial}, {0, 0, false, car->idleLightMaterial},
        {10, 1, false, car->idleLightMaterial},
    };
    for (const auto& c : cases) {
        world.input().setAxis("Vertical", c.vertical);
        steps(1);
        // Written after the frame and just before the direct call, so the frame's own polls and
        // speed update cannot overwrite them.
        car->currentSpeed = c.speed;
        car->braked = c.braked;
        car->BackLight();
        EXPECT_EQ(light(), c.expected) << c.speed << " " << c.vertical;
    }
    // The last row left vertical at 1, which at speed 10 would select the idle light, so a
    // surviving reverse material proves the call changed nothing.
    car->setBackLight(car->reverseLightMaterial);
    car->braked = true;
    car->currentSpeed = 10;
    car->BackLight();
    EXPECT_EQ(light(), car->reverseLightMaterial) << "the hand brake leaves the light alone";
}

}  // namespace
}  // namespace test::vehicle
