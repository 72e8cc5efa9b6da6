/*
 * Registers the names of the BannerSize values with the enum's numbers.
 */
#include "ads/BannerSize.h"

#include "platform/core/Fields.h"

CONVOY_REGISTER_ENUM(BannerSize,
                     {{"Banner", 0}, {"MediumRectangle", 1}, {"IABBanner", 2}, {"Leaderboard", 3}, {"SmartBanner", 4}});
