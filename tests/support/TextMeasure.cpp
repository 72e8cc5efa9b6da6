/*
 * Loads one font into a static atlas on first use and measures text with it at whatever pixel
 * height is asked, not just the 32 it was loaded at.
 */
#include "support/TextMeasure.h"

#include <cfloat>
#include <filesystem>
#include <memory>

#include <imgui.h>

namespace test {

const TextMeasure* TextMeasure::get() {
    static const std::unique_ptr<TextMeasure> measure = []() -> std::unique_ptr<TextMeasure> {
        const char* path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        if (!std::filesystem::exists(path)) return nullptr;
        // The atlas owns the font that font_ points to, so it has to outlive the measure.
        static ImFontAtlas atlas;
        ImFont* font = atlas.AddFontFromFileTTF(path, 32);
        if (!font || !atlas.Build()) return nullptr;
        std::unique_ptr<TextMeasure> m(new TextMeasure);
        m->font_ = font;
        return m;
    }();
    return measure.get();
}

eng::Vec2 TextMeasure::size(std::string_view text, float pixels, float wrapWidth) const {
    ImVec2 s = static_cast<ImFont*>(font_)->CalcTextSizeA(pixels, FLT_MAX, wrapWidth, text.data(), text.data() + text.size());
    return eng::Vec2(s.x, s.y);
}

}  // namespace test
