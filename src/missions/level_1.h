// level_1: the drop-off of a sea-animal level. The four animals are hidden at the start;
// reaching the point tagged "Finish" shows them 2 s later, and 6 s after it the level-complete
// window opens and time stops.
#pragma once

#include "platform/core/Component.h"

class level_1 : public eng::Component {
    CONVOY_COMPONENT(level_1)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;
    ObjectRef seaanimal1, seaanimal2, seaanimal3, seaanimal4;
    ObjectRef level_complete;  // the level-complete window

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
    eng::Routine sea();            // 2 s, then the animals show
    eng::Routine completelevel();  // 6 s, then the window opens and time stops
};
