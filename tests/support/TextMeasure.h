// Test support: the size of a text as the desktop lays it out (Dear ImGui's font code on the
// UI font, DejaVu Sans, without drawing anything): a line is `pixels` high, and a wrapped text
// breaks where the desktop's would. Lets headless tests check that a text fits its widget.
#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace test {

class TextMeasure {
public:
    // The measure, or nullptr when the font file is missing (fonts-dejavu-core).
    static const TextMeasure* get();
    // Width and height of `text` at `pixels`, wrapped at `wrapWidth` (0: one line per line break).
    eng::Vec2 size(std::string_view text, float pixels, float wrapWidth) const;

private:
    TextMeasure() = default;
    void* font_ = nullptr;
};

}  // namespace test
