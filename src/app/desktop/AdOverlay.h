// AdOverlay: the desktop's stand-in for the ad networks' screens, drawn over everything.
//
// While the ad runtime has a full-screen ad on screen (sdk::AdRuntime::showing()), a test ad
// covers the window: a solid field (kAdColour) labelled "TEST AD" with the network and the
// format, the seconds left, and a close button at the top right that ends it early
// (closeShowing()). The AdMob banner (banner()), while visible, is a strip of its size in dp
// (one dp is one GUI pixel: the drawable's pixels times eng::World::uiScaleFor, as the game's
// own interface, so that it covers as much of the HUD's edge on a screen of any shape; a
// SmartBanner spans the width) at its position: 0 top centre, 1 bottom centre, 2 top left, 3 top right,
// 4 bottom left, 5 bottom right, 6 centre.
//
// Drawn or not: the desktop has no ad network, so by default the stand-ins show their ads
// undrawn (sdk::AdRuntime::setDrawn(false)): the ad manager's sequences, the SDKs' callbacks
// and the trace run as ever, but nothing covers the game and nothing waits. --show-ads, the
// settings' "Show test ads" ("showAds") and the ads-test build draw them (adsDrawn). Drawn or
// not, an interstitial never covers a window over a level (windowOverLevel): a show asked for
// under one goes by undrawn.
//
// The layout is worked out apart from the drawing, so that the click test uses the same
// rectangles the picture shows.
#pragma once

#include <optional>

#include <imgui.h>

#include "platform/render/gl/GlGui.h"
#include "platform/sdk/AdRuntime.h"

namespace eng {
class PrefStore;
class World;
}  // namespace eng

namespace desktop {

// Whether the stand-in ads are drawn: asked for on the command line (--show-ads) or in the
// settings ("showAds" = 1), or the ad test build is running.
bool adsDrawn(bool showAdsOption, const eng::PrefStore& prefs, const eng::World& world);
// Whether a window is up over the running level: its pause button (LevelPause) cannot be
// pressed now, being hidden, not interactable or covered (by the pause window itself or a
// result window). False outside levels (no LevelPause).
bool windowOverLevel(eng::World& world);

struct AdRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The colours of the test ad and of the banner strip (RGB, 0-255).
inline constexpr unsigned char kAdColour[3] = {24, 120, 104};
inline constexpr unsigned char kBannerColour[3] = {250, 204, 48};

// The banner's strip: the bottom edge of the screen, less the HUD's lower corners, in GUI
// pixels of the 1280x720 layout (scaled as the GUI is); tools/scenelib.py keeps the levels' HUD
// out of it (BANNER_STRIP).
inline constexpr float kStripLeft = 330, kStripRight = 310;

// Where the banner lies on a screen of w x h pixels: at its position, except in a level (the
// current world's input is in a level), where any place but the strip would cover a part of
// the HUD: there it stands in the strip. nullopt when it is not visible.
std::optional<AdRect> bannerRect(const sdk::BannerState& banner, float w, float h);
// The close button of the full-screen test ad.
AdRect closeButtonRect(float w, float h);

class AdOverlay {
public:
    // Draws the banner and the full-screen ad (in that order, so the ad covers the banner).
    // Text in the UI font at the baked size for each line's own size.
    void draw(ImDrawList& dl, const eng::UiFonts& fonts, float w, float h) const;
    // Mouse presses, in pixels from the top-left. True when the overlay took the event (an
    // ad is on screen): the game does not see it.
    bool pointerDown(float x, float y, float w, float h);
    bool pointerUp(float x, float y, float w, float h);

private:
    bool closePressed_ = false;
};

}  // namespace desktop
