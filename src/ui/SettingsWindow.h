// SettingsWindow: the settings screen, a window on a dimmed backdrop that opens over a menu or
// a level's pause window. Its four pages are Sound (effects "SoundOn", music "val"),
// Controls (keyboard or touch-and-tilt, the key bindings, the gamepad dead zone and the tilt
// sensitivity), Display (full screen, rendering resolution, quality, whether the desktop
// draws its test ads: "showAds", live reload) and HUD (the minimap on or off, north up or
// turning, the target marker on or off, speed in km/h or mph, the best run's ghost car on or
// off: "ghosts"). Every change is
// stored at once through state::Settings and takes effect at once: controls in the input,
// music as the menus' music buttons do (LiveMenu.musicBool and the listener volume, which
// stays 0 while a window has frozen the game; resuming applies the setting).
//
// Rebinding: a binding's button waits for the next key that goes down, which becomes the
// binding's one key (Escape stops the wait, except for the Cancel binding). A binding with a
// pad button (Jump, Reset) has a second button that waits for the next pad button that goes
// down (any but Start), which becomes the binding's (a binding that had it takes the old one);
// Escape or the pad's Start stops that wait, other keys do nothing then, and the GUI's pad
// navigation rests while it lasts. "Restore defaults" gives every binding its default keys
// and pad button back. Nothing here waits on scaled time, so
// the window works at time scale 0.
//
// The window's objects, under the component's own object (names fixed by the scene piece
// tools/scenelib.py settings_window):
//   Box/Sound, Box/Controls, Box/Display          the pages; tabs Box/Tabs/Sound ...
//   Box/Sound/Effects, Box/Sound/Music            switches (a Button with a Text "Caption")
//   Box/Controls/Mode, Box/Controls/Bind_NAME     the mode switch, a binding's key button
//   Box/Controls/Pad_NAME                         a binding's pad button (Jump, Reset)
//   Box/Controls/Deadzone, Box/Controls/Tilt      Slider, with a Text "Label"
//   Box/Display/Fullscreen, Box/Display/Scale     a switch; a Slider in percent, with "Label"
//   Box/Display/Quality_low ... Quality_high      the quality buttons
//   Box/Display/TestAds                           a switch
//   Box/HUD/Minimap, Box/HUD/MapTurn, Box/HUD/Marker, Box/HUD/Units   switches
//   Box/HUD/Ghosts                                a switch: levels show their best run's ghost
//   Box/Display/LiveReload                        a switch: the desktop reloads a saved scene
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace eng {
class Button;
class Slider;
class Text;
}  // namespace eng

class SettingsWindow : public eng::Component {
    CONVOY_COMPONENT(SettingsWindow)
public:
    const eng::AudioClip* ButtonClick = nullptr;

    // Shows the window with the stored settings, on the page last shown (Sound at first).
    void Open();
    void Close();
    // "Sound", "Controls", "Display" or "HUD".
    void ShowPage(const std::string& page);

    void ToggleSound();
    void ToggleMusic();
    void ToggleControlMode();
    // Waits for the key of the binding ("Horizontal+", "Jump", ...). That key press is the
    // window's alone: Escape then cancels without reaching what else reads the back key.
    void Rebind(const std::string& binding);
    // Waits for the pad button of a binding that has one ("Jump", "Reset").
    void RebindPad(const std::string& binding);
    void RestoreDefaults();
    void ToggleFullscreen();
    // "low", "medium" or "high".
    void SetQuality(const std::string& quality);
    void ToggleTestAds();
    void ToggleMinimap();
    void ToggleNorthUp();
    void ToggleTargetMarker();
    void ToggleSpeedUnit();
    // Ghosts (state::keys::ghosts): a level's next run shows its best run's ghost (app/shared/Replay.h).
    void ToggleGhosts();
    // Live reload (state::keys::liveReload): the desktop loads the running scene again when its
    // files are saved, for level designers.
    void ToggleLiveReload();

    // The binding waiting for its key (or, waitingForPad(), its pad button); empty when none is.
    const std::string& waitingFor() const { return waiting_; }
    bool waitingForPad() const { return !waiting_.empty() && pad_; }
    const std::string& page() const { return page_; }

private:
    void onFrame() override;
    void onDisabled() override { stopWaiting(); }
    void onDestroyed() override { stopWaiting(); }
    // No binding waits any more, and the input keeps no key for the window.
    void stopWaiting();
    // A frame of the wait for a pad button.
    void waitForPad();

    void refresh();
    void toggle(const char* key);
    void readSliders();
    void setCaption(const std::string& path, const std::string& text);
    eng::Slider* slider(const std::string& path) const;

    std::string page_ = "Sound";
    std::string waiting_;
    bool pad_ = false;  // waiting_ waits for a pad button
    float deadzone_ = 0, tilt_ = 0, scale_ = 0;  // the values the sliders were last set to
    int fullscreen_ = -1;  // the full-screen choice the window shows (F11 changes it too)
};
