/*
 * Swaps the first material of a vehicle's body and wheel renderers for palette entries, picked at
 * start by two stored indices or by a caller of paint(), both ways ending in the same range check.
 */
#include "ui/SetSelectedCar.h"

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "state/GameState.h"

CONVOY_REGISTER(SetSelectedCar) {
    c.summary("Paints a vehicle from a palette at start: every body part takes the entry stored under "
              "\"selectedBody\", every wheel the one under \"selectedWheel\"; an index outside the palette leaves the "
              "part as the scene has it.");
    c.field("colors", &SetSelectedCar::colors)
        .meaning("The palette's materials.");
    c.field("body", &SetSelectedCar::body)
        .meaning("The body parts, each with a MeshRenderer.");
    c.field("wheel", &SetSelectedCar::wheel)
        .meaning("The wheels, each with a MeshRenderer.");
}

namespace {

void paintAll(const std::vector<SetSelectedCar::ObjectRef>& parts, const std::vector<const eng::Material*>& colors, int i) {
    // Checked before any part is touched, so a bad index changes nothing: with 5 colours 0 to 4
    // paint, -1 and 5 return, and an empty palette turns every index away.
    if (i < 0 || i >= static_cast<int>(colors.size())) return;
    const eng::Material* m = colors[static_cast<std::size_t>(i)];
    for (const auto& part : parts) {
        if (!part) continue;
        auto* r = part->getComponent<eng::MeshRenderer>();
        if (!r) continue;
        // Slot 0 alone is replaced: further materials of the mesh stay, and a renderer without
        // materials gains its first.
        if (r->materials.empty()) r->materials.push_back(m);
        else r->materials[0] = m;
    }
}

}  // namespace

void SetSelectedCar::onStart() {
    const eng::PrefStore& prefs = world().prefs();
    paint(prefs.getInt(state::keys::selectedBody, state::keys::selectedBodyDefault),
          prefs.getInt(state::keys::selectedWheel, state::keys::selectedWheelDefault));
}

void SetSelectedCar::paint(int bodyIndex, int wheelIndex) {
    paintAll(body, colors, bodyIndex);
    paintAll(wheel, colors, wheelIndex);
}
