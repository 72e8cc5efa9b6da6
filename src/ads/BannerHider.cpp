/*
 * Hides the banner once at start, if there is an AdManager.
 */
#include "ads/BannerHider.h"

#include "ads/AdManager.h"
#include "platform/core/Registry.h"

CONVOY_REGISTER(BannerHider) {}

void BannerHider::onStart() {
    if (AdManager* ads = AdManager::Instance()) ads->HideBanner();
}
