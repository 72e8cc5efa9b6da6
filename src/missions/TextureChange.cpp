/*
 * Reacts to a tagged trigger contact by changing the object's own renderer; nothing here changes
 * it back, and a second touch writes the same state again.
 */
#include "missions/TextureChange.h"

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

CONVOY_REGISTER(TextureChange) {
    c.summary("A marker that lights up for good when the player's vehicle (tag \"Player\") touches it: its renderer "
              "is switched on with a new material.");
    c.field("Cubemat", &TextureChange::Cubemat)
        .meaning("The material after the touch.");
    c.field("rend", &TextureChange::rend)
        .meaning("Its own MeshRenderer (found at start).");
}

void TextureChange::onStart() { rend = getComponent<eng::MeshRenderer>(); }

void TextureChange::onTriggerEnter(const eng::ContactInfo& info) {
    if (!missions::otherTagged(info, "Player")) return;
    rend->setEnabled(true);
    // Only the first material slot is replaced, and further slots keep theirs; a renderer with no
    // materials gets its first slot here.
    if (rend->materials.empty()) rend->materials.push_back(Cubemat);
    else rend->materials[0] = Cubemat;
}
