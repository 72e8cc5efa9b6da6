/*
 * Compares each frame's gear interval with the one noted the frame before.
 */
#include "vehicle/GearChangeSound.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "vehicle/CarControleScript.h"
#include "vehicle/VehicleRules.h"

CONVOY_REGISTER(GearChangeSound) {
    c.field("clip", &GearChangeSound::clip);
    c.field("volume", &GearChangeSound::volume);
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
    // Noted even when the hold-off kept the clip silent, so a change 0.2 s after a clunk is not
    // played late.
    gear_ = gear;
}
