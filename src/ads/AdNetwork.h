// AdNetwork: what one entry of an ad sequence shows.
#pragma once

#include <cstdint>
#include <string>

enum class AdNetwork : std::int32_t {
    EMPTY = -1,
    ADMOBINTERSTITIAL = 0,
    CHARTBOOST = 1,
    ORVELADS = 2,
    FACEBOOKINTERSTITIAL = 3,
    ORVELADSREWARDEDVIDEO = 4,
    CHARTBOOSTREWARDEDVIDEO = 5,
    FACEBOOKREWARDEDVIDEO = 6,
};

// The member's name ("FACEBOOKINTERSTITIAL"); a value outside the enumeration as its number.
std::string adNetworkName(AdNetwork n);
