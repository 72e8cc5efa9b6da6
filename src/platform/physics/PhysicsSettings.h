// PhysicsSettings: a scene's gravity and the layer pairs whose colliders never meet
// (contacts, triggers and wheels alike). Applied when the component is enabled.
//
//   {"type": "PhysicsSettings", "fields": {"gravity": [0, -9.81, 0],
//                                          "ignoreLayerPairs": [[8, 9], [10, 10]]}}
#pragma once

#include <array>
#include <vector>

#include "platform/core/Component.h"

namespace eng {

class PhysicsSettings : public Component {
    CONVOY_COMPONENT(PhysicsSettings)
public:
    Vec3 gravity{0, -9.81f, 0};
    std::vector<std::array<int, 2>> ignoreLayerPairs;

    // Applies the settings to the world (again, after changing them at run time).
    void apply();

private:
    void onEnabled() override { apply(); }
};

}  // namespace eng
