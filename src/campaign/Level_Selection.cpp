#include "campaign/Level_Selection.h"

#include "platform/core/Registry.h"

bool Level_Selection::isLevel_1 = false, Level_Selection::isLevel_2 = false, Level_Selection::isLevel_3 = false,
     Level_Selection::isLevel_4 = false, Level_Selection::isLevel_5 = false, Level_Selection::isLevel_6 = false,
     Level_Selection::isLevel_7 = false, Level_Selection::isLevel_8 = false, Level_Selection::isLevel_9 = false,
     Level_Selection::isLevel_10 = false, Level_Selection::isLevel_11 = false, Level_Selection::isLevel_12 = false,
     Level_Selection::isLevel_13 = false, Level_Selection::isLevel_14 = false, Level_Selection::isLevel_15 = false;

bool* Level_Selection::levelFlag(int n) {
    static bool* const flags[] = {&isLevel_1,  &isLevel_2,  &isLevel_3,  &isLevel_4,  &isLevel_5,
                                  &isLevel_6,  &isLevel_7,  &isLevel_8,  &isLevel_9,  &isLevel_10,
                                  &isLevel_11, &isLevel_12, &isLevel_13, &isLevel_14, &isLevel_15};
    return n >= 1 && n <= 15 ? flags[n - 1] : nullptr;
}

void Level_Selection::requestLevel(int n) {
    for (int i = 1; i <= 15; ++i) *levelFlag(i) = (i == n);
}

CONVOY_REGISTER(Level_Selection) {
    for (int i = 1; i <= 15; ++i) c.classValue("isLevel_" + std::to_string(i), levelFlag(i));
}
