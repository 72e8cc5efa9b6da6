// The gear-change clunk: once per move into another gear interval, not on the first frame,
// not again while the speed wavers at a threshold.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "vehicle/CarControleScript.h"
#include "vehicle/GearChangeSound.h"

namespace {

class GearChange : public test::EngineTest {
protected:
    GearChange() {
        clip.path = "sounds/gear_change.wav";
        eng::GameObject& o = world.createObject("Truck");
        car = &o.addComponent<CarControleScript>();
        car->setEnabled(false);  // only its speed and gears are read here
        car->gearRatio = {15, 30, 50};
        auto& g = o.addComponent<GearChangeSound>();
        g.clip = &clip;
        g.volume = 0.5f;
    }
    // The speed of each frame in turn (1/60 s each); the clunks heard.
    int drive(std::initializer_list<float> speeds) {
        for (float s : speeds) {
            car->currentSpeed = s;
            frames(1);
        }
        int n = 0;
        for (auto& e : world.audio().recording()->events()) n += e.kind == "oneShot" && e.clip == clip.path && e.loudness == 0.5f;
        return n;
    }
    eng::AudioClip clip;
    CarControleScript* car = nullptr;
};

TEST_F(GearChange, ClunksOnceForEachGearTheSpeedMovesInto) {
    EXPECT_EQ(drive({20}), 0) << "the first frame only notes the gear";
    EXPECT_EQ(drive({22, 29}), 0);
    for (int i = 0; i < 40; ++i) drive({29});  // well past the hold-off
    EXPECT_EQ(drive({31}), 1);
    for (int i = 0; i < 40; ++i) drive({40});
    EXPECT_EQ(drive({60}), 2) << "above the last threshold is a gear too";
    for (int i = 0; i < 40; ++i) drive({60});
    EXPECT_EQ(drive({-5}), 3) << "down into the first gear";
}

TEST_F(GearChange, ASpeedWaveringAtAThresholdClunksOnce) {
    drive({14});
    EXPECT_EQ(drive({15, 14, 15, 14, 15, 14}), 1);
}

}  // namespace
