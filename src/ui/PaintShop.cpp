/*
 * Keeps one body index and one wheel index and carries each change to the preferences and the
 * display models. onStart loads both; step and pick alter one, then store writes and repaints with
 * the pair.
 */
#include "ui/PaintShop.h"

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "state/GameState.h"
#include "ui/SetSelectedCar.h"

CONVOY_REGISTER(PaintShop) {
    c.summary("The colour picker of the garage's paint shop: the body and wheel buttons step through the palette "
              "(wrapping at its ends), store the choice under \"selectedBody\" and \"selectedWheel\" and repaint the "
              "display models; at start it shows the stored scheme.");
    c.field("models", &PaintShop::models)
        .meaning("The display models it repaints (each with a SetSelectedCar).");
    c.field("paletteSize", &PaintShop::paletteSize).range(1, 64)
        .meaning("How many entries the models' palettes have.");
    c.op("NextBody", &PaintShop::NextBody);
    c.op("PreviousBody", &PaintShop::PreviousBody);
    c.op("NextWheel", &PaintShop::NextWheel);
    c.op("PreviousWheel", &PaintShop::PreviousWheel);
    c.op("PickBody", &PaintShop::PickBody);
    c.op("PickWheel", &PaintShop::PickWheel);
}

namespace {
// With a palette of 8, a stored 7 is kept and a stored 8 becomes -1.
int inPalette(int i, int size) { return i >= 0 && i < size ? i : -1; }
}  // namespace

void PaintShop::onStart() {
    const eng::PrefStore& prefs = world().prefs();
    bodyIndex = inPalette(prefs.getInt(state::keys::selectedBody, state::keys::selectedBodyDefault), paletteSize);
    wheelIndex = inPalette(prefs.getInt(state::keys::selectedWheel, state::keys::selectedWheelDefault), paletteSize);
}

void PaintShop::step(int& index, int delta) {
    // The start from -1 needs its own case: the wrap below would give -1 - 1 + 8 = 6 for Previous,
    // not the last entry 7. Adding paletteSize keeps the remainder from going negative, so 0 steps
    // back to 7.
    if (index < 0) index = delta > 0 ? 0 : paletteSize - 1;
    else index = (index + delta + paletteSize) % paletteSize;
    store();
}

void PaintShop::pick(int& index, int chosen) {
    if (chosen < 0 || chosen >= paletteSize) return;
    index = chosen;
    store();
}

void PaintShop::store() {
    eng::PrefStore& prefs = world().prefs();
    // A part not chosen yet is not written, so picking a body colour leaves the stored wheel entry
    // alone.
    if (bodyIndex >= 0) prefs.setInt(state::keys::selectedBody, bodyIndex);
    if (wheelIndex >= 0) prefs.setInt(state::keys::selectedWheel, wheelIndex);
    for (const auto& m : models)
        if (m) m->paint(bodyIndex, wheelIndex);
}
