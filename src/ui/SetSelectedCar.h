// SetSelectedCar: paints a vehicle from a palette on start. Every body part takes the palette
// entry stored under "selectedBody" (read with 0) and every wheel the entry under
// "selectedWheel" (read with 4). An index outside the palette selects nothing: that part
// keeps the scene's material. The paint shop repaints its display models through paint().
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Assets.h"

class SetSelectedCar : public eng::Component {
    CONVOY_COMPONENT(SetSelectedCar)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;

    std::vector<const eng::Material*> colors;  // the palette
    std::vector<ObjectRef> body;               // body parts, each with a renderer
    std::vector<ObjectRef> wheel;              // wheels, each with a renderer

    // Gives the body parts palette entry `bodyIndex` and the wheels entry `wheelIndex`; an
    // index outside the palette leaves those parts as they are.
    void paint(int bodyIndex, int wheelIndex);

private:
    void onStart() override;
};
