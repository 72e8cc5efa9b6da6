#include "campaign/CampaignFinale.h"

#include "campaign/Play_Level.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(CampaignFinale) {
    c.field("nextButton", &CampaignFinale::nextButton);
    c.field("replayButton", &CampaignFinale::replayButton);
    c.field("finaleMessage", &CampaignFinale::finaleMessage);
}

void CampaignFinale::onEnabled() {
    bool last = Play_Level::levelNo == kLastLevel;
    if (nextButton) nextButton->setActive(!last);
    if (replayButton) replayButton->setActive(last);
    if (finaleMessage) finaleMessage->setActive(last);
}
