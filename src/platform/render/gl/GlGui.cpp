/*
 * Turns a list of GUI draw commands into ImGui draw-list primitives, in list order, so later
 * commands cover earlier ones. Each command's rectangle is laid out in its own coordinates and its
 * matrix carries the result to the screen. Text is rasterised at a ladder of fixed sizes: loading
 * fills the font list in step with the size table, and drawing picks an entry by the text's size
 * on screen. Loading adds to the current ImGui context's font atlas, so that context must exist
 * first.
 */
#include "platform/render/gl/GlGui.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <imgui.h>

namespace eng {

namespace {

ImU32 colorOf(Color c) {
    // Clamps first, so out-of-range channels cannot wrap; the added half rounds to nearest: 0.5
    // gives 128.
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

ImVec2 at(const GuiMatrix& m, float x, float y) {
    Vec2 p = applyMatrix(m, Vec2(x, y));
    return ImVec2(p.x, p.y);
}

bool identity(const GuiMatrix& m) { return m == GuiMatrix(1); }

}  // namespace

const std::vector<float>& UiFonts::sizes() {
    // From the smallest text drawn (World::kMinTextPixels) up, each about an eighth larger.
    static const std::vector<float> kSizes = [] {
        std::vector<float> v;
        // Gives 12, 13, 15, 17, 19, 21, 24 and so on. Rounding needs a start of at least 5: from
        // 4, 4.48 rounds back to 4 and the loop would not end.
        for (float s = 12; s < 160; s = std::round(s * 1.12f)) v.push_back(s);
        return v;
    }();
    return kSizes;
}

UiFonts UiFonts::load() {
    UiFonts fonts;
    const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (auto* p : paths) {
        if (!std::filesystem::exists(p)) continue;
        for (float size : sizes()) {
            ImFontConfig cfg;
            // Subpixel placement matters for small text; large glyphs have pixels to spare.
            cfg.OversampleH = size <= 32 ? 2 : 1;
            cfg.OversampleV = 1;
            // One entry per size, in order: forSize() uses the same index for both lists.
            fonts.fonts_.push_back(ImGui::GetIO().Fonts->AddFontFromFileTTF(p, size, &cfg));
        }
        break;
    }
    return fonts;
}

// Returns the smallest loaded size that covers the request, so glyphs are shrunk rather than
// enlarged: 14 picks 15. Past the largest size the last font is stretched; null means no font file
// was found.
ImFont* UiFonts::forSize(float pixels) const {
    if (fonts_.empty()) return nullptr;
    const auto& s = sizes();
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (s[i] >= pixels - 0.01f) return fonts_[i];
    return fonts_.back();
}

void drawGuiList(const DrawList& list, ImDrawList& out, GlTextures& textures, const UiFonts& fonts) {
    for (auto& d : list.commands) {
        const Rect& r = d.rect;
        const GuiMatrix& m = d.matrix;
        if (d.kind == DrawCommand::Kind::Frame) {
            // ImGui centres the line on the path: inset by half the width, so it lies inside.
            float h = d.thickness / 2;
            out.AddRect(at(m, r.x + h, r.y + h), at(m, r.x + r.width - h, r.y + r.height - h), colorOf(d.color), d.rounding,
                        0, d.thickness);
            continue;
        }
        if (d.kind == DrawCommand::Kind::Rect) {
            ImVec2 p1 = at(m, r.x, r.y), p2 = at(m, r.x + r.width, r.y), p3 = at(m, r.x + r.width, r.y + r.height),
                   p4 = at(m, r.x, r.y + r.height);
            if (d.texture) {
                GLuint tex = textures.get(d.texture);
                if (!tex) continue;
                // Only the part that is not transparent, within the part shown (d.uv), placed
                // where it lies in the shown part (the rect's matrix is affine: its corners
                // span a parallelogram). Pictures are stored bottom row first: v runs up while
                // the rect's rows run down.
                Vec4 o = textures.opaqueBounds(d.texture);
                const Vec4& c = d.uv;
                o = Vec4(std::max(o.x, c.x), std::max(o.y, c.y), std::min(o.z, c.z), std::min(o.w, c.w));
                // Nothing visible is left to draw. The tests on c also keep place() from dividing
                // by zero.
                if (o.x >= o.z || o.y >= o.w || c.x >= c.z || c.y >= c.w) continue;
                // Maps a texture coordinate to its point on the transformed rectangle. With c
                // spanning u 0 to 0.5, u = 0.25 lies halfway across; v at c.w gives down = 0, the
                // top edge.
                auto place = [&](float u, float v) {
                    float across = (u - c.x) / (c.z - c.x), down = 1 - (v - c.y) / (c.w - c.y);
                    return ImVec2(p1.x + (p2.x - p1.x) * across + (p4.x - p1.x) * down,
                                  p1.y + (p2.y - p1.y) * across + (p4.y - p1.y) * down);
                };
                out.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), place(o.x, o.w), place(o.z, o.w),
                                 place(o.z, o.y), place(o.x, o.y), ImVec2(o.x, o.w), ImVec2(o.z, o.w), ImVec2(o.z, o.y),
                                 ImVec2(o.x, o.y), colorOf(d.color));
            } else if (identity(m)) {
                out.AddRectFilled(p1, p3, colorOf(d.color), d.rounding);
            } else {
                out.AddQuadFilled(p1, p2, p3, p4, colorOf(d.color));
            }
            continue;
        }
        // The root of the determinant is the matrix's mean scale, and abs admits mirroring. Size
        // 16 under a doubling matrix has determinant 4, so it asks for 32 and gets the 34 font,
        // while layout stays at 16.
        ImFont* font = fonts.forSize(d.fontSize * std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0])));
        if (!font) font = ImGui::GetFont();
        float wrap = d.wrap ? r.width : 0.0f;
        ImVec2 size = font->CalcTextSizeA(d.fontSize, FLT_MAX, wrap, d.text.c_str());
        // Reads the anchor as a three-by-three grid, row by row: 5 is column 2, row 1, so
        // right-aligned and vertically centred.
        int col = static_cast<int>(d.anchor) % 3, row = static_cast<int>(d.anchor) / 3;
        float x = r.x + (r.width - size.x) * (col * 0.5f), y = r.y + (r.height - size.y) * (row * 0.5f);
        // Text too wide for its rectangle starts at the left edge, so its beginning stays in view:
        // centring 140 in 100 would start 20 too far left.
        if (col > 0 && size.x > r.width) x = r.x;
        // AddText() appends vertices in untransformed coordinates; those from this index on are
        // moved by the matrix afterwards, leaving earlier commands' vertices alone.
        int first = out.VtxBuffer.Size;
        ImVec4 clip(r.x, r.y, r.x + r.width, r.y + r.height);
        out.AddText(font, d.fontSize, ImVec2(x, y), colorOf(d.color), d.text.c_str(), nullptr, wrap,
                    identity(m) ? &clip : nullptr);
        if (!identity(m))
            for (int i = first; i < out.VtxBuffer.Size; ++i) {
                ImVec2& p = out.VtxBuffer[i].pos;
                p = at(m, p.x, p.y);
            }
    }
}

}  // namespace eng
