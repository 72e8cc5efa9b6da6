// ParkingScrpt: the parking challenge. Guide cubes lead the vehicle to the parking spot, one
// visible at a time: touching a "GloCube" trigger hides the current cube and shows the next.
// The fill bar rises by 0.2 × time scale per frame while the vehicle's last trigger contact was
// the parking spot ("Finish") and sinks by as much otherwise.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

namespace eng {
class Slider;
}

class ParkingScrpt : public eng::Component, public state::TargetSource {
    CONVOY_COMPONENT(ParkingScrpt)
public:
    // The HUD's current target (state/LevelTarget.h).
    bool currentTarget(state::LevelTarget& out) const override;
    eng::Ref<eng::Slider> mySlider;  // the fill bar; its own range bounds the value
    bool SliderInc = false;          // true: the bar rises; false: it sinks
    std::vector<eng::Ref<eng::GameObject>> GloCube;  // the guide cubes in driving order

    // Read-only views of the private counters (traces, tests).
    int cubeCount() const { return length; }
    int hidingPassEnd() const { return DisableCubes; }
    int visibleCube() const { return EnableCubes; }

private:
    void onStart() override;
    void onFrame() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;

    int length = 0;        // number of guide cubes, taken on start
    int DisableCubes = 0;  // loop position of the start-up hiding pass
    int EnableCubes = 0;   // index of the guide cube that is visible now
};
