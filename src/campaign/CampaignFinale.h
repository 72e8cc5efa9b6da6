// CampaignFinale: on the level-complete window. When the window comes up after the last
// campaign level (Play_Level.levelNo 15), it shows the finale message and the replay button
// in place of the Next button, which would lead past the last level; after any other level it
// leaves the window as it is. The replay button's `playAgain` starts the campaign over at
// level 1 through the mission controller's restart.
#pragma once

#include "campaign/Play_Level.h"
#include "platform/core/Component.h"

class CampaignFinale : public eng::Component {
    CONVOY_COMPONENT(CampaignFinale)
public:
    eng::Ref<eng::GameObject> nextButton;
    eng::Ref<eng::GameObject> replayButton;
    eng::Ref<eng::GameObject> finaleMessage;
    eng::Ref<Play_Level> mission;

    // Level 1 again: requests it and restarts the scene.
    void playAgain();

    static constexpr int kLastLevel = 15;

private:
    void onEnabled() override;
};
