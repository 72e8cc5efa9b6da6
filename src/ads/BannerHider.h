// BannerHider: hides the ad banner for as long as its scene is played (the campaign level,
// whose speedometer, Brake button and nitro labels sit where a banner would). The next main
// menu shows the banner again when it starts.
#pragma once

#include "platform/core/Component.h"

class BannerHider : public eng::Component {
    CONVOY_COMPONENT(BannerHider)
private:
    void onStart() override;
};
