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

struct Placed {
    Widget* widget;
    Rect rect;
};

// Every enabled widget on a live object, in scene order, with its rectangle.
std::vector<Placed> placeWidgets(World& world) {
    std::vector<Placed> out;
    if (Widget::instances() == 0) return out;
    Vec2 screen = world.screenSize();
    const float scale = world.uiScale();
    std::unordered_map<const GameObject*, Rect> rects;
    world.forEachLiveObject([&](GameObject& o) {
        if (!o.isLive()) return;
        Rect parent{0, 0, screen.x, screen.y};
        for (const GameObject* up = o.parent(); up; up = up->parent())
            if (auto it = rects.find(up); it != rects.end()) {
                parent = it->second;
                break;
            }
        bool first = true;
        for (auto& comp : o.components()) {
            auto* w = dynamic_cast<Widget*>(comp.get());
            if (!w || w->isDestroyed()) continue;
            Rect r = w->layout(parent, scale);
            if (first) rects[&o] = r;  // children are placed in the first widget's rectangle
            first = false;
            if (!w->enabled()) continue;
            w->beforeChildren(r);
            out.push_back({w, r});
        }
    });
    return out;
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
    auto placed = placeWidgets(world);
    const Placed* p = topmost(placed, point);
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
    auto placed = placeWidgets(world);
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
            bool over = handlerFor(hit ? hit->widget : nullptr) == pressedWidget;
            Rect r;
            rectOf(pressedWidget, r);
            world.guarded(*pressedWidget, [&] { pressedWidget->pointerUp(p, r, over); });
        }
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
    if (!im_.held) im_.hot.reset();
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
