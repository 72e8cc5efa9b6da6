/*
 * Asks the ad manager once, at scene start, to hide the banner; without a manager or banner
 * nothing happens.
 */
#include "ads/BannerHider.h"

#include "ads/AdManager.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(BannerHider) {
    c.summary("Hides the ad banner when its scene starts, for as long as the scene is played (a level whose buttons "
              "sit where the banner would); the next main menu shows it again.");
}

void BannerHider::onStart() {
    if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
}
