#include "platform/gui/Gui.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"

namespace eng {

namespace {

GuiSystem::Immediate* state() {
    World* w = World::currentOrNull();
    if (!w) return nullptr;
    GuiSystem* g = GuiSystem::of(*w);
    if (!g || !g->immediate().list || !g->immediate().world) return nullptr;
    return &g->immediate();
}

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
        s.list->image(r, pic, s.color, s.matrix);
        return;
    }
    if (st.normal || st.hover || st.active) return;  // a style with pictures but none for this state
    if (&st == &Gui::builtinSkin().label) return;
    float shade = look == Look::Box ? 0.1f : (state == 2 ? 0.15f : state == 1 ? 0.35f : 0.25f);
    s.list->rect(r, tint(Color{shade, shade, shade, 0.85f}, s.color), s.matrix, 4);
}

void caption(GuiSystem::Immediate& s, const Rect& r, std::string_view text, const GuiStyle& st) {
    if (text.empty()) return;
    s.list->text(r, text, static_cast<float>(st.fontSize), tint(st.textColor, s.color),
                 textAnchorFromName(st.alignment), st.wordWrap, s.matrix);
}

bool isIdentity(const GuiMatrix& m) { return m == GuiMatrix(1); }

bool buttonImpl(const Rect& r, std::string_view text, const GuiStyle& st, const Texture* picture) {
    GuiSystem::Immediate* s = state();
    if (!s) return false;
    int id = s->nextId++;
    bool testable = isIdentity(s->matrix);
    bool inside = testable && r.contains(s->pointer);
    auto me = std::make_pair(s->scope, id);
    if (s->down && !s->hot && inside) s->hot = me;
    bool mine = s->hot && *s->hot == me;
    int look = mine && s->held ? 2 : inside ? 1 : 0;
    const Texture* pic = look == 2 ? (st.active ? st.active : st.normal) : look == 1 ? (st.hover ? st.hover : st.normal) : st.normal;
    background(*s, r, st, pic, Look::Button, look);
    if (picture) s->list->image(r, picture, s->color, s->matrix);
    caption(*s, r, text, st);
    if (mine && s->up) {
        s->hot.reset();
        return inside;
    }
    return false;
}

}  // namespace

const GuiSkin& Gui::builtinSkin() {
    static const GuiSkin skin = makeBuiltin();
    return skin;
}

const GuiSkin& Gui::skin() {
    GuiSystem::Immediate* s = state();
    return s && s->skin ? *s->skin : builtinSkin();
}

void Gui::setSkin(const GuiSkin* skin) {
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
bool Gui::button(const Rect& r, const Texture* picture) { return buttonImpl(r, {}, skin().button, picture); }

void Gui::label(const Rect& r, std::string_view text) { label(r, text, skin().label); }
void Gui::label(const Rect& r, std::string_view text, const GuiStyle& st) {
    GuiSystem::Immediate* s = state();
    if (!s) return;
    if (st.normal) s->list->image(r, st.normal, s->color, s->matrix);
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
    s->list->image(r, picture, s->color, s->matrix);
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
    s->matrix = t * r * tb * s->matrix;
}

float Gui::screenWidth() {
    World* w = World::currentOrNull();
    return w ? w->screenSize().x : 0;
}
float Gui::screenHeight() {
    World* w = World::currentOrNull();
    return w ? w->screenSize().y : 0;
}

}  // namespace eng
