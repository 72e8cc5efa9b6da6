// LeaveSeat: on a soldier who gets off the truck at the drop-off. When his object is shown,
// his seated double on the truck's bed (`seat`) goes, so each soldier is either seated or
// walking, never both. The object must start hidden in the scene.
#pragma once

#include "platform/core/Component.h"

class LeaveSeat : public eng::Component {
    CONVOY_COMPONENT(LeaveSeat)
public:
    eng::Ref<eng::GameObject> seat;

private:
    void onEnabled() override;
};
