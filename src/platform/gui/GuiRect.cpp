/*
 * Turns a rectangle laid out on the reference screen into one for the actual GUI screen, and reads
 * and writes it in scene files. Loading and saving share one table of nine names, whose order
 * alone fixes each anchor point. Loading assigns its result only after every check has passed, so
 * a failed load leaves the caller's value untouched.
 */
#include "platform/gui/GuiRect.h"

#include <array>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/World.h"
#include "platform/gui/Gui.h"

namespace eng {

namespace {

constexpr std::array<const char*, 9> kNames = {"upper-left", "upper-center", "upper-right",
                                               "middle-left", "middle-center", "middle-right",
                                               "lower-left", "lower-center", "lower-right"};

// The index counts row by row, three to a row, so the name table must keep that order: index 6
// gives column 0, row 2, hence (0, 1), lower-left.
Vec2 anchorAt(std::size_t i) { return Vec2(0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3)); }

constexpr const char* kForm = "[x, y, width, height] or {\"rect\": [x, y, width, height], \"anchor\": \"lower-left\"}";

}  // namespace

Rect GuiRect::on(Vec2 guiScreen) const {
    const Vec2 ref = World::kUiReferenceSize;
    // With anchor.x = 1 on a screen 1600 wide, x = 1100 becomes 1100 + 320 = 1420, keeping its
    // distance to the right edge.
    return Rect{rect.x + anchor.x * (guiScreen.x - ref.x), rect.y + anchor.y * (guiScreen.y - ref.y), rect.width,
                rect.height};
}

Rect GuiRect::now() const {
    if (!World::currentOrNull()) return rect;
    return on(Vec2(Gui::screenWidth(), Gui::screenHeight()));
}

std::string GuiRect::anchorName() const {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (anchorAt(i) == anchor) return kNames[i];
    return {};
}

bool GuiRect::anchorOf(const std::string& name, Vec2& out) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) {
            out = anchorAt(i);
            return true;
        }
    return false;
}

bool FieldCodec<GuiRect>::load(GuiRect& out, const Json& v, FieldLoadContext& ctx) {
    float f[4];
    if (v.is_array()) {
        if (!detail::loadFloats(v, f, 4, ctx, kForm)) return false;
        out = GuiRect{Rect{f[0], f[1], f[2], f[3]}, Vec2(0, 0)};
        return true;
    }
    if (!v.is_object() || !v.contains("rect")) {
        ctx.error(fmt::format("expected {}", kForm));
        return false;
    }
    // A misspelled "anchor" fails here instead of silently leaving the rectangle at the
    // upper-left.
    for (auto& [key, value] : v.items())
        if (key != "rect" && key != "anchor") {
            ctx.error(fmt::format("unknown key \"{}\" (expected \"rect\" and \"anchor\")", key));
            return false;
        }
    if (!detail::loadFloats(v["rect"], f, 4, ctx, "\"rect\": [x, y, width, height]")) return false;
    Vec2 anchor(0, 0);
    if (v.contains("anchor")) {
        const Json& a = v["anchor"];
        float xy[2];
        if (a.is_array()) {
            if (!detail::loadFloats(a, xy, 2, ctx, "\"anchor\": a name or [x, y] from 0 to 1")) return false;
            if (xy[0] < 0 || xy[0] > 1 || xy[1] < 0 || xy[1] > 1) {
                ctx.error(fmt::format("\"anchor\": {} is outside the screen (expected [x, y] from 0 to 1)", a.dump()));
                return false;
            }
            anchor = Vec2(xy[0], xy[1]);
        } else if (!a.is_string() || !GuiRect::anchorOf(a.get<std::string>(), anchor)) {
            ctx.error(fmt::format("\"anchor\": {} is none of {}", a.dump(), fmt::join(kNames, ", ")));
            return false;
        }
    }
    out = GuiRect{Rect{f[0], f[1], f[2], f[3]}, anchor};
    return true;
}

Json FieldCodec<GuiRect>::save(const GuiRect& r, FieldSaveContext&) {
    const float f[4] = {r.rect.x, r.rect.y, r.rect.width, r.rect.height};
    Json rect = detail::floatsJson(f, 4);
    // The bare array loads back with anchor (0, 0), so nothing is lost.
    if (r.anchor == Vec2(0, 0)) return rect;
    std::string name = r.anchorName();
    // A point such as (0.25, 1) has no name and is saved as fractions.
    if (name.empty()) {
        const float a[2] = {r.anchor.x, r.anchor.y};
        return Json{{"rect", rect}, {"anchor", detail::floatsJson(a, 2)}};
    }
    return Json{{"rect", rect}, {"anchor", name}};
}

}  // namespace eng
