/*
 * Disables the referenced walker component on start and enables it on contact with a "cube"
 * trigger; further contacts merely repeat the enabling.
 */
#include "campaign/collision1.h"

#include "platform/core/Registry.h"

CONVOY_REGISTER(collision1) {
    c.summary("Keeps one walker asleep until a body enters a \"cube\" trigger, then wakes it.");
    c.field("objmale1", &collision1::objmale1)
        .meaning("The walker to wake.");
}

void collision1::onStart() { objmale1->setEnabled(false); }

void collision1::onTriggerEnter(const eng::ContactInfo& info) {
    if (info.other->compareTag("cube")) objmale1->setEnabled(true);
}
