/*
 * Draws the test ads of the desktop build over the game and handles the pointer while a
 * full-screen one is up. Each frame's picture comes from the ad runtime's state: the banner first,
 * then the full-screen ad on top of it. Drawing and hit testing share closeButtonRect, so the
 * cross reacts exactly where it is seen. The only state kept here is whether a press began on the
 * cross.
 */
#include "app/desktop/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/World.h"
#include "platform/gui/Button.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/LevelPause.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "platform/input/Input.h"

namespace desktop {

namespace {

ImU32 rgb(const unsigned char (&c)[3], int alpha = 255) { return IM_COL32(c[0], c[1], c[2], alpha); }

// Text centred on (cx, y), the top of the line.
void centredText(ImDrawList& dl, const eng::UiFonts& fonts, float size, float cx, float y, ImU32 colour,
                 const std::string& text) {
    // Falls back to ImGui's current font when none is available for this size. The huge maximum
    // width and zero wrap width measure the text as one uncut line.
    ImFont* font = fonts.forSize(size);
    if (!font) font = ImGui::GetFont();
    ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text.c_str());
    dl.AddText(font, size, ImVec2(cx - extent.x / 2, y), colour, text.c_str());
}

}  // namespace

// Any one of the three is enough: the option, the build named "ads-test", or a stored preference
// of exactly 1.
bool adsDrawn(bool showAdsOption, const eng::PrefStore& prefs, const eng::World& world) {
    return showAdsOption || world.build().name == "ads-test" || state::Settings::getInt(prefs, state::keys::showAds) == 1;
}

// Judges by the pause button: if it cannot be pressed, something is taken to lie over the level.
// Where the pause component names no button, one on its own object is used; with no button at all
// the answer is false.
bool windowOverLevel(eng::World& world) {
    for (eng::LevelPause* pause : world.findComponents<eng::LevelPause>(true)) {
        eng::Button* button = pause->pauseButton ? &*pause->pauseButton : pause->gameObject().getComponent<eng::Button>();
        if (!button) continue;
        if (!button->gameObject().isLive() || !button->enabled() || !button->interactable) return true;
        eng::Rect r = button->screenRect();
        // Probes the button's centre: at x 10 and width 40 the test point is x 30. Another target
        // there means that the button is covered.
        if (eng::GuiSystem::pressTargetAt(world, eng::Vec2(r.x + r.width / 2, r.y + r.height / 2)) != button) return true;
    }
    return false;
}

// Banner sizes are scaled by the UI scale and capped at the window; a negative width means the
// full width available. At scale 2 in a 1280 by 720 window, a 320 by 50 banner becomes 640 by 100,
// and outside a level position 1 puts it at x 320, y 620.
std::optional<AdRect> bannerRect(const sdk::BannerState& banner, float w, float h) {
    if (!banner.visible) return std::nullopt;
    float dp = eng::World::uiScaleFor(eng::Vec2(w, h));
    float bh = std::min(h, static_cast<float>(banner.height) * dp);
    eng::World* world = eng::World::currentOrNull();
    if (world && world->input().inLevel()) {
        // In a level, wherever the banner asks to be, it stands in the strip that the HUD keeps
        // free: the bottom edge between the HUD's lower corners (the Brake and nitro buttons on
        // the left, the speedometer on the right), centred there and no wider than the strip.
        float stripLeft = kStripLeft * dp, stripRight = w - kStripRight * dp;
        // In a window too narrow to leave a strip, the whole width is used, which avoids a zero or
        // negative banner width.
        if (stripRight - stripLeft < 1) stripLeft = 0, stripRight = w;
        float stripWidth = stripRight - stripLeft;
        float bw = banner.width < 0 ? stripWidth : std::min(stripWidth, static_cast<float>(banner.width) * dp);
        return AdRect{stripLeft + (stripWidth - bw) / 2, h - bh, bw, bh};
    }
    float bw = banner.width < 0 ? w : std::min(w, static_cast<float>(banner.width) * dp);
    float left = 0, centre = (w - bw) / 2, right = w - bw;
    float top = 0, middle = (h - bh) / 2, bottom = h - bh;
    switch (banner.position) {
        case 1: return AdRect{centre, bottom, bw, bh};
        case 2: return AdRect{left, top, bw, bh};
        case 3: return AdRect{right, top, bw, bh};
        case 4: return AdRect{left, bottom, bw, bh};
        case 5: return AdRect{right, bottom, bw, bh};
        case 6: return AdRect{centre, middle, bw, bh};
        default: return AdRect{centre, top, bw, bh};
    }
}

AdRect closeButtonRect(float w, float h) {
    // Eight percent of the shorter side, but at least 40. For 1280 by 720 that is 57.6, with a
    // margin of 19.2 to the top and right edges.
    float side = std::max(40.0f, std::min(w, h) * 0.08f);
    return AdRect{w - side - side / 3, side / 3, side, side};
}

void AdOverlay::draw(ImDrawList& dl, const eng::UiFonts& font, float w, float h) const {
    const sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    if (auto banner = ads.drawn() ? ads.banner() : std::nullopt) {
        if (auto r = bannerRect(*banner, w, h)) {
            dl.AddRectFilled(ImVec2(r->x, r->y), ImVec2(r->x + r->w, r->y + r->h), rgb(kBannerColour));
            dl.AddRect(ImVec2(r->x, r->y), ImVec2(r->x + r->w, r->y + r->h), IM_COL32(90, 60, 0, 255), 0, 0, 2);
            // A banner 30 high gets text of size 12; from a height of 45 on it stays at 18.
            float size = std::min(18.0f, r->h * 0.4f);
            centredText(dl, font, size, r->x + r->w / 2, r->y + (r->h - size) / 2, IM_COL32(40, 30, 0, 255),
                        fmt::format("Test banner - AdMob - {}", banner->size));
        }
    }
    const auto& showing = ads.showing();
    if (!showing || !showing->drawn) return;
    // The field, with the labels above and below the centre so that the centre stays plain.
    dl.AddRectFilled(ImVec2(0, 0), ImVec2(w, h), rgb(kAdColour));
    float big = std::max(24.0f, h * 0.09f), small = std::max(16.0f, h * 0.04f);
    ImU32 white = IM_COL32(255, 255, 255, 255);
    centredText(dl, font, big, w / 2, h * 0.22f, white, "TEST AD");
    centredText(dl, font, small, w / 2, h * 0.22f + big * 1.2f, white,
                fmt::format("{} - {}", showing->networkName, showing->format));
    // Clamped so that an overdue ad shows 0, and rounded up below, so 2.3 seconds left reads as 3.
    double left = std::max(0.0, showing->closesAt - ads.now());
    centredText(dl, font, small, w / 2, h * 0.72f, IM_COL32(220, 240, 236, 255),
                fmt::format("closes by itself in {:.0f} s", std::ceil(left)));
    AdRect c = closeButtonRect(w, h);
    ImVec2 mid(c.x + c.w / 2, c.y + c.h / 2);
    dl.AddCircleFilled(mid, c.w / 2, closePressed_ ? IM_COL32(200, 200, 200, 255) : IM_COL32(255, 255, 255, 255));
    float k = c.w * 0.22f;
    ImU32 cross = IM_COL32(30, 30, 30, 255);
    dl.AddLine(ImVec2(mid.x - k, mid.y - k), ImVec2(mid.x + k, mid.y + k), cross, 4);
    dl.AddLine(ImVec2(mid.x - k, mid.y + k), ImVec2(mid.x + k, mid.y - k), cross, 4);
}

// Returns true for a press anywhere while a full-screen ad is drawn, not just on the cross, so the
// caller can tell that the press belongs to the ad.
bool AdOverlay::pointerDown(float x, float y, float w, float h) {
    const auto& showing = sdk::AdRuntime::instance().showing();
    if (!showing || !showing->drawn) return false;
    closePressed_ = closeButtonRect(w, h).contains(x, y);
    return true;
}

bool AdOverlay::pointerUp(float x, float y, float w, float h) {
    bool pressed = closePressed_;
    // Cleared before any return, so a press whose ad has vanished meanwhile cannot count towards
    // the next ad.
    closePressed_ = false;
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    if (!ads.showing() || !ads.showing()->drawn) return false;
    // Closing takes both press and release on the cross; sliding off it before letting go cancels.
    if (pressed && closeButtonRect(w, h).contains(x, y)) ads.closeShowing();
    return true;
}

}  // namespace desktop
