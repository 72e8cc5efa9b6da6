#include "platform/gui/DrawList.h"

#include <algorithm>
#include <cctype>

namespace eng {

TextAnchor textAnchorFromName(const std::string& name) {
    std::string n;
    for (char ch : name)
        if (ch != '-' && ch != '_' && ch != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    static const char* names[] = {"upperleft",  "uppercenter",  "upperright", "middleleft", "middlecenter",
                                  "middleright", "lowerleft", "lowercenter", "lowerright"};
    for (int i = 0; i < 9; ++i)
        if (n == names[i]) return static_cast<TextAnchor>(i);
    return TextAnchor::UpperLeft;
}

Vec2 applyMatrix(const GuiMatrix& m, Vec2 p) {
    Vec3 r = m * Vec3(p, 1);
    return Vec2(r.x, r.y);
}

void DrawList::rect(const Rect& r, Color c, const GuiMatrix& m, float rounding) {
    DrawCommand d;
    d.rect = r;
    d.color = c;
    d.matrix = m;
    d.rounding = rounding;
    commands.push_back(std::move(d));
}

void DrawList::image(const Rect& r, const Texture* t, Color c, const GuiMatrix& m) {
    DrawCommand d;
    d.rect = r;
    d.texture = t;
    d.color = c;
    d.matrix = m;
    commands.push_back(std::move(d));
}

void DrawList::frame(const Rect& r, Color c, float thickness, float rounding) {
    DrawCommand d;
    d.kind = DrawCommand::Kind::Frame;
    d.rect = r;
    d.color = c;
    d.thickness = thickness;
    d.rounding = rounding;
    commands.push_back(std::move(d));
}

void DrawList::clear() {
    for (auto& d : commands)
        if (d.text.capacity() > std::string().capacity()) spare_.push_back(std::move(d.text));  // held on the heap
    commands.clear();
}

void DrawList::text(const Rect& r, std::string_view s, float size, Color c, TextAnchor a, bool wrap, const GuiMatrix& m) {
    if (s.empty()) return;
    DrawCommand d;
    d.kind = DrawCommand::Kind::Text;
    d.rect = r;
    if (!spare_.empty()) {
        d.text = std::move(spare_.back());
        spare_.pop_back();
    }
    d.text.assign(s);
    d.fontSize = size;
    d.color = c;
    d.anchor = a;
    d.wrap = wrap;
    d.matrix = m;
    commands.push_back(std::move(d));
}

}  // namespace eng
