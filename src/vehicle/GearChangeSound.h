// GearChangeSound: the clunk of a gear change. Beside a car's CarControleScript, it plays its
// clip once at the car whenever the car's speed moves into another gear interval (the same
// intervals that pitch the engine, so the clunk comes as the engine's pitch drops back). The
// first frame only notes the gear; after a change, changes within kHoldOff unscaled seconds
// are noted without a sound, so a speed wavering at a threshold does not rattle.
#pragma once

#include <cstddef>
#include <optional>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class CarControleScript;

class GearChangeSound : public eng::Component {
    CONVOY_COMPONENT(GearChangeSound)
public:
    static constexpr double kHoldOff = 0.5;

    const eng::AudioClip* clip = nullptr;
    float volume = 1;

private:
    void onFrame() override;

    std::optional<std::size_t> gear_;
    double lastChange_ = -1e9;
};
