// GlGui: draws a frame's widget and immediate-mode GUI list (gui/DrawList.h) through Dear
// ImGui's draw lists, over the world. Text is DejaVu Sans from fonts-dejavu-core, laid out
// with ImGui's font (size, wrap at the rectangle's width, alignment inside it, clipped to it);
// rotated commands have their vertices turned by the drawing matrix.
#pragma once

#include <vector>

#include "platform/gui/DrawList.h"
#include "platform/render/gl/GlRenderer.h"

struct ImFont;
struct ImDrawList;

namespace eng {

// The UI font baked at a range of pixel sizes. A text is drawn from the smallest baked size
// at or above its own, shrunk by less than an eighth, so that small text keeps its thin
// strokes and even spacing (a glyph shrunk from a much larger bitmap loses both).
class UiFonts {
public:
    // Loads the sizes into ImGui's atlas; empty (ImGui's own font is used) when the font file is missing.
    static UiFonts load();
    // The font to draw text of this many pixels with (the largest for larger text), or nullptr when empty.
    ImFont* forSize(float pixels) const;
    // The baked sizes, ascending.
    static const std::vector<float>& sizes();

private:
    std::vector<ImFont*> fonts_;  // one per size
};

void drawGuiList(const DrawList& list, ImDrawList& out, GlTextures& textures, const UiFonts& fonts);

}  // namespace eng
