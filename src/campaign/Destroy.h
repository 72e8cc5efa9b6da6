// Destroy: its object vanishes when a body tagged "Player" (the truck) enters its trigger contacts.
#pragma once

#include "platform/core/Component.h"

class Destroy : public eng::Component {
    CONVOY_COMPONENT(Destroy)
private:
    void onTriggerEnter(const eng::ContactInfo& info) override;
};
