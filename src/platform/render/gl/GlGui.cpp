#include "platform/render/gl/GlGui.h"

#include <filesystem>

#include <imgui.h>

namespace eng {

namespace {

ImU32 colorOf(Color c) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

ImVec2 at(const GuiMatrix& m, float x, float y) {
    Vec2 p = applyMatrix(m, Vec2(x, y));
    return ImVec2(p.x, p.y);
}

bool identity(const GuiMatrix& m) { return m == GuiMatrix(1); }

}  // namespace

ImFont* loadUiFont(float pixels) {
    const char* paths[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    for (auto* p : paths)
        if (std::filesystem::exists(p)) {
            ImFontConfig cfg;
            cfg.OversampleH = 2;
            cfg.OversampleV = 2;
            return ImGui::GetIO().Fonts->AddFontFromFileTTF(p, pixels, &cfg);
        }
    return nullptr;
}

void drawGuiList(const DrawList& list, ImDrawList& out, GlTextures& textures, ImFont* font) {
    if (!font) font = ImGui::GetFont();
    for (auto& d : list.commands) {
        const Rect& r = d.rect;
        const GuiMatrix& m = d.matrix;
        if (d.kind == DrawCommand::Kind::Rect) {
            ImVec2 p1 = at(m, r.x, r.y), p2 = at(m, r.x + r.width, r.y), p3 = at(m, r.x + r.width, r.y + r.height),
                   p4 = at(m, r.x, r.y + r.height);
            if (d.texture) {
                GLuint tex = textures.get(d.texture);
                if (!tex) continue;
                // Pictures are stored bottom row first.
                out.AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(tex)), p1, p2, p3, p4, ImVec2(0, 1),
                                 ImVec2(1, 1), ImVec2(1, 0), ImVec2(0, 0), colorOf(d.color));
            } else if (identity(m)) {
                out.AddRectFilled(p1, p3, colorOf(d.color), d.rounding);
            } else {
                out.AddQuadFilled(p1, p2, p3, p4, colorOf(d.color));
            }
            continue;
        }
        float wrap = d.wrap ? r.width : 0.0f;
        ImVec2 size = font->CalcTextSizeA(d.fontSize, FLT_MAX, wrap, d.text.c_str());
        int col = static_cast<int>(d.anchor) % 3, row = static_cast<int>(d.anchor) / 3;
        float x = r.x + (r.width - size.x) * (col * 0.5f), y = r.y + (r.height - size.y) * (row * 0.5f);
        if (col > 0 && size.x > r.width) x = r.x;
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
