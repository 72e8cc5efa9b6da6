#include "platform/gui/GuiSystem.h"

#include <unordered_map>
#include <utility>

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
        world.forEachLiveObject([&](GameObject& o) {
            while (!open.empty() && !o.transform().isChildOf(open.back().first->transform())) open.pop_back();
            WidgetLayout::Node n{&o, open.empty() ? -1 : open.back().second,
                                 static_cast<std::uint32_t>(layout.widgets.size()), 0, {}, false};
            for (auto& comp : o.components())
                if (isWidget(*comp)) layout.widgets.push_back(static_cast<Widget*>(comp.get()));
            n.count = static_cast<std::uint32_t>(layout.widgets.size()) - n.first;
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
            if (!w->enabled()) continue;
            w->beforeChildren(r);
            out.push_back({w, r});
        }
    }
}

const Placed* topmost(const std::vector<Placed>& placed, Vec2 p) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it)
        if (it->widget->takesPresses && it->rect.contains(p)) return &*it;
    return nullptr;
}

// The widget at or above the hit one that handles presses.
Widget* handlerFor(Widget* hit) {
    if (!hit) return nullptr;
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
    // What came since the last frame, in order: the release of the press held before (its
    // release comes before any new press), a new press, and that press's release too when it
    // ended before this frame (a tap: one click).
    auto release = [&](Vec2 at) {
        pressing_ = false;
        auto* w = dynamic_cast<Widget*>(world.componentAt(pressed_));
        pressed_ = {};
        if (!w) return;
        const Placed* hit = topmost(placed, at);
        bool over = handlerFor(hit ? hit->widget : nullptr) == w;
        Rect r;
        rectOf(w, r);
        world.guarded(*w, [&] { w->pointerUp(at, r, over); });
    };
    if (pressing_ && in.pointerUp()) release(in.pointerFirstUpPosition());
    if (in.pointerDown()) {
        Vec2 at = in.pointerDownPosition();
        const Placed* hit = topmost(placed, at);
        Widget* h = handlerFor(hit ? hit->widget : nullptr);
        pressed_ = h ? h->id() : SlotId{};
        pressing_ = true;
        Rect r;
        if (h && rectOf(h, r)) world.guarded(*h, [&] { h->pointerDown(at, r); });
        if (!in.pointerStillHeld()) release(in.pointerUpPosition());
    } else if (pressing_ && !in.pointerStillHeld()) {
        release(p);  // its release came in a frame without a GUI pass (the world suspended)
    } else if (pressing_) {
        auto* pressedWidget = dynamic_cast<Widget*>(world.componentAt(pressed_));
        Rect r;
        if (pressedWidget && rectOf(pressedWidget, r)) world.guarded(*pressedWidget, [&] { pressedWidget->pointerDrag(p, r); });
    }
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
    im_.pointer = in.pointerPosition() / im_.scale;
    im_.downAt = in.pointerDownPosition() / im_.scale;
    im_.upAt = in.pointerUpPosition() / im_.scale;
    im_.releasedAt = in.pointerFirstUpPosition() / im_.scale;
    // The press held before ends first (before any new press); one whose release came in a
    // frame without a GUI pass (the world suspended) ends without a click.
    im_.released.reset();
    if (im_.hot && in.pointerUp()) im_.released = std::exchange(im_.hot, std::nullopt);
    else if (!in.pointerStillHeld()) im_.hot.reset();
    im_.down = in.pointerDown();
    im_.up = im_.down && !in.pointerStillHeld();
    im_.held = in.pointerStillHeld();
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
    if (!im_.held) im_.hot.reset();
    im_.released.reset();
    im_.scope = {};
    im_.list = nullptr;  // outside the pass the Gui calls draw nothing
}

namespace {
const bool kInstalled = [] {
    defaultBackends().gui = [] { return std::make_unique<GuiSystem>(); };
    return true;
}();
}  // namespace

}  // namespace eng
