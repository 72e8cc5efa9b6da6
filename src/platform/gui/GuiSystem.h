// GuiSystem: the GUI pass of every world, without a device.
//
// [SECTION] Widgets      placement, hit-testing, presses and clicks, drawing (Widget.h)
// [SECTION] Navigation   the focused button, moved by a gamepad and the keys, pressed by the
//                        pad's south button and Return
// [SECTION] Immediate    the state behind the Gui API (Gui.h): the press being tracked, the
//                        current component's id scope, skin, matrix and colour
//
// Navigation. Menus, selection screens and windows are used with a pad or the keys as with the
// pointer: the D-pad, the left stick (pushed past half way) and the keys bound to the drive
// directions (the arrows and WASD by default) move the focus to the nearest button in that
// direction (one in line with it first, then within 45 degrees, then any on that side), repeating while held (after kRepeatDelay, every kRepeatEvery); the pad's south
// button and Return press the focused button: down, then up, at its centre, through the same
// hit-testing as the pointer, so that a lock over a level button takes the press. The
// focusable buttons are the interactable buttons and sliders in sight (nothing above that
// takes presses hides them whole: a window's backdrop, another button in their place), so a
// window keeps the focus inside, while a locked level button can still be focused (a lock
// picture not much larger than it leaves it in sight, and takes its press); left and right change a focused slider's value by a twentieth of its range.
// The buttons of the immediate-mode GUI take part outside levels (a menu drawn that way; in a
// level they are the driving HUD's). A focused button in a scroll view is scrolled into view.
// A clear mark (a bright frame) shows the focused button from the first pad or key move until
// the pointer moves or presses; while it shows, a focus that goes away (a window opening over
// it) moves to the first focusable button. In a level the keys and the pad drive, so
// navigation works only while the level stands still (time scale 0: paused, or under a result
// window). A screen with its own selection (the game chooser) claims the navigation for the
// frames it handles the keys and the pad itself.
//
// Each frame's pass (phase 10, also at time scale 0) first places and draws the widgets and
// delivers the pointer to them, then runs the components' onGui callbacks, which draw on top,
// except while a modal panel (a window's backdrop, Panel.h) is up: then they draw under that
// panel, which dims them, and their buttons take no presses, so the HUD sits under every window.
// Everything drawn lands in drawList(); the desktop draws it with Dear ImGui after the pass.
// New worlds get one (defaultBackends); the desktop installs a subclass that keeps a font.
#pragma once

#include <optional>
#include <string>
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

    // A short line for the player ("Progress cannot be saved: disk full"), shown over
    // everything at the top of the screen for kNoticeSeconds of unscaled time from the next
    // pass; a later notice replaces it.
    static constexpr double kNoticeSeconds = 6;
    static void showNotice(std::string text);
    // The notice being shown, or empty.
    static const std::string& notice();
    // A report that stays until cleared (a live reload's errors): a title line and its lines,
    // each a message, in a panel under the notice, over everything. At most kReportLines
    // messages are drawn, then a line that tells how many more there are.
    static constexpr std::size_t kReportLines = 8;
    static void showReport(std::string title, std::vector<std::string> lines);
    static void clearReport();
    static const std::string& reportTitle();
    static const std::vector<std::string>& reportLines();

    // ---- Widgets ----
    // The topmost widget that takes presses at a point (pixels from the top-left), or nullptr.
    static Widget* widgetAt(World& world, Vec2 point);
    // The first enabled button on a live object whose click is bound to "Class.operation".
    static Button* buttonBoundTo(World& world, std::string_view qualifiedOp);
    // The widget that a press at a point goes to (a button, slider ...; or nullptr when none
    // handles it there: nothing, or a picture that swallows it).
    static Widget* pressTargetAt(World& world, Vec2 point);

    // ---- Navigation ----
    static constexpr double kRepeatDelay = 0.45, kRepeatEvery = 0.15;
    static constexpr float kStickPush = 0.5f;
    // The direction the pad (D-pad, left stick) and the drive keys hold now: x right, y down,
    // each -1, 0 or 1.
    static Vec2 heldDirection(const Input& in);
    // Keeps the generic navigation off for this frame (a screen moving its own selection).
    static void claimNavigation(World& world);
    // The focused widget (nullptr when none is, or an immediate-mode button is), and whether
    // the focus mark shows.
    Widget* focusedWidget(World& world) const;
    bool focusShown() const { return nav_.shown && nav_.marked; }
    // Puts the focus on a widget (nullptr: none).
    void setFocus(Widget* widget);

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
        // The navigation's press of a button: its target, and the press's edges and hold.
        std::optional<std::pair<SlotId, int>> navTarget;
        bool navDown = false, navUp = false, navHeld = false;
        // A modal panel (a window's backdrop) is up: the buttons take no presses.
        bool blocked = false;
        // The buttons drawn in this pass that can be hit, with their screen rectangles.
        std::vector<std::pair<std::pair<SlotId, int>, Rect>> buttons;
    };
    Immediate& immediate() { return im_; }

private:
    void drawNotice(World& world);
    void drawReport(World& world);
    // A focusable control: a widget, or an immediate-mode button of the last pass.
    struct NavTarget {
        Widget* widget = nullptr;
        std::pair<SlotId, int> immediate{};
        Rect rect;
        bool operator==(const NavTarget& o) const {
            return widget == o.widget && (widget || immediate == o.immediate);
        }
    };
    struct NavState {
        SlotId widget;                                    // the focused widget, or
        std::optional<std::pair<SlotId, int>> immediate;  // the focused immediate-mode button
        bool shown = false;   // the pad or the keys moved since the pointer last did
        bool marked = false;  // the mark was drawn in the last pass
        bool claimed = false;
        Vec2 heldDir{0, 0};
        double repeatAt = 0;
        bool pressing = false;  // the focused control is being pressed
        bool padPress = false;  // by the pad (not Return)
        SlotId pressed;         // the widget the press went to
        Vec2 pressPoint{0, 0};
        Vec2 lastPointer{0, 0};
        bool pointerSeen = false;
        Rect mark;
    };

    void widgetPass(World& world);
    void navigate(World& world);
    void collectTargets(World& world);
    const NavTarget* focusedTarget() const;
    void focusOn(World& world, const NavTarget& t);
    // Ends the navigation's press: a click if it is let go over its control (not cancelled).
    void endNavPress(World& world, bool cancel);

    DrawList list_;
    NavState nav_;
    std::vector<NavTarget> targets_;
    std::vector<std::pair<std::pair<SlotId, int>, Rect>> lastButtons_;  // the last pass's immediate buttons
    WidgetLayout layout_;
    Immediate im_;
    // Where this pass's first modal panel and the immediate-mode drawing begin in the list; the
    // pass ends by moving the immediate-mode drawing under the modal panel.
    std::size_t modalAt_ = 0, immediateAt_ = 0;
    bool modal_ = false;
    SlotId pressed_;  // the widget the current press landed on
    bool pressing_ = false;
};

}  // namespace eng
