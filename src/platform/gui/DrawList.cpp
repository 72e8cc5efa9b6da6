/*
 * Collects drawing requests as commands in call order and works out how pictures and text fit
 * their rectangles. Each drawing method fills one DrawCommand and appends it; nothing is rendered
 * here. clear ends a frame and moves the heap buffers of its texts to spare_, from which text
 * takes them back.
 */
#include "platform/gui/DrawList.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/World.h"

namespace eng {

TextAnchor textAnchorFromName(const std::string& name) {
    std::string n;
    // Without the cast to unsigned char, a negative char would be undefined input for tolower.
    for (char ch : name)
        if (ch != '-' && ch != '_' && ch != ' ') n += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The order must match TextAnchor, since the index becomes the enum value: "Middle-Center" is
    // reduced to "middlecenter", index 4, MiddleCenter.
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

void DrawList::image(const Rect& r, const Texture* t, Color c, const GuiMatrix& m, Vec4 uv) {
    DrawCommand d;
    d.rect = r;
    d.texture = t;
    d.uv = uv;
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

PicturePlacement placePicture(const Rect& rect, const Texture* picture, std::string_view fit) {
    PicturePlacement p{rect, Vec4(0, 0, 1, 1)};
    // An empty picture or rectangle has no usable aspect and could make the divisions below divide
    // by zero, so it keeps the full placement.
    if (!picture || fit == "stretch" || picture->width <= 0 || picture->height <= 0 || rect.width <= 0 || rect.height <= 0)
        return p;
    const float pictureAspect = static_cast<float>(picture->width) / static_cast<float>(picture->height);
    const float rectAspect = rect.width / rect.height;
    if (fit == "cover") {
        if (rectAspect > pictureAspect) {  // wider than the picture: its top and bottom are cut
            // A 200x100 picture in a 400x100 rectangle has aspects 2 and 4, so half its height is
            // shown: v runs from 0.25 to 0.75.
            float shown = pictureAspect / rectAspect;
            p.uv = Vec4(0, 0.5f - shown / 2, 1, 0.5f + shown / 2);
        } else {
            float shown = rectAspect / pictureAspect;
            p.uv = Vec4(0.5f - shown / 2, 0, 0.5f + shown / 2, 1);
        }
    } else if (rectAspect > pictureAspect) {  // contain, in a wider rectangle
        // Any fit name other than "stretch" and "cover" ends up as contain. The same 200x100
        // picture in 400x100 becomes 200 wide, with 100 pixels free on each side.
        float w = rect.height * pictureAspect;
        p.rect = Rect{rect.x + (rect.width - w) / 2, rect.y, w, rect.height};
    } else {
        float h = rect.width / pictureAspect;
        p.rect = Rect{rect.x, rect.y + (rect.height - h) / 2, rect.width, h};
    }
    return p;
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
    // Copies the characters, so the caller's string need not outlive the call, and reuses the
    // spare buffer when it is large enough.
    d.text.assign(s);
    // Never under World::kMinTextPixels on the screen, the matrix's scale included.
    const float matrixScale = std::sqrt(std::abs(m[0][0] * m[1][1] - m[0][1] * m[1][0]));
    // The root of the determinant is the matrix's average scale: halving both axes gives 0.25,
    // hence 0.5, which doubles the minimum size, while a rotation gives 1. A matrix that flattens
    // everything gives 0 and keeps size, avoiding a division by zero.
    d.fontSize = matrixScale > 0 ? std::max(size, World::kMinTextPixels / matrixScale) : size;
    d.color = c;
    d.anchor = a;
    d.wrap = wrap;
    d.matrix = m;
    commands.push_back(std::move(d));
}

}  // namespace eng
