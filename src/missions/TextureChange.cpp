/*
 * Lights a marker through the renderer found on start; nothing here reverts it, and later player
 * contacts just set the same state again.
 */
#include "missions/TextureChange.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

CONVOY_REGISTER(TextureChange) {
    c.field("Cubemat", &TextureChange::Cubemat);
    c.field("rend", &TextureChange::rend);
}

void TextureChange::onStart() { rend = getComponent<eng::MeshRenderer>(); }

void TextureChange::onTriggerEnter(const eng::ContactInfo& info) {
    if (!missions::otherTagged(info, "Player")) return;
    rend->setEnabled(true);
    // Slot 0 can be assigned only if it exists, so an empty list gets it first.
    if (rend->materials.empty()) rend->materials.push_back(Cubemat);
    else rend->materials[0] = Cubemat;
}
