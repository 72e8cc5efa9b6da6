// Level_Selection: the campaign's level-selection screen. For now it holds the one-shot
// level requests that the campaign scene's level dispatch reads.
#pragma once

#include "platform/core/Component.h"

class Level_Selection : public eng::Component {
    CONVOY_COMPONENT(Level_Selection)
public:
    // Request to start campaign level N when the campaign scene comes up; one at a time.
    static bool isLevel_1, isLevel_2, isLevel_3, isLevel_4, isLevel_5, isLevel_6, isLevel_7, isLevel_8, isLevel_9,
        isLevel_10, isLevel_11, isLevel_12, isLevel_13, isLevel_14, isLevel_15;

    // The flag of level n (1 ... 15), or nullptr out of range.
    static bool* levelFlag(int n);
    // Sets level n's flag and clears the other fourteen.
    static void requestLevel(int n);
};
