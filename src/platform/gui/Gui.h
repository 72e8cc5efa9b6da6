// Gui: the immediate-mode GUI, called from components' onGui.
//
// Rectangles are pixels from the top-left, laid out for a 1280x720 screen: on another screen
// the pass draws them uiScale() times larger (see World), and screenWidth/Height are the
// drawable's size divided by that scale, read each frame. So a layout by fractions of the
// screen fills it, and fixed sizes keep their proportion to it. Each component's callback starts with the built-in skin, no rotation and
// white colour, in its own id scope, so nothing leaks from one component to the next.
//
//   button(r, caption)  true only in the frame in which a press that began inside it is
//                       released inside it: one report per click (the first button drawn
//                       under the press takes it), also for a press that began and ended
//                       between two frames (a tap). Touch arrives as the pointer.
//   label(r, text)      the style's font, size and colour, from the top-left, wrapped and
//                       clipped to the rectangle
//   drawTexture(r, t)   the whole picture stretched into the rectangle, aspect ignored
//   fillRect(r, round)  the rectangle filled with the current colour, its corners rounded by
//                       `round` pixels (rounding shows only without a drawing matrix)
//   frameRect(r, w)     the rectangle's outline, w pixels wide inside it, in the current colour
//                       (not turned by the drawing matrix)
//   rotateAroundPivot   matrix = T(p) * R(theta) * T(-p) * matrix: x' = px + dx cos - dy sin,
//                       y' = py + dx sin + dy cos; with y down a positive angle turns
//                       clockwise. Nothing is hit-tested while the matrix is not the identity.
// Outside a GUI pass the calls draw nothing and buttons report false.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/gui/DrawList.h"

namespace eng {

struct Gui {
    static bool button(const Rect& r, std::string_view caption);
    static bool button(const Rect& r, std::string_view caption, const GuiStyle& style);
    static bool button(const Rect& r, const Texture* picture);
    static void label(const Rect& r, std::string_view text);
    static void label(const Rect& r, std::string_view text, const GuiStyle& style);
    static void box(const Rect& r, std::string_view text);
    static void box(const Rect& r, std::string_view text, const GuiStyle& style);
    static void drawTexture(const Rect& r, const Texture* picture);
    static void fillRect(const Rect& r, float rounding = 0);
    static void frameRect(const Rect& r, float thickness, float rounding = 0);
    // A plain rectangle of colour c (tinted by the current colour), as a fade over the screen.
    static void fill(const Rect& r, Color c);

    // The current skin (the built-in one when none was made current).
    static const GuiSkin& skin();
    // Makes a skin current until changed (nullptr: the built-in skin).
    static void setSkin(const GuiSkin* skin);
    // A custom style of the current skin by its number, or by its name; the label style when missing.
    static const GuiStyle& customStyle(int index);
    static const GuiStyle& customStyle(std::string_view name);
    static const GuiSkin& builtinSkin();

    static Color color();
    static void setColor(Color c);
    static GuiMatrix matrix();
    static void setMatrix(const GuiMatrix& m);
    static void rotateAroundPivot(float degrees, Vec2 pivot);

    static float screenWidth();
    static float screenHeight();
    // A point in the drawable's pixels (the pointer, a touch) in the GUI's layout pixels, and back.
    static Vec2 toLayout(Vec2 screenPoint);
    static Vec2 toScreen(Vec2 layoutPoint);
};

}  // namespace eng
