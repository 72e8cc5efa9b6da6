/*
 * Lays out, hit-tests and draws the widgets, and keeps the state the Gui calls work on. A frame
 * goes beginPass, then beginComponent before each component's Gui calls, then endPass. beginPass
 * records the widgets first, so immediate drawing lands on top of them. Layout has two steps: the
 * list of objects with widgets is cached until the world or its live version changes, while
 * rectangles are worked out anew each time. A press is remembered between frames as a component
 * id, not as a pointer.
 */
#include "platform/gui/GuiSystem.h"

#include <unordered_map>

#include "platform/gui/Button.h"
#include "platform/gui/Widget.h"

namespace eng {

GuiSystem* GuiSystem::of(World& world) { return dynamic_cast<GuiSystem*>(world.gui()); }

namespace {
bool gBusy = false;
}
void GuiSystem::setBusy(bool b) { gBusy = b; }
bool GuiSystem::busy() { return gBusy; }

// [SECTION] Widgets

namespace {

using Placed = WidgetLayout::Placed;

// Whether a component is a widget, worked out once per class.
bool isWidget(const Component& c) {
    // One map per thread, so no lock is needed; the cast runs when a class is first seen.
    thread_local std::unordered_map<const ClassInfo*, bool> known;
    auto [it, added] = known.try_emplace(&c.classInfo(), false);
    if (added) it->second = dynamic_cast<const Widget*>(&c) != nullptr;
    return it->second;
}

// Every enabled widget on a live object, in scene order, with its rectangle.
void placeWidgets(World& world, WidgetLayout& layout) {
    auto& out = layout.placed;
    out.clear();
    if (Widget::instances() == 0) return;
    if (layout.world != &world || layout.version != world.liveVersion()) {
        // Live objects with widgets in scene order, each with the nearest such ancestor.
        layout.nodes.clear();
        layout.widgets.clear();
        layout.world = &world;
        layout.version = world.liveVersion();
        auto& open = layout.open;
        open.clear();
        // open is the chain of widget objects above the current one; this needs parents visited
        // before children. With B and C both children of A, reaching C pops B and leaves A as
        // parent.
        world.forEachLiveObject([&](GameObject& o) {
            while (!open.empty() && !o.transform().isChildOf(open.back().first->transform())) open.pop_back();
            WidgetLayout::Node n{&o, open.empty() ? -1 : open.back().second,
                                 static_cast<std::uint32_t>(layout.widgets.size()), 0, {}, false};
            for (auto& comp : o.components())
                if (isWidget(*comp)) layout.widgets.push_back(static_cast<Widget*>(comp.get()));
            n.count = static_cast<std::uint32_t>(layout.widgets.size()) - n.first;
            // Objects without widgets get no node, so their descendants attach to the next widget
            // object above.
            if (n.count == 0) return;
            open.emplace_back(&o, static_cast<int>(layout.nodes.size()));
            layout.nodes.push_back(n);
        });
    }
    Vec2 screen = world.screenSize();
    const float scale = world.uiScale();
    for (auto& n : layout.nodes) {
        n.placed = false;
        if (!n.object->isLive()) continue;
        // Children are placed in the rectangle of the nearest ancestor placed this frame.
        Rect parent{0, 0, screen.x, screen.y};
        // Parents come earlier in nodes, so they have been handled already; unplaced ones are
        // passed over.
        for (int up = n.parent; up >= 0; up = layout.nodes[up].parent)
            if (layout.nodes[up].placed) {
                parent = layout.nodes[up].rect;
                break;
            }
        for (std::uint32_t i = n.first; i < n.first + n.count; ++i) {
            Widget* w = layout.widgets[i];
            if (w->isDestroyed()) continue;
            Rect r = w->layout(parent, scale);
            if (!n.placed) n.rect = r;  // children are placed in the first widget's rectangle
            n.placed = true;
            // A disabled widget can still give children their rectangle, but it is neither drawn
            // nor hit.
            if (!w->enabled()) continue;
            w->beforeChildren(r);
            out.push_back({w, r});
        }
    }
}

// Searched backwards because later widgets are drawn over earlier ones. The result points into
// placed and lasts until the next layout.
const Placed* topmost(const std::vector<Placed>& placed, Vec2 p) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->widget->takesPresses && it->rect.contains(p)) return &*it;
    return nullptr;
}

// The widget at or above the hit one that handles presses.
Widget* handlerFor(Widget* hit) {
    if (!hit) return nullptr;
    // A hit on a caption below a button climbs to the button.
    for (GameObject* o = &hit->gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* w = dynamic_cast<Widget*>(comp.get()); w && w->enabled() && w->handlesPresses()) return w;
    return nullptr;
}

}  // namespace

Widget* GuiSystem::widgetAt(World& world, Vec2 point) {
    WidgetLayout layout;
    placeWidgets(world, layout);
    const Placed* p = topmost(layout.placed, point);
    return p ? p->widget : nullptr;
}

Button* GuiSystem::buttonBoundTo(World& world, std::string_view qualified) {
    Button* found = nullptr;
    world.forEachLiveObject([&](GameObject& o) {
        if (found || !o.isLive()) return;
        for (auto* b : o.getComponents<Button>()) {
            if (found || !b->enabled() || !b->onClick) continue;
            const OpInfo* op = b->onClick.op;
            if (qualified == op->className + "." + op->name) found = b;
        }
    });
    return found;
}

// binding counts only when object is null. point is written only on success: a rectangle {100, 50,
// 200, 40} gives (200, 70).
bool GuiSystem::pressPoint(World& world, GameObject* object, std::string_view binding, Vec2& point) {
    Widget* target = nullptr;
    if (object) {
        if (object->isLive())
            for (auto* w : object->getComponents<Widget>())
                if (w->enabled()) {
                    target = w;
                    break;
                }
    } else {
        target = buttonBoundTo(world, binding);
    }
    if (!target) return false;
    Rect r = target->screenRect();
    point = Vec2(r.x + r.width / 2, r.y + r.height / 2);
    return true;
}

void GuiSystem::widgetPass(World& world) {
    placeWidgets(world, layout_);
    const auto& placed = layout_.placed;
    Input& in = world.input();
    Vec2 p = in.pointerPosition();
    auto rectOf = [&](Widget* w, Rect& r) {
        for (auto& pl : placed)
            if (pl.widget == w) {
                r = pl.rect;
                return true;
            }
        return false;
    };
    if (in.pointerDown()) {
        const Placed* hit = topmost(placed, p);
        Widget* h = handlerFor(hit ? hit->widget : nullptr);
        pressed_ = h ? h->id() : SlotId{};
        pressing_ = true;
        Rect r;
        if (h && rectOf(h, r)) world.guarded(*h, [&] { h->pointerDown(p, r); });
    }
    // Looked up after pointerDown, whose handler may have destroyed the widget, and again each
    // frame.
    auto* pressedWidget = dynamic_cast<Widget*>(world.componentAt(pressed_));
    if (pressedWidget && in.pointerHeld() && !in.pointerDown()) {
        Rect r;
        if (rectOf(pressedWidget, r)) world.guarded(*pressedWidget, [&] { pressedWidget->pointerDrag(p, r); });
    }
    if (pressing_ && !in.pointerHeld()) {
        pressing_ = false;
        pressed_ = {};
        if (pressedWidget) {
            const Placed* hit = topmost(placed, p);
            // Handlers are compared, not hits, so releasing over a button's caption still counts
            // as over the button.
            bool over = handlerFor(hit ? hit->widget : nullptr) == pressedWidget;
            Rect r;
            // r keeps its default if the widget is no longer placed; pointerUp still runs so that
            // the widget can end its press.
            rectOf(pressedWidget, r);
            world.guarded(*pressedWidget, [&] { pressedWidget->pointerUp(p, r, over); });
        }
    }
    // Drawn after input, so a press shows in the same frame; handlers may have destroyed widgets
    // since placement.
    for (auto& pl : placed)
        if (!pl.widget->isDestroyed() && pl.widget->gameObject().isLive()) pl.widget->draw(list_, pl.rect);
}

// [SECTION] Immediate

void GuiSystem::beginPass(World& world) {
    list_.clear();
    widgetPass(world);
    Input& in = world.input();
    im_.world = &world;
    im_.list = &list_;
    im_.scale = world.uiScale();
    // Into layout pixels, as Gui rectangles are: (960, 540) at scale 1.5 becomes (640, 360).
    im_.pointer = in.pointerPosition() / im_.scale;
    im_.down = in.pointerDown();
    im_.up = in.pointerUp();
    im_.held = in.pointerHeld();
    if (im_.down) im_.hot.reset();
}

void GuiSystem::beginComponent(Component& c) {
    im_.scope = c.id();
    im_.nextId = 0;
    im_.skin = nullptr;
    im_.matrix = GuiMatrix(1);
    im_.color = Color{1, 1, 1, 1};
}

void GuiSystem::endPass(World&) {
    // Drops a press whose button was not drawn on release; doing it earlier would lose clicks of
    // buttons still to come.
    if (!im_.held) im_.hot.reset();
    im_.scope = {};
    im_.list = nullptr;  // outside the pass the Gui calls draw nothing
}

namespace {
// Static initialisation installs the factory; the bool exists only so that the lambda runs.
const bool kInstalled = [] {
    defaultBackends().gui = [] { return std::make_unique<GuiSystem>(); };
    return true;
}();
}  // namespace

}  // namespace eng
