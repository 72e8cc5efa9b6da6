// CarSelectScript: a vehicle carousel on its own, for screens without a level panel. Five
// display models turn on their stand; Next and Previous step through them (no wrap-around)
// and record the shown vehicle in CarSelectionLevels.CarSelect.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class CarSelectScript : public eng::Component {
    CONVOY_COMPONENT(CarSelectScript)
public:
    std::vector<eng::Ref<eng::Transform>> cars;  // the five display models, in carousel order
    int test = 0;                                // carries no behaviour

    void Next();
    void Previous();
    // Position of the shown model in cars.
    int shownIndex() const { return index; }

private:
    void onStart() override;
    void onFrame() override;

    int index = 0;
    int lastIndex = 0;
};
