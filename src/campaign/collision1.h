// collision1: keeps one walker asleep until a body enters a "cube" trigger, then wakes it.
#pragma once

#include "campaign/Passengerscript.h"
#include "platform/core/Component.h"

class collision1 : public eng::Component {
    CONVOY_COMPONENT(collision1)
public:
    eng::Ref<Passengerscript> objmale1;

private:
    void onStart() override;
    void onTriggerEnter(const eng::ContactInfo& info) override;
};
