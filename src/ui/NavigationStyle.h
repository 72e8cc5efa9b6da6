// NavigationStyle: the colours and text style that the HUD's minimap and target marker share,
// so that the target reads the same on the map and over the world.
#pragma once

#include "platform/core/Assets.h"

namespace nav {

inline constexpr eng::Color kPanel{0.07f, 0.09f, 0.07f, 0.9f};       // the map's ground
inline constexpr eng::Color kPanelDeep{0.05f, 0.06f, 0.05f, 0.9f};   // backing of small texts
inline constexpr eng::Color kRim{0.92f, 0.9f, 0.82f, 0.85f};
inline constexpr eng::Color kRoad{0.78f, 0.76f, 0.68f, 0.95f};
inline constexpr eng::Color kTarget{1.0f, 0.72f, 0.1f, 1};           // the current target, everywhere
inline constexpr eng::Color kRival{0.95f, 0.28f, 0.22f, 1};
inline constexpr eng::Color kPlayer{0.35f, 0.85f, 1.0f, 1};
inline constexpr eng::Color kFinish{0.97f, 0.97f, 0.95f, 1};  // the chequers of the route's end
inline constexpr eng::Color kFinishDark{0.08f, 0.08f, 0.08f, 1};
inline constexpr float kRounding = 10;

// White text of the smallest HUD size, centred in its rectangle, on one line.
inline const eng::GuiStyle& smallCentred() {
    static const eng::GuiStyle style = [] {
        eng::GuiStyle s;
        s.name = "navigation";
        s.textColor = eng::Color{1, 1, 1, 1};
        s.fontSize = 20;
        s.alignment = "middle-center";
        s.wordWrap = false;
        return s;
    }();
    return style;
}

}  // namespace nav
