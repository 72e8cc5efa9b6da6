// PaintShop: the colour picker of the garage's paint shop. It holds the palette's size and the
// painted display models (each with SetSelectedCar); the body and wheel buttons step through
// the palette (wrapping at its ends), store the choice under "selectedBody" and
// "selectedWheel" (one scheme for every vehicle) and repaint the models; a click on a colour
// swatch picks that entry at once. Only palette indices
// are ever written. On start it shows the stored scheme; a stored index outside the palette
// (an older or damaged store) counts as no choice: the models keep the scene's material and
// the first press picks entry 0 (Next) or the last entry (Previous).
#pragma once

#include <vector>

#include "platform/core/Component.h"

class SetSelectedCar;

class PaintShop : public eng::Component {
    CONVOY_COMPONENT(PaintShop)
public:
    std::vector<eng::Ref<SetSelectedCar>> models;  // the display models it repaints
    int paletteSize = 8;                           // entries of the models' palettes

    void NextBody() { step(bodyIndex, +1); }
    void PreviousBody() { step(bodyIndex, -1); }
    void NextWheel() { step(wheelIndex, +1); }
    void PreviousWheel() { step(wheelIndex, -1); }
    // A swatch of the palette, by its index; an index outside the palette picks nothing.
    void PickBody(int index) { pick(bodyIndex, index); }
    void PickWheel(int index) { pick(wheelIndex, index); }

    int body() const { return bodyIndex; }
    int wheel() const { return wheelIndex; }

private:
    void onStart() override;
    void step(int& index, int delta);
    void pick(int& index, int chosen);
    void store();

    int bodyIndex = -1;  // -1: nothing chosen
    int wheelIndex = -1;
};
