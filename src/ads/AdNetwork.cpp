/*
 * Maps AdNetwork values to and from their names: the registered table serves field data, and
 * adNetworkName turns a value into text.
 */
#include "ads/AdNetwork.h"

#include "platform/core/Fields.h"

// The names and numbers repeat the enum in the header and the names in the switch below; a new
// network has to be added in all three places.
CONVOY_REGISTER_ENUM(AdNetwork, {{"EMPTY", -1},
                                 {"ADMOBINTERSTITIAL", 0},
                                 {"CHARTBOOST", 1},
                                 {"ORVELADS", 2},
                                 {"FACEBOOKINTERSTITIAL", 3},
                                 {"ORVELADSREWARDEDVIDEO", 4},
                                 {"CHARTBOOSTREWARDEDVIDEO", 5},
                                 {"FACEBOOKREWARDEDVIDEO", 6}});

std::string adNetworkName(AdNetwork n) {
    switch (n) {
        case AdNetwork::EMPTY: return "EMPTY";
        case AdNetwork::ADMOBINTERSTITIAL: return "ADMOBINTERSTITIAL";
        case AdNetwork::CHARTBOOST: return "CHARTBOOST";
        case AdNetwork::ORVELADS: return "ORVELADS";
        case AdNetwork::FACEBOOKINTERSTITIAL: return "FACEBOOKINTERSTITIAL";
        case AdNetwork::ORVELADSREWARDEDVIDEO: return "ORVELADSREWARDEDVIDEO";
        case AdNetwork::CHARTBOOSTREWARDEDVIDEO: return "CHARTBOOSTREWARDEDVIDEO";
        case AdNetwork::FACEBOOKREWARDEDVIDEO: return "FACEBOOKREWARDEDVIDEO";
    }
    // Reached only by a number cast to AdNetwork that has no enumerator: 9 gives "9".
    return std::to_string(static_cast<std::int32_t>(n));
}
