// BarFull: watches a bar widget; the first frame its value is at its maximum (once per
// enable) it activates every target and logs "Parked". A parking level's full bar brings up
// the level's goal this way.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace eng {
class Slider;
}

class BarFull : public eng::Component {
    CONVOY_COMPONENT(BarFull)
public:
    eng::Ref<eng::Slider> bar;
    std::vector<eng::Ref<eng::GameObject>> targets;

private:
    void onEnabled() override;
    void onFrame() override;

    bool fired_ = false;
};
