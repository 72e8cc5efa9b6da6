/*
 * Draws immediate-mode controls and reports button clicks while a GUI pass is running. Each call
 * fetches the pass's shared state through state(), converts its layout rectangle with place and
 * appends to the pass's draw list. Buttons have no object of their own: they are known by scope
 * and call number, and the shared hot entry remembers across calls which one holds the press.
 * Skin, colour and matrix also live in that state, so a setter affects the calls after it.
 */
#include "platform/gui/Gui.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"

namespace eng {

namespace {

// Null means that no pass is running: there is no current world or GUI system, or the pass has no
// list or world set. Callers must check it before drawing.
GuiSystem::Immediate* state() {
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    GuiSystem* g = GuiSystem::of(*w);
    if (!g || !g->immediate().list || !g->immediate().world) return nullptr;
    return &g->immediate();
}

// The comparison is exact. To get hit-testing back after a rotation, restore the saved matrix with
// setMatrix; turning back by the opposite angle can leave a rounding residue.
bool isIdentity(const GuiMatrix& m) { return m == GuiMatrix(1); }

// Where a rectangle of the pass's layout lands on the screen: scaled by the pass's scale, with
// the font scaled alike; under a drawing matrix, the scale joins the matrix instead, so that
// rotation pivots stay in layout pixels.
struct Placed {
    Rect rect;
    GuiMatrix matrix;
    float fontScale;
};
Placed place(const GuiSystem::Immediate& s, const Rect& r) {
    const float k = s.scale;
    if (k == 1) return {r, s.matrix, 1};
    // At scale 2, a rectangle at (10, 20) of 100x50 becomes one at (20, 40) of 200x100, and
    // fontScale 2 enlarges text and corners alike.
    if (isIdentity(s.matrix)) return {Rect{r.x * k, r.y * k, r.width * k, r.height * k}, GuiMatrix(1), k};
    GuiMatrix scale(1);
    scale[0][0] = scale[1][1] = k;
    // The drawing matrix acts first, in layout pixels, and the scale second. fontScale is 1
    // because the matrix already enlarges the text; passing the scale again would apply it twice.
    return {r, scale * s.matrix, 1};
}

void image(GuiSystem::Immediate& s, const Rect& r, const Texture* pic) {
    Placed p = place(s, r);
    s.list->image(p.rect, pic, s.color, p.matrix);
}

// Multiplies channel by channel, so white changes nothing and an alpha of 0.5 halves the other
// colour's opacity.
Color tint(Color a, Color b) { return Color{a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

GuiSkin makeBuiltin() {
    GuiSkin s;
    s.path = "builtin";
    s.label.name = "label";
    s.label.textColor = Color{1, 1, 1, 1};
    s.label.alignment = "upper-left";
    s.button.name = "button";
    s.button.textColor = Color{0.95f, 0.95f, 0.95f, 1};
    s.button.alignment = "middle-center";
    s.button.wordWrap = false;
    s.box.name = "box";
    s.box.textColor = Color{1, 1, 1, 1};
    s.box.alignment = "upper-center";
    return s;
}

enum class Look { Button, Box };

// Draws a style's background for a state: its picture, else a built-in rounded rectangle.
void background(GuiSystem::Immediate& s, const Rect& r, const GuiStyle& st, const Texture* pic, Look look, int state) {
    if (pic) {
        image(s, r, pic);
        return;
    }
    if (st.normal || st.hover || st.active) return;  // a style with pictures but none for this state
    // Compared by address: only the built-in label style itself goes without a rectangle, not a
    // copy of it. This matters for a button drawn with that style, such as the fallback of
    // customStyle.
    if (&st == &Gui::builtinSkin().label) return;
    // State 2 is pressed and darkest, 1 is hovered or chosen by navigation and lightest, 0 is
    // idle.
    float shade = look == Look::Box ? 0.1f : (state == 2 ? 0.15f : state == 1 ? 0.35f : 0.25f);
    Placed p = place(s, r);
    s.list->rect(p.rect, tint(Color{shade, shade, shade, 0.85f}, s.color), p.matrix, 4 * p.fontScale);
}

void caption(GuiSystem::Immediate& s, const Rect& r, std::string_view text, const GuiStyle& st) {
    if (text.empty()) return;
    Placed p = place(s, r);
    s.list->text(p.rect, text, static_cast<float>(st.fontSize) * p.fontScale, tint(st.textColor, s.color),
                 textAnchorFromName(st.alignment), st.wordWrap, p.matrix);
}

bool buttonImpl(const Rect& r, std::string_view text, const GuiStyle& st, const Texture* picture) {
    GuiSystem::Immediate* s = state();
    if (!s) return false;
    // The number depends on call order within the scope, so a button added or skipped before this
    // one between press and release changes which button the press belongs to. Blocked and rotated
    // buttons still use up a number.
    int id = s->nextId++;
    bool testable = isIdentity(s->matrix) && !s->blocked;
    // r is tested unscaled, so pointer, downAt, upAt and releasedAt must be in layout pixels,
    // whereas the navigation list below gets screen pixels.
    bool inside = testable && r.contains(s->pointer);
    auto me = std::make_pair(s->scope, id);
    if (testable) s->buttons.emplace_back(me, place(*s, r).rect);  // for the navigation
    bool navMine = s->navTarget && *s->navTarget == me;
    // A press held since an earlier frame and released now; then a press begun since the last
    // frame, perhaps released again already (a tap is one click, in its frame).
    bool clicked = false;
    if (s->released && *s->released == me) {
        // Consumed by its owner even when the release was outside, so it is handled once.
        s->released.reset();
        clicked = testable && r.contains(s->releasedAt);
    }
    // The first button drawn under the press takes hot, and a later one overlapping it finds it
    // taken.
    if (s->down && !s->hot && testable && r.contains(s->downAt)) s->hot = me;
    if (navMine && s->navDown && !s->hot) s->hot = me;
    bool mine = s->hot && *s->hot == me;
    // up counts as pressed so that a tap begun and ended within one frame is still drawn pressed
    // once.
    int look = mine && (s->held || s->up || (navMine && s->navHeld)) ? 2 : inside || navMine ? 1 : 0;
    const Texture* pic = look == 2 ? (st.active ? st.active : st.normal) : look == 1 ? (st.hover ? st.hover : st.normal) : st.normal;
    background(*s, r, st, pic, Look::Button, look);
    if (picture) image(*s, r, picture);
    caption(*s, r, text, st);
    // A navigation release needs no position check, as no pointer is involved. Both releases are
    // handled after drawing, so the button does not vanish in the frame of its click.
    if (mine && navMine && s->navUp) {
        s->hot.reset();
        return true;
    }
    if (mine && s->up) {
        // The press ends wherever the pointer was let go; the position only decides whether it was
        // a click.
        s->hot.reset();
        return testable && r.contains(s->upAt);
    }
    return clicked;
}

}  // namespace

const GuiSkin& Gui::builtinSkin() {
    // Built once and kept, so references to it stay valid and the address check in background
    // works.
    static const GuiSkin skin = makeBuiltin();
    return skin;
}

const GuiSkin& Gui::skin() {
    GuiSystem::Immediate* s = state();
    return s && s->skin ? *s->skin : builtinSkin();
}

void Gui::setSkin(const GuiSkin* skin) {
    // Only the pointer is stored, so the skin must stay alive while it is current.
    if (auto* s = state()) s->skin = skin;
}

const GuiStyle& Gui::customStyle(int index) {
    const GuiSkin& k = skin();
    if (index >= 0 && static_cast<std::size_t>(index) < k.customStyles.size()) return k.customStyles[static_cast<std::size_t>(index)];
    return k.label;
}

const GuiStyle& Gui::customStyle(std::string_view name) {
    const GuiSkin& k = skin();
    for (auto& st : k.customStyles)
        if (st.name == name) return st;
    return k.label;
}

bool Gui::button(const Rect& r, std::string_view text) { return buttonImpl(r, text, skin().button, nullptr); }
bool Gui::button(const Rect& r, std::string_view text, const GuiStyle& st) { return buttonImpl(r, text, st, nullptr); }
// The empty caption draws no text; the picture goes over the button's normal background.
bool Gui::button(const Rect& r, const Texture* picture) { return buttonImpl(r, {}, skin().button, picture); }

void Gui::label(const Rect& r, std::string_view text) { label(r, text, skin().label); }
void Gui::label(const Rect& r, std::string_view text, const GuiStyle& st) {
    GuiSystem::Immediate* s = state();
    if (!s) return;
    // Unlike box, a label without a picture gets no built-in rectangle.
    if (st.normal) image(*s, r, st.normal);
    caption(*s, r, text, st);
}

void Gui::box(const Rect& r, std::string_view text) { box(r, text, skin().box); }
void Gui::box(const Rect& r, std::string_view text, const GuiStyle& st) {
    GuiSystem::Immediate* s = state();
    if (!s) return;
    background(*s, r, st, st.normal, Look::Box, 0);
    caption(*s, r, text, st);
}

void Gui::drawTexture(const Rect& r, const Texture* picture) {
    GuiSystem::Immediate* s = state();
    if (!s || !picture) return;
    image(*s, r, picture);
}

void Gui::fillRect(const Rect& r, float rounding) {
    GuiSystem::Immediate* s = state();
    if (!s) return;
    Placed p = place(*s, r);
    s->list->rect(p.rect, s->color, p.matrix, rounding * s->scale);
}

void Gui::frameRect(const Rect& r, float thickness, float rounding) {
    GuiSystem::Immediate* s = state();
    if (!s) return;
    const float k = s->scale;
    // Scaled directly instead of through place, because DrawList::frame takes no matrix.
    s->list->frame(Rect{r.x * k, r.y * k, r.width * k, r.height * k}, s->color, thickness * k, rounding * k);
}

void Gui::fill(const Rect& r, Color c) {
    GuiSystem::Immediate* s = state();
    if (!s) return;
    Placed p = place(*s, r);
    s->list->rect(p.rect, tint(c, s->color), p.matrix);
}

Color Gui::color() {
    auto* s = state();
    return s ? s->color : Color{};
}
void Gui::setColor(Color c) {
    if (auto* s = state()) s->color = c;
}
GuiMatrix Gui::matrix() {
    auto* s = state();
    return s ? s->matrix : GuiMatrix(1);
}
void Gui::setMatrix(const GuiMatrix& m) {
    if (auto* s = state()) s->matrix = m;
}

void Gui::rotateAroundPivot(float degrees, Vec2 p) {
    auto* s = state();
    if (!s) return;
    float a = degrees * kDegToRad, c = std::cos(a), sn = std::sin(a);
    // Column-major: T(p) * R * T(-p).
    GuiMatrix t(1), r(1), tb(1);
    t[2] = Vec3(p.x, p.y, 1);
    tb[2] = Vec3(-p.x, -p.y, 1);
    r[0] = Vec3(c, sn, 0);
    r[1] = Vec3(-sn, c, 0);
    // Multiplying on the left applies this turn after those already set. Turning 90 degrees around
    // (100, 100) takes (110, 100) to (100, 110).
    s->matrix = t * r * tb * s->matrix;
}

float Gui::screenWidth() {
    World* w = World::currentOrNull();
    // Needs only a current world, not a running pass, so it also answers outside onGui. A drawable
    // 1920 wide at scale 1.5 gives 1280.
    return w ? w->screenSize().x / w->uiScale() : 0;
}
float Gui::screenHeight() {
    World* w = World::currentOrNull();
    return w ? w->screenSize().y / w->uiScale() : 0;
}
Vec2 Gui::toLayout(Vec2 p) {
    World* w = World::currentOrNull();
    // Without a world the point comes back unchanged, as in toScreen.
    return w ? p / w->uiScale() : p;
}
Vec2 Gui::toScreen(Vec2 p) {
    World* w = World::currentOrNull();
    return w ? p * w->uiScale() : p;
}

}  // namespace eng
