// CampaignFinale: on the level-complete window. When the window comes up after the last
// campaign level (Play_Level.levelNo 15), it shows the finale message and the replay button
// in place of the Next button, which would lead past the last level; after any other level it
// leaves the window as it is.
#pragma once

#include "platform/core/Component.h"

class CampaignFinale : public eng::Component {
    CONVOY_COMPONENT(CampaignFinale)
public:
    eng::Ref<eng::GameObject> nextButton;
    eng::Ref<eng::GameObject> replayButton;
    eng::Ref<eng::GameObject> finaleMessage;

    static constexpr int kLastLevel = 15;

private:
    void onEnabled() override;
};
