// Loading_Screen: paints its picture over the whole screen in every GUI pass, nothing else.
#pragma once

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class Loading_Screen : public eng::Component {
    CONVOY_COMPONENT(Loading_Screen)
public:
    const eng::Texture* Background = nullptr;

private:
    void onGui() override;
};
