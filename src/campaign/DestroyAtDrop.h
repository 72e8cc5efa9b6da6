// DestroyAtDrop: its object vanishes when the camp's trigger volume (tag "Camp") enters its trigger contacts.
#pragma once

#include "platform/core/Component.h"

class DestroyAtDrop : public eng::Component {
    CONVOY_COMPONENT(DestroyAtDrop)
private:
    void onTriggerEnter(const eng::ContactInfo& info) override;
};
