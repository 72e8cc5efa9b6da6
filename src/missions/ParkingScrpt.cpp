#include "missions/ParkingScrpt.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Slider.h"

CONVOY_REGISTER(ParkingScrpt) {
    c.summary("The parking challenge: guide cubes lead the vehicle to the spot, one visible at a time (touching a "
              "\"GloCube\" trigger shows the next); the fill bar rises while the vehicle stands in the spot "
              "(\"Finish\") and sinks otherwise.");
    c.field("mySlider", &ParkingScrpt::mySlider)
        .meaning("The fill bar; its own range bounds the value.");
    c.field("SliderInc", &ParkingScrpt::SliderInc)
        .meaning("Whether the bar rises now (the vehicle is in the spot).");
    c.field("GloCube", &ParkingScrpt::GloCube)
        .meaning("The guide cubes in driving order.");
    c.field("length", &ParkingScrpt::length)
        .meaning("How many guide cubes there are (counted at start).");
    c.field("DisableCubes", &ParkingScrpt::DisableCubes)
        .meaning("Where the start's hiding of the cubes has got to.");
    c.field("EnableCubes", &ParkingScrpt::EnableCubes)
        .meaning("Index of the guide cube shown now.");
}

void ParkingScrpt::onStart() {
    mySlider->setValue(mySlider->minValue);
    SliderInc = false;
    length = static_cast<int>(GloCube.size());
    // The first cube keeps the state the scene gives it.
    for (DisableCubes = 1; DisableCubes < length; ++DisableCubes) GloCube[DisableCubes]->setActive(false);
}

void ParkingScrpt::onFrame() {
    // A fixed step per frame, scaled by the time scale, not by the frame time.
    float step = 0.2f * world().time().timeScale;
    mySlider->setValue(mySlider->value() + (SliderInc ? step : -step));
}

void ParkingScrpt::onTriggerEnter(const eng::ContactInfo& info) {
    if (missions::otherTagged(info, "GloCube")) {
        // The cube counted by EnableCubes is taken to be the one touched.
        int count = static_cast<int>(GloCube.size());
        if (EnableCubes >= 0 && EnableCubes < count) GloCube[EnableCubes]->setActive(false);
        if (EnableCubes + 1 >= 0 && EnableCubes + 1 < count) GloCube[EnableCubes + 1]->setActive(true);
        ++EnableCubes;
    }
    SliderInc = missions::otherTagged(info, "Finish");
}

// The guide cube shown now; past the last one the goal flag once a full bar shows it, else the bay.
bool ParkingScrpt::currentTarget(state::LevelTarget& out) const {
    if (EnableCubes >= 0 && EnableCubes < static_cast<int>(GloCube.size()))
        if (const eng::GameObject* cube = GloCube[static_cast<std::size_t>(EnableCubes)].get(); cube && cube->isLive()) {
            out.position = cube->transform().position();
            out.kind = "guide cube";
            return true;
        }
    return state::taggedTarget(world(), "hmmm", "goal", out) ||
           state::taggedTarget(world(), "Finish", "parking bay", out);
}
