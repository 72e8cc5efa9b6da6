/*
 * Chooses the window's buttons by the current level number and starts a replay from level 1.
 */
#include "campaign/CampaignFinale.h"

#include "campaign/Level_Selection.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(CampaignFinale) {
    c.field("nextButton", &CampaignFinale::nextButton);
    c.field("replayButton", &CampaignFinale::replayButton);
    c.field("finaleMessage", &CampaignFinale::finaleMessage);
    c.field("mission", &CampaignFinale::mission);
    c.op("playAgain", &CampaignFinale::playAgain);
}

void CampaignFinale::onEnabled() {
    bool last = Play_Level::levelNo == kLastLevel;
    // Both states are written each time: level 14 shows Next and hides the other two, level 15 the
    // reverse.
    if (nextButton) nextButton->setActive(!last);
    if (replayButton) replayButton->setActive(last);
    if (finaleMessage) finaleMessage->setActive(last);
}

void CampaignFinale::playAgain() {
    // The request is made before the restart, and still stands when no mission is set.
    Level_Selection::requestLevel(1);
    if (mission) mission->restart();
}
