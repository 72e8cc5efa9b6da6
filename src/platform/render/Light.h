// Light: the scene's directional light. It shines along its object's forward (+z) with a
// colour and intensity; its ambient colour lights every surface from all sides. The first
// enabled light on a live object (scene order) is used; without one, surfaces get a grey
// ambient only.
#pragma once

#include "platform/core/Component.h"

namespace eng {

enum class LightType { Directional };

class Light : public Component {
    CONVOY_COMPONENT(Light)
public:
    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1;
    Color ambientColor{0.35f, 0.37f, 0.42f, 1};

    Vec3 direction() const { return transform().forward(); }
    static Light* main(World& world);
};

}  // namespace eng
