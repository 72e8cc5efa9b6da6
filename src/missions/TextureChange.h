// TextureChange: a marker that lights up for good when the player's vehicle (tag "Player")
// touches it: its renderer is switched on and given the material Cubemat.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace eng {
class MeshRenderer;
}

class TextureChange : public eng::Component {
    CONVOY_COMPONENT(TextureChange)
public:
    const eng::Material* Cubemat = nullptr;  // the look after contact

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;

    eng::Ref<eng::MeshRenderer> rend;  // the own object's renderer, taken on start
};
