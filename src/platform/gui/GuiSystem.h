// GuiSystem: the GUI pass of every world, without a device.
//
// [SECTION] Widgets      placement, hit-testing, presses and clicks, drawing (Widget.h)
// [SECTION] Immediate    the state behind the Gui API (Gui.h): the press being tracked, the
//                        current component's id scope, skin, matrix and colour
//
// Each frame's pass (phase 10, also at time scale 0) first places and draws the widgets and
// delivers the pointer to them, then runs the components' onGui callbacks, which draw on top.
// Everything drawn lands in drawList(); the desktop draws it with Dear ImGui after the pass.
// New worlds get one (defaultBackends); the desktop installs a subclass that keeps a font.
#pragma once

#include <optional>
#include <string_view>

#include "platform/core/World.h"
#include "platform/gui/DrawList.h"

namespace eng {

class Widget;
class Button;

// Where the widgets of a frame went: every enabled widget on a live object in scene order,
// with its rectangle. The live objects that carry widgets are collected by a walk of the scene
// and kept until one becomes or stops being live (World::liveVersion()); each frame only lays
// them out again.
struct WidgetLayout {
    struct Placed {
        Widget* widget;
        Rect rect;
    };
    struct Node {
        GameObject* object;
        int parent;                  // the nearest ancestor node, or -1
        std::uint32_t first, count;  // its widgets in `widgets`
        Rect rect;                   // this frame's rectangle for its children
        bool placed;
    };
    std::vector<Placed> placed;
    std::vector<Node> nodes;
    std::vector<Widget*> widgets;
    std::vector<std::pair<const GameObject*, int>> open;  // scratch: the walk's ancestors with widgets
    const World* world = nullptr;
    std::uint64_t version = 0;
};

class GuiSystem : public GuiBackend {
public:
    void beginPass(World& world) override;
    void beginComponent(Component& c) override;
    void endPass(World& world) override;
    bool pressPoint(World& world, GameObject* object, std::string_view binding, Vec2& point) override;

    const DrawList& drawList() const { return list_; }
    // The GUI system of a world, or nullptr when it has another GUI backend.
    static GuiSystem* of(World& world);

    // The busy indicator (a spinner the desktop draws over everything) while something loads.
    static void setBusy(bool busy);
    static bool busy();

    // ---- Widgets ----
    // The topmost widget that takes presses at a point (pixels from the top-left), or nullptr.
    static Widget* widgetAt(World& world, Vec2 point);
    // The first enabled button on a live object whose click is bound to "Class.operation".
    static Button* buttonBoundTo(World& world, std::string_view qualifiedOp);

    // ---- Immediate mode (used by Gui.h) ----
    struct Immediate {
        World* world = nullptr;
        const GuiSkin* skin = nullptr;  // nullptr: the built-in skin
        GuiMatrix matrix{1};
        Color color{1, 1, 1, 1};
        SlotId scope;
        int nextId = 0;
        // The pointer in the pass's layout pixels (the screen's pixels / scale): where it is now,
        // where this frame's press began and where it ended (the last release since the last
        // frame), and where the press held before was released (the first).
        Vec2 pointer{0, 0}, downAt{0, 0}, upAt{0, 0}, releasedAt{0, 0};
        // A press began since the last frame (down); it ended before this frame too (up: a tap);
        // the pointer is held on past the frame's start (held).
        bool down = false, up = false, held = false;
        // The world's uiScale() for this pass: the components lay out a screen of
        // screenSize / scale pixels, drawn `scale` times larger.
        float scale = 1;
        // The control that the current press landed on: (component, call number within its
        // callback); and the one that an earlier frame's press landed on, released this frame.
        std::optional<std::pair<SlotId, int>> hot, released;
        DrawList* list = nullptr;
    };
    Immediate& immediate() { return im_; }

private:
    void widgetPass(World& world);

    DrawList list_;
    WidgetLayout layout_;
    Immediate im_;
    SlotId pressed_;  // the widget the current press landed on
    bool pressing_ = false;
};

}  // namespace eng
