#include "platform/gui/GuiSystem.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/gui/Button.h"
#include "platform/gui/Panel.h"
#include "platform/gui/ScrollRect.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Widget.h"

namespace eng {

GuiSystem* GuiSystem::of(World& world) { return dynamic_cast<GuiSystem*>(world.gui()); }

namespace {
bool gBusy = false;
}
void GuiSystem::setBusy(bool b) { gBusy = b; }
bool GuiSystem::busy() { return gBusy; }

std::string gNotice;
bool gNoticeNew = false;
double gNoticeUntil = 0;
void GuiSystem::showNotice(std::string text) {
    gNotice = std::move(text);
    gNoticeNew = true;
}
const std::string& GuiSystem::notice() { return gNotice; }

namespace {
std::string gReportTitle;
std::vector<std::string> gReport;
}  // namespace
void GuiSystem::showReport(std::string title, std::vector<std::string> lines) {
    gReportTitle = std::move(title);
    gReport = std::move(lines);
}
void GuiSystem::clearReport() {
    gReportTitle.clear();
    gReport.clear();
}
const std::string& GuiSystem::reportTitle() { return gReportTitle; }
const std::vector<std::string>& GuiSystem::reportLines() { return gReport; }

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

Widget* GuiSystem::pressTargetAt(World& world, Vec2 point) {
    WidgetLayout layout;
    placeWidgets(world, layout);
    const Placed* p = topmost(layout.placed, point);
    return handlerFor(p ? p->widget : nullptr);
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
    navigate(world);
    modal_ = false;
    for (auto& pl : placed) {
        if (pl.widget->isDestroyed() || !pl.widget->gameObject().isLive()) continue;
        if (!modal_) {
            if (auto* panel = dynamic_cast<const Panel*>(pl.widget); panel && panel->modal) {
                modal_ = true;
                modalAt_ = list_.commands.size();
            }
        }
        pl.widget->draw(list_, pl.rect);
    }
}

// [SECTION] Navigation

namespace {

Vec2 centre(const Rect& r) { return Vec2(r.x + r.width / 2, r.y + r.height / 2); }

bool covers(const Rect& a, const Rect& b) {
    return a.x <= b.x && a.y <= b.y && a.x + a.width >= b.x + b.width && a.y + a.height >= b.y + b.height;
}

bool focusable(const Widget& w);

// Whether the widget is in sight: nothing above it that takes presses (and is not a part of
// it) hides it whole, as a window's backdrop or another button in its place does. A picture
// on it that is not much larger (a lock over a level button) leaves it in sight; the press
// is the lock's, as the pointer's is.
bool reachable(const std::vector<Placed>& placed, std::size_t index) {
    const Placed& pl = placed[index];
    const float area = pl.rect.width * pl.rect.height;
    for (std::size_t i = index + 1; i < placed.size(); ++i) {
        const Placed& above = placed[i];
        if (!above.widget->takesPresses || !covers(above.rect, pl.rect) || handlerFor(above.widget) == pl.widget) continue;
        if (focusable(*above.widget) || above.rect.width * above.rect.height > 2 * area) return false;
    }
    return true;
}

// How far apart two rectangles lie across a direction of movement (0 where they overlap
// seen along it: a wide slider under two buttons is straight below both).
float sideGap(const Rect& a, const Rect& b, Vec2 move) {
    bool horizontal = move.x != 0;
    float a0 = horizontal ? a.y : a.x, a1 = a0 + (horizontal ? a.height : a.width);
    float b0 = horizontal ? b.y : b.x, b1 = b0 + (horizontal ? b.height : b.width);
    return std::max(0.0f, std::max(a0, b0) - std::min(a1, b1));
}

bool focusable(const Widget& w) {
    if (auto* b = dynamic_cast<const Button*>(&w)) return b->interactable;
    if (auto* s = dynamic_cast<const Slider*>(&w)) return s->interactable;
    return false;
}

}  // namespace

Vec2 GuiSystem::heldDirection(const Input& in) {
    const PadState& pad = in.pad();
    const Controls& c = in.controls();
    auto key = [&](std::string_view binding) { return c.bound(binding, [&](Key k) { return in.getKey(k); }); };
    float x = 0, y = 0;
    if (pad.connected) {
        x = (pad.dpadRight ? 1.0f : 0.0f) - (pad.dpadLeft ? 1.0f : 0.0f);
        y = (pad.dpadDown ? 1.0f : 0.0f) - (pad.dpadUp ? 1.0f : 0.0f);
        // The stick: its larger push, past half way.
        if (x == 0 && y == 0 && std::max(std::abs(pad.leftX), std::abs(pad.leftY)) > kStickPush) {
            if (std::abs(pad.leftX) >= std::abs(pad.leftY)) x = pad.leftX > 0 ? 1.0f : -1.0f;
            else y = pad.leftY > 0 ? 1.0f : -1.0f;
        }
    }
    if (x == 0 && y == 0) {
        x = (key("Horizontal+") ? 1.0f : 0.0f) - (key("Horizontal-") ? 1.0f : 0.0f);
        y = (key("Vertical-") ? 1.0f : 0.0f) - (key("Vertical+") ? 1.0f : 0.0f);
        if (x != 0) y = 0;  // one direction at a time
    }
    return Vec2(x, y);
}

void GuiSystem::claimNavigation(World& world) {
    if (GuiSystem* g = of(world)) g->nav_.claimed = true;
}

Widget* GuiSystem::focusedWidget(World& world) const {
    return nav_.immediate ? nullptr : dynamic_cast<Widget*>(world.componentAt(nav_.widget));
}

void GuiSystem::setFocus(Widget* w) {
    nav_.widget = w ? w->id() : SlotId{};
    nav_.immediate.reset();
}

const GuiSystem::NavTarget* GuiSystem::focusedTarget() const {
    for (auto& t : targets_)
        if (nav_.immediate ? !t.widget && t.immediate == *nav_.immediate : t.widget && t.widget->id() == nav_.widget)
            return &t;
    return nullptr;
}

void GuiSystem::collectTargets(World& world) {
    targets_.clear();
    const auto& placed = layout_.placed;
    for (std::size_t i = 0; i < placed.size(); ++i)
        if (focusable(*placed[i].widget) && !placed[i].widget->isDestroyed() && reachable(placed, i))
            targets_.push_back(NavTarget{placed[i].widget, {}, placed[i].rect});
    if (!world.input().inLevel())
        for (auto& [id, rect] : lastButtons_) targets_.push_back(NavTarget{nullptr, id, rect});
}

void GuiSystem::focusOn(World& world, const NavTarget& t) {
    if (t.widget) setFocus(t.widget);
    else nav_.widget = {}, nav_.immediate = t.immediate;
    if (!t.widget) return;
    // Inside a scroll view: scrolled into view.
    for (auto& pl : layout_.placed)
        if (auto* view = dynamic_cast<ScrollRect*>(pl.widget); view && view->content &&
            t.widget->gameObject().transform().isChildOf(view->content->transform()))
            world.guarded(*view, [&] { view->scrollToShow(t.rect, pl.rect); });
}

void GuiSystem::endNavPress(World& world, bool cancel) {
    if (!nav_.pressing) return;
    nav_.pressing = false;
    im_.navHeld = false;
    if (nav_.immediate) {
        if (cancel) im_.hot.reset();
        else im_.navUp = true;
        return;
    }
    auto* w = dynamic_cast<Widget*>(world.componentAt(nav_.pressed));
    nav_.pressed = {};
    if (!w) return;
    const auto& placed = layout_.placed;
    const Placed* hit = topmost(placed, nav_.pressPoint);
    bool over = !cancel && handlerFor(hit ? hit->widget : nullptr) == w;
    Rect r = w->screenRect();
    for (auto& pl : placed)
        if (pl.widget == w) r = pl.rect;
    world.guarded(*w, [&] { w->pointerUp(nav_.pressPoint, r, over); });
}

void GuiSystem::navigate(World& world) {
    Input& in = world.input();
    im_.navDown = im_.navUp = false;
    nav_.marked = false;
    // The pointer moving or pressing hides the mark.
    Vec2 p = in.pointerPosition();
    if (in.pointerDown() || (nav_.pointerSeen && p != nav_.lastPointer)) nav_.shown = false;
    nav_.lastPointer = p;
    nav_.pointerSeen = true;

    const bool claimed = std::exchange(nav_.claimed, false);
    const bool allowed = !claimed && (!in.inLevel() || world.time().timeScale == 0);
    const PadState& pad = in.pad();
    const bool held = (pad.connected && pad.south) || in.getKey(Key::Return);
    const bool down = (pad.connected && pad.south && !(in.previousPad().connected && in.previousPad().south)) ||
                      in.getKeyDown(Key::Return);
    // A pad pulled out in the middle of a press lets go without a click.
    const bool cancel = nav_.padPress && !pad.connected;
    if (!allowed) {
        nav_.heldDir = Vec2(0, 0);
        // A press under way still ends, so that nothing stays pressed.
        if (nav_.pressing && !held) endNavPress(world, cancel);
        return;
    }

    // This frame's move: a new direction at once, a held one repeating.
    const double now = world.time().unscaledTime;
    Vec2 dir = heldDirection(in), move(0, 0);
    if (dir != nav_.heldDir) {
        nav_.heldDir = dir;
        if (dir != Vec2(0, 0)) move = dir, nav_.repeatAt = now + kRepeatDelay;
    } else if (dir != Vec2(0, 0) && now + 1e-9 >= nav_.repeatAt) {
        move = dir;
        nav_.repeatAt = now + kRepeatEvery;
    }

    collectTargets(world);
    const NavTarget* current = focusedTarget();
    if (!current && nav_.pressing && !nav_.immediate) {
        nav_.pressing = false;  // the pressed control went away: its press with it
        nav_.pressed = {};
    }
    const bool wasShown = nav_.shown && current;
    if (move != Vec2(0, 0) || down) nav_.shown = true;
    if (!current && nav_.shown && !targets_.empty()) {
        focusOn(world, targets_.front());
        current = focusedTarget();
    }
    if (current && wasShown) {
        auto* slider = dynamic_cast<Slider*>(current->widget);
        if (slider && move.x != 0) {
            float step = (slider->maxValue - slider->minValue) / 20;
            if (slider->wholeNumbers) step = std::max(1.0f, std::round(step));
            world.guarded(*slider, [&] { slider->setValue(slider->value() + step * move.x); });
        } else if (move != Vec2(0, 0)) {
            // The nearest in that direction: those in line with it first (overlapping it seen
            // along the direction), then those within 45 degrees, then any on that side.
            Vec2 from = centre(current->rect);
            const NavTarget* best = nullptr;
            float bestScore = 0;
            int bestTier = 3;
            for (auto& t : targets_) {
                Vec2 v = centre(t.rect) - from;
                float along = v.x * move.x + v.y * move.y, across = sideGap(current->rect, t.rect, move);
                if (&t == current || along <= 1) continue;
                int tier = across == 0 ? 0 : across <= along ? 1 : 2;
                float score = along + 2 * across;
                if (tier < bestTier || (tier == bestTier && score < bestScore)) best = &t, bestScore = score, bestTier = tier;
            }
            if (best) {
                NavTarget chosen = *best;
                focusOn(world, chosen);
                current = focusedTarget();
            }
        }
        if (current && down && !nav_.pressing) {
            nav_.pressing = true;
            nav_.padPress = !in.getKeyDown(Key::Return);
            nav_.pressPoint = centre(current->rect);
            if (current->widget) {
                const Placed* hit = topmost(layout_.placed, nav_.pressPoint);
                Widget* h = handlerFor(hit ? hit->widget : nullptr);
                nav_.pressed = h ? h->id() : SlotId{};
                Rect r = current->rect;
                for (auto& pl : layout_.placed)
                    if (pl.widget == h) r = pl.rect;
                if (h) world.guarded(*h, [&] { h->pointerDown(nav_.pressPoint, r); });
            } else {
                im_.navTarget = current->immediate;
                im_.navDown = im_.navHeld = true;
            }
        }
    }
    if (nav_.pressing && !held) endNavPress(world, cancel);
    if (current && nav_.shown) {
        nav_.marked = true;
        nav_.mark = current->rect;
    }
}

// [SECTION] Immediate

void GuiSystem::beginPass(World& world) {
    list_.clear();
    im_.buttons.clear();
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
    else if (!in.pointerStillHeld() && !im_.navHeld && !im_.navUp) im_.hot.reset();  // a navigation press keeps its own
    im_.down = in.pointerDown();
    im_.up = im_.down && !in.pointerStillHeld();
    im_.held = in.pointerStillHeld();
    if (im_.down) im_.hot.reset();
    im_.blocked = modal_;
    if (modal_) im_.hot.reset();
    immediateAt_ = list_.commands.size();
}

void GuiSystem::beginComponent(Component& c) {
    im_.scope = c.id();
    im_.nextId = 0;
    im_.skin = nullptr;
    im_.matrix = GuiMatrix(1);
    im_.color = Color{1, 1, 1, 1};
}

void GuiSystem::endPass(World& world) {
    if (!im_.held && !im_.navHeld) im_.hot.reset();
    im_.released.reset();
    if (!im_.navHeld) im_.navTarget.reset();
    lastButtons_.swap(im_.buttons);
    if (modal_ && immediateAt_ > modalAt_ && immediateAt_ <= list_.commands.size()) {
        auto& c = list_.commands;
        std::rotate(c.begin() + static_cast<std::ptrdiff_t>(modalAt_), c.begin() + static_cast<std::ptrdiff_t>(immediateAt_),
                    c.end());
    }
    // The focus mark, over everything: a dark edge around a bright frame, so that it shows on
    // light and dark buttons alike.
    if (nav_.marked) {
        const float k = world.uiScale(), out = 7 * k, in = 4 * k;
        Rect r = nav_.mark;
        Rect outer{r.x - out, r.y - out, r.width + 2 * out, r.height + 2 * out};
        Rect inner{r.x - in, r.y - in, r.width + 2 * in, r.height + 2 * in};
        list_.frame(outer, Color{0.05f, 0.05f, 0.05f, 0.85f}, 3 * k, 12 * k);
        list_.frame(inner, Color{1.0f, 0.82f, 0.15f, 1}, 4 * k, 10 * k);
    }
    drawReport(world);
    drawNotice(world);
    im_.scope = {};
    im_.list = nullptr;  // outside the pass the Gui calls draw nothing
}

// The notice: white text on a dark band across the top of the screen, above everything.
void GuiSystem::drawNotice(World& world) {
    if (gNotice.empty()) return;
    const double now = world.time().unscaledTime;
    if (gNoticeNew) {
        gNoticeNew = false;
        gNoticeUntil = now + kNoticeSeconds;
    }
    if (now >= gNoticeUntil) {
        gNotice.clear();
        return;
    }
    const float k = world.uiScale();
    const Vec2 screen = world.screenSize();
    const float w = std::min(screen.x - 16 * k, 760 * k), h = 44 * k;
    Rect band{(screen.x - w) / 2, 12 * k, w, h};
    list_.rect(band, Color{0.08f, 0.08f, 0.1f, 0.88f}, GuiMatrix(1), 8 * k);
    list_.text(band, gNotice, 24 * k, Color{1, 1, 1, 1}, TextAnchor::MiddleCenter, true);
}

// The report: a dark panel across the screen under the notice's band, the title in yellow and
// each message in white, wrapped to as many lines as it needs (up to three).
void GuiSystem::drawReport(World& world) {
    if (gReportTitle.empty() && gReport.empty()) return;
    const float k = world.uiScale();
    const Vec2 screen = world.screenSize();
    const float size = World::kSmallestUiText * k, line = size * 1.3f, pad = 10 * k;
    const float w = screen.x - 32 * k, textW = w - 2 * pad;
    // Characters a line holds, from the font's average advance (about half its size).
    const auto perLine = static_cast<std::size_t>(std::max(8.0f, textW / (size * 0.52f)));
    std::vector<std::pair<std::string, float>> rows;  // text and height
    auto add = [&](std::string t) {
        std::size_t lines = std::clamp<std::size_t>((t.size() + perLine - 1) / std::max<std::size_t>(perLine, 1), 1, 3);
        rows.emplace_back(std::move(t), line * static_cast<float>(lines));
    };
    for (std::size_t i = 0; i < gReport.size() && i < kReportLines; ++i) add(gReport[i]);
    if (gReport.size() > kReportLines) add(fmt::format("... and {} more (all of them are in the log)", gReport.size() - kReportLines));
    float h = 2 * pad + line;
    for (auto& r : rows) h += r.second;
    Rect box{16 * k, 64 * k, w, std::min(h, screen.y - 80 * k)};
    list_.rect(box, Color{0.12f, 0.03f, 0.03f, 0.9f}, GuiMatrix(1), 6 * k);
    float y = box.y + pad;
    list_.text(Rect{box.x + pad, y, textW, line}, gReportTitle, size, Color{1.0f, 0.82f, 0.3f, 1}, TextAnchor::MiddleLeft, false);
    y += line;
    for (auto& [t, rh] : rows) {
        if (y + rh > box.y + box.height) break;
        list_.text(Rect{box.x + pad, y, textW, rh}, t, size, Color{1, 1, 1, 1}, TextAnchor::UpperLeft, true);
        y += rh;
    }
}

namespace {
// Static initialisation installs the factory; the bool exists only so that the lambda runs.
const bool kInstalled = [] {
    defaultBackends().gui = [] { return std::make_unique<GuiSystem>(); };
    return true;
}();
}  // namespace

}  // namespace eng
