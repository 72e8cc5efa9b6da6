/*
 * Sets the level-complete window to its normal or its final form from the static
 * Play_Level::levelNo, each time this component is enabled. The replay path joins two other
 * classes: Level_Selection's request flags name the level, and the mission's restart is called
 * after them.
 */
#include "campaign/CampaignFinale.h"

#include "campaign/Level_Selection.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(CampaignFinale) {
    c.summary("On the level-complete window: after the last campaign level it shows the finale message and the "
              "replay button in place of the Next button; after any other level it leaves the window as it is. "
              "playAgain starts the campaign over at level 1.");
    c.field("nextButton", &CampaignFinale::nextButton)
        .meaning("The Next button, hidden after the last level.");
    c.field("replayButton", &CampaignFinale::replayButton)
        .meaning("The replay button, shown after the last level.");
    c.field("finaleMessage", &CampaignFinale::finaleMessage)
        .meaning("The finale message, shown after the last level.");
    c.field("mission", &CampaignFinale::mission)
        .meaning("The campaign's Play_Level, whose level number it reads and whose restart it calls.");
    c.op("playAgain", &CampaignFinale::playAgain);
}

void CampaignFinale::onEnabled() {
    // Level 14 gives false, so Next is switched on and the other two off; level 15 reverses all
    // three.
    bool last = Play_Level::levelNo == kLastLevel;
    if (nextButton) nextButton->setActive(!last);
    if (replayButton) replayButton->setActive(last);
    if (finaleMessage) finaleMessage->setActive(last);
}

void CampaignFinale::playAgain() {
    // The request goes first, so level 1's flag is already set when the restart runs.
    Level_Selection::requestLevel(1);
    if (mission) mission->restart();
}
