// DrawList: what the widgets and the immediate-mode GUI draw in one frame, in screen pixels
// from the top-left, bottom first. The headless engine only records it; the desktop draws it
// through Dear ImGui's draw lists over the world.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

namespace eng {

// Text placement inside a rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
// "upper-left", "middle-center", ... (also "UpperLeft" forms); UpperLeft for anything else.
TextAnchor textAnchorFromName(const std::string& name);

// A 2D affine drawing matrix: p' = m * (x, y, 1).
using GuiMatrix = glm::mat3;
Vec2 applyMatrix(const GuiMatrix& m, Vec2 p);

struct DrawCommand {
    enum class Kind { Rect, Text, Frame } kind = Kind::Rect;  // Frame: a rectangle's outline
    Rect rect;                     // before the matrix
    GuiMatrix matrix{1};
    Color color;
    const Texture* texture = nullptr;  // Rect: the picture stretched over it, or a plain fill
    Vec4 uv{0, 0, 1, 1};           // the part of the picture shown over the rect: u0, v0, u1, v1 (v up)
    float rounding = 0;            // Rect without a picture, Frame: corner radius in pixels
    float thickness = 0;           // Frame: the line's width in pixels
    std::string text;              // Text
    float fontSize = 14;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = true;
};

// Where a picture lands in a rectangle, by how it fits there:
//   "stretch"  the whole picture over the whole rectangle (its aspect follows the rectangle's)
//   "cover"    the whole rectangle at the picture's own aspect, the overhang cut off evenly
//   "contain"  the whole picture at its own aspect, centred in the rectangle
// The rectangle drawn and the part of the picture shown over it (u0, v0, u1, v1, v up).
struct PicturePlacement {
    Rect rect;
    Vec4 uv;
};
PicturePlacement placePicture(const Rect& rect, const Texture* picture, std::string_view fit);

struct DrawList {
    std::vector<DrawCommand> commands;
    // Empties the list; the texts' buffers are kept for the next frame's texts, so a frame
    // that draws what the last one drew allocates nothing.
    void clear();
    void rect(const Rect& r, Color c, const GuiMatrix& m = GuiMatrix(1), float rounding = 0);
    void image(const Rect& r, const Texture* t, Color c, const GuiMatrix& m = GuiMatrix(1), Vec4 uv = Vec4(0, 0, 1, 1));
    // The outline of a rectangle, `thickness` pixels wide, drawn inside it.
    void frame(const Rect& r, Color c, float thickness, float rounding = 0);
    // Text of `size` pixels (before the matrix), raised to at least World::kMinTextPixels on
    // the screen.
    void text(const Rect& r, std::string_view s, float size, Color c, TextAnchor a, bool wrap, const GuiMatrix& m = GuiMatrix(1));

private:
    std::vector<std::string> spare_;  // text buffers of cleared commands
};

}  // namespace eng
