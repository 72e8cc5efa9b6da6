// BannerSize: the AdMob banner size; each value stands for the AdMob standard size of the
// same name.
#pragma once

#include <cstdint>

enum class BannerSize : std::int32_t {
    Banner = 0,
    MediumRectangle = 1,
    IABBanner = 2,
    Leaderboard = 3,
    SmartBanner = 4,
};
