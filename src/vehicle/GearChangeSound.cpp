/*
 * Compares the car's gear with the one seen a frame earlier and plays a clip when they differ,
 * with a minimum gap in unscaled time.
 */
#include "vehicle/GearChangeSound.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/CarControleScript.h"
#include "vehicle/VehicleRules.h"

CONVOY_REGISTER(GearChangeSound) {
    c.summary("The clunk of a gear change: beside a car's CarControleScript, it plays its clip once at the car "
              "whenever the speed moves into another gear (the intervals of gearRatio), at most once per half "
              "second.");
    c.field("clip", &GearChangeSound::clip)
        .meaning("The gear-change sound.");
    c.field("volume", &GearChangeSound::volume)
        .meaning("Its loudness, 0 to 1.");
}

void GearChangeSound::onFrame() {
    auto* car = getComponent<CarControleScript>();
    if (!car) return;
    std::size_t gear = vehicle::gearIndex(car->gearRatio, car->currentSpeed);
    double now = world().time().unscaledTime;
    if (gear_ && *gear_ != gear && now - lastChange_ >= kHoldOff) {
        world().audio().playClipAtPoint(clip, transform().position(), volume);
        lastChange_ = now;
    }
    // Stored even when the gap suppressed the clip, so a missed change is not played late. On the
    // first frame gear_ is empty, and this only records the starting gear.
    gear_ = gear;
}
