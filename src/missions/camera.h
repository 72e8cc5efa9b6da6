// camera: forces a camera choice. Every frame it deactivates cam1 and activates cam2, so
// cam2 wins over whatever else switches cameras while this component is enabled.
#pragma once

#include "platform/core/Component.h"

class camera : public eng::Component {
    CONVOY_COMPONENT(camera)
public:
    eng::Ref<eng::GameObject> cam1, cam2;

private:
    void onFrame() override;
};
