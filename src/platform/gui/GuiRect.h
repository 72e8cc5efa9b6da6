// GuiRect: a rectangle of the immediate-mode GUI that a scene sets (an on-screen button of a
// car, say), in GUI pixels, held to a corner, an edge or the centre of the screen.
//
// The rectangle is given as it lies on the 1280x720 reference screen (World::kUiReferenceSize),
// with an anchor: the point of the screen it keeps its distance to. On a GUI screen of another
// shape (Gui::screenWidth/Height: a portrait window, a wide one) it moves with that point and
// keeps its size, so a button in the lower-left corner stays in that corner:
//   x' = x + anchor.x * (width - 1280),  y' = y + anchor.y * (height - 720)
//
// In scene files: [x, y, width, height] (held to the upper-left corner, plain GUI pixels from
// the top-left), or {"rect": [x, y, width, height], "anchor": "lower-left"} with one of
// upper-left, upper-center, upper-right, middle-left, middle-center, middle-right,
// lower-left, lower-center, lower-right (or [x, y], fractions of the screen).
#pragma once

#include <string>

#include "platform/core/Fields.h"
#include "platform/core/Math.h"

namespace eng {

struct GuiRect {
    Rect rect{0, 0, 0, 0};  // on the reference screen
    Vec2 anchor{0, 0};      // fractions of the screen: (0, 0) upper-left ... (1, 1) lower-right

    // The rectangle on a GUI screen of this size (GUI pixels).
    Rect on(Vec2 guiScreen) const;
    // The rectangle on the current world's GUI screen (Gui::screenWidth/Height); the reference
    // rectangle outside a world.
    Rect now() const;

    // The anchor's name ("lower-left"), or empty for a point between the nine named ones.
    std::string anchorName() const;
    // The anchor of a name; false for a name that is none of the nine.
    static bool anchorOf(const std::string& name, Vec2& out);

    bool operator==(const GuiRect&) const = default;
};

template <> struct FieldCodec<GuiRect> {
    static std::string typeName() { return "GUI rect"; }
    static bool load(GuiRect& out, const Json& v, FieldLoadContext& ctx);
    static Json save(const GuiRect& r, FieldSaveContext&);
};

}  // namespace eng
