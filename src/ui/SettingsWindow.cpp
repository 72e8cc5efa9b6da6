/*
 * Turns clicks, slider drags and captured key or pad presses into stored preferences, and rebuilds
 * the captions from those preferences. A handler stores its value first and then calls refresh(),
 * so the window shows what is stored and no handler edits a caption itself. Rebinding spans
 * several frames: Rebind() or RebindPad() sets waiting_ and starts a key capture, and onFrame()
 * polls until a press ends the wait. Changed controls must also be handed to the input with
 * applyControls(), after they are stored.
 */
#include "ui/SettingsWindow.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Button.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "state/SharedSteps.h"
#include "ui/LiveMenu.h"
#include "vehicle/VehicleControls.h"

CONVOY_REGISTER(SettingsWindow) {
    c.summary("The settings screen, a window on a dimmed backdrop over a menu or a pause window, with pages Sound "
              "(effects and music), Controls (keyboard or touch and tilt, key and gamepad button bindings, dead zone, tilt "
              "sensitivity), Display (full screen, resolution, quality, test ads drawn on the desktop, live reload) and "
              "HUD (minimap on or off, north up or turning, target marker on or off, km/h or mph). Every change is "
              "stored and takes effect at once; it works while the game is paused.");
    c.field("ButtonClick", &SettingsWindow::ButtonClick)
        .meaning("The buttons' click.");
    c.op("Open", &SettingsWindow::Open);
    c.op("Close", &SettingsWindow::Close);
    c.op("ShowPage", &SettingsWindow::ShowPage);
    c.op("ToggleSound", &SettingsWindow::ToggleSound);
    c.op("ToggleMusic", &SettingsWindow::ToggleMusic);
    c.op("ToggleControlMode", &SettingsWindow::ToggleControlMode);
    c.op("Rebind", &SettingsWindow::Rebind);
    c.op("RebindPad", &SettingsWindow::RebindPad);
    c.op("RestoreDefaults", &SettingsWindow::RestoreDefaults);
    c.op("ToggleFullscreen", &SettingsWindow::ToggleFullscreen);
    c.op("SetQuality", &SettingsWindow::SetQuality);
    c.op("ToggleTestAds", &SettingsWindow::ToggleTestAds);
    c.op("ToggleMinimap", &SettingsWindow::ToggleMinimap);
    c.op("ToggleNorthUp", &SettingsWindow::ToggleNorthUp);
    c.op("ToggleTargetMarker", &SettingsWindow::ToggleTargetMarker);
    c.op("ToggleSpeedUnit", &SettingsWindow::ToggleSpeedUnit);
    c.op("ToggleLiveReload", &SettingsWindow::ToggleLiveReload);
    c.op("ToggleGhosts", &SettingsWindow::ToggleGhosts);
}

namespace {

using state::Settings;
namespace keys = state::keys;

constexpr const char* kPages[] = {"Sound", "Controls", "Display", "HUD"};
constexpr const char* kQualities[] = {"low", "medium", "high"};
constexpr eng::Color kChosen{0.85f, 0.65f, 0.2f, 1};
constexpr eng::Color kNotChosen{0.35f, 0.4f, 0.3f, 1};

const char* onOff(bool on) { return on ? "On" : "Off"; }

// Two keys named X and Y read "X / Y"; a binding without keys gives an empty caption.
std::string keysCaption(const std::vector<eng::Key>& ks) {
    std::string out;
    for (eng::Key k : ks) {
        if (!out.empty()) out += " / ";
        out += eng::keyName(k);
    }
    return out;
}

// A pad button's caption: "Pad South", "Pad LB", "Pad Up" (the D-pad) ...
std::string padCaption(std::string_view button) {
    // Buttons listed here get the short form, the others fall through to the capitalised name
    // below: "dpup" gives "Pad Up", "south" gives "Pad South".
    static const std::pair<const char*, const char*> shortNames[] = {
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"dpup", "Up"},
        {"dpdown", "Down"},     {"dpleft", "Left"},      {"dpright", "Right"}};
    for (auto& [name, shown] : shortNames)
        if (button == name) return fmt::format("Pad {}", shown);
    std::string shown(button);
    // The empty check guards shown[0], and the cast to unsigned char is needed because toupper()
    // is undefined for negative values other than EOF.
    if (!shown.empty()) shown[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(shown[0])));
    return "Pad " + shown;
}

}  // namespace

// Null both when the object is absent and when it has no Slider, so callers test the result before
// they use it.
eng::Slider* SettingsWindow::slider(const std::string& path) const {
    eng::Transform* t = transform().find(path);
    return t ? t->gameObject().getComponent<eng::Slider>() : nullptr;
}

// A path without an object or without a Text is passed over, so refresh() can run through its
// whole list in a scene that lacks some of the controls.
void SettingsWindow::setCaption(const std::string& path, const std::string& text) {
    if (eng::Transform* t = transform().find(path))
        if (auto* label = t->gameObject().getComponent<eng::Text>()) label->text = text;
}

// Every caption, slider and page from the stored settings.
void SettingsWindow::refresh() {
    const eng::PrefStore& prefs = world().prefs();
    for (const char* p : kPages) {
        // page_ is a std::string, so this compares the text and not two pointers.
        bool shown = page_ == p;
        if (eng::Transform* t = transform().find(fmt::format("Box/{}", p))) t->gameObject().setActive(shown);
        if (eng::Transform* t = transform().find(fmt::format("Box/Tabs/{}", p)))
            if (auto* b = t->gameObject().getComponent<eng::Button>()) b->color = shown ? kChosen : kNotChosen;
    }

    setCaption("Box/Sound/Effects/Caption",
               fmt::format("Sound effects: {}", onOff(Settings::getString(prefs, keys::SoundOn) == Settings::kOn)));
    // This key runs the other way round from the other switches: 1 means that music is off, any
    // other value that it is on.
    setCaption("Box/Sound/Music/Caption", fmt::format("Music: {}", onOff(Settings::getInt(prefs, keys::val) != 1)));

    eng::Controls controls = Settings::controls(prefs);
    setCaption("Box/Controls/Mode/Caption",
               controls.drivesWithKeys() ? "Driving: Keyboard" : "Driving: Touch and tilt");
    // A binding can have a key button and a pad button under the same name, so pad_ decides which
    // of the two shows the prompt.
    for (const std::string& name : eng::Controls::bindingNames())
        setCaption(fmt::format("Box/Controls/Bind_{}/Caption", name),
                   waiting_ == name && !pad_ ? "Press a key..." : keysCaption(controls.keys(name)));
    for (auto& [name, button] : controls.padButtons)
        setCaption(fmt::format("Box/Controls/Pad_{}/Caption", name),
                   waiting_ == name && pad_ ? "Press pad..." : padCaption(button));
    // These fields take the stored values together with the sliders. readSliders() compares the
    // two, so a slider that holds what it was given here is not mistaken for one the player moved.
    deadzone_ = controls.padDeadzone;
    tilt_ = controls.tiltSensitivity;
    // Stored as a fraction, shown in percent: 0.75 becomes 75, and rounding removes what the float
    // multiplication may leave behind the point.
    scale_ = std::round(Settings::getFloat(prefs, keys::renderScale) * 100);
    if (auto* s = slider("Box/Controls/Deadzone")) s->setValue(deadzone_);
    if (auto* s = slider("Box/Controls/Tilt")) s->setValue(tilt_);
    if (auto* s = slider("Box/Display/Scale")) s->setValue(scale_);
    setCaption("Box/Controls/Deadzone/Label", fmt::format("Gamepad dead zone: {:.2f}", deadzone_));
    setCaption("Box/Controls/Tilt/Label", fmt::format("Tilt sensitivity: {:.2f}x", tilt_));

    // Kept so that onFrame() can tell when the preference has been changed from outside the
    // window.
    fullscreen_ = Settings::getInt(prefs, keys::fullscreen);
    setCaption("Box/Display/Fullscreen/Caption", fmt::format("Full screen: {}", onOff(fullscreen_ == 1)));
    setCaption("Box/Display/LiveReload/Caption",
               fmt::format("Live reload: {}", onOff(Settings::getInt(prefs, keys::liveReload) == 1)));
    setCaption("Box/Display/Scale/Label", fmt::format("Rendering resolution: {:.0f}%", scale_));
    setCaption("Box/Display/TestAds/Caption", fmt::format("Show test ads: {}", onOff(Settings::getInt(prefs, keys::showAds) == 1)));
    std::string quality = Settings::getString(prefs, keys::renderQuality);
    for (const char* q : kQualities)
        if (eng::Transform* t = transform().find(fmt::format("Box/Display/Quality_{}", q)))
            if (auto* b = t->gameObject().getComponent<eng::Button>()) b->color = quality == q ? kChosen : kNotChosen;

    setCaption("Box/HUD/Minimap/Caption", fmt::format("Minimap: {}", onOff(Settings::getInt(prefs, keys::minimap) == 1)));
    setCaption("Box/HUD/MapTurn/Caption",
               Settings::getInt(prefs, keys::minimapNorthUp) == 1 ? "Map: North up" : "Map: Turns with the car");
    setCaption("Box/HUD/Marker/Caption",
               fmt::format("Target marker: {}", onOff(Settings::getInt(prefs, keys::targetMarker) == 1)));
    setCaption("Box/HUD/Units/Caption",
               Settings::getString(prefs, keys::speedUnit) == "mph" ? "Speed: mph" : "Speed: km/h");
    setCaption("Box/HUD/Ghosts/Caption", fmt::format("Ghost car: {}", onOff(Settings::getInt(prefs, keys::ghosts) == 1)));
}

void SettingsWindow::stopWaiting() {
    // The input's capture is shared, so it is cancelled only if this window was waiting; otherwise
    // an idle window that closes would end another window's wait.
    if (!waiting_.empty()) world().input().cancelCapture();
    waiting_.clear();
    pad_ = false;
}

void SettingsWindow::Open() {
    state::clickFeedback(*this, ButtonClick);
    // A wait left over ends before refresh(), so no button opens with a "Press a key..." caption.
    stopWaiting();
    gameObject().setActive(true);
    refresh();
}

void SettingsWindow::Close() {
    state::clickFeedback(*this, ButtonClick);
    stopWaiting();
    gameObject().setActive(false);
}

void SettingsWindow::ShowPage(const std::string& page) {
    state::clickFeedback(*this, ButtonClick);
    // An unknown name keeps the current page, though the click still sounds and a wait still ends.
    for (const char* p : kPages)
        if (page == p) page_ = page;
    stopWaiting();
    refresh();
}

void SettingsWindow::ToggleSound() {
    state::clickFeedback(*this, ButtonClick);
    // Anything but kOn counts as off, so a click on such a value turns the effects on.
    bool on = Settings::getString(world().prefs(), keys::SoundOn) == Settings::kOn;
    Settings::set(world().prefs(), keys::SoundOn, std::string(on ? Settings::kOff : Settings::kOn));
    refresh();
}

void SettingsWindow::ToggleMusic() {
    state::clickFeedback(*this, ButtonClick);
    bool on = Settings::getInt(world().prefs(), keys::val) != 1;
    // Here on is the state before the click: music that was on is stored as 1, its off value,
    // while musicBool gets the new state the plain way round, false for off.
    Settings::set(world().prefs(), keys::val, on ? 1 : 0);
    LiveMenu::musicBool = !on;
    // A window that froze the game keeps it quiet; leaving that window applies the setting.
    if (world().time().timeScale != 0) state::applyMusicSetting(world());
    refresh();
}

void SettingsWindow::ToggleControlMode() {
    state::clickFeedback(*this, ButtonClick);
    // The mode before the click. When it is true, "touch" is stored, so the argument that
    // applyToLiveCars() gets below is true when the new mode is touch.
    bool keyboard = Settings::controls(world().prefs()).drivesWithKeys();
    Settings::set(world().prefs(), keys::controlMode, std::string(keyboard ? "touch" : "keyboard"));
    // applyControls() is given the world and no mode, so the new mode has to be in the preferences
    // before this call.
    Settings::applyControls(world());
    VehicleControls::applyToLiveCars(world(), keyboard);
    refresh();
}

void SettingsWindow::Rebind(const std::string& binding) {
    state::clickFeedback(*this, ButtonClick);
    const auto& names = eng::Controls::bindingNames();
    // Ends an earlier wait first, so choosing a second binding moves the wait there, and clears
    // pad_ so that a key is expected. A name that is not a binding then starts no new wait.
    stopWaiting();
    if (std::find(names.begin(), names.end(), binding) != names.end()) {
        waiting_ = binding;
        world().input().captureNextKey();
    }
    refresh();
}

void SettingsWindow::RebindPad(const std::string& binding) {
    state::clickFeedback(*this, ButtonClick);
    stopWaiting();
    // Only bindings with a default pad button can wait for one; with another name the earlier wait
    // has ended and no new one starts.
    if (eng::Controls::defaultPadButtons().contains(binding)) {
        waiting_ = binding;
        pad_ = true;
        // Keys are the window's too while it waits: Escape stops the wait, others do nothing.
        world().input().captureNextKey();
        // Claimed at once and not just from the first waitForPad(), which repeats the claim in
        // each frame of the wait.
        eng::GuiSystem::claimNavigation(world());
    }
    refresh();
}

void SettingsWindow::waitForPad() {
    eng::Input& in = world().input();
    eng::GuiSystem::claimNavigation(world());  // the pad's south and D-pad bind, not navigate
    const eng::PadState &pad = in.pad(), &was = in.previousPad();
    // Counts a button only in the frame it goes down, so one held since an earlier frame does not
    // bind itself. A pad that was not connected the frame before counts as having had nothing
    // pressed.
    auto wentDown = [&](bool eng::PadState::*b) { return pad.connected && pad.*b && !(was.connected && was.*b); };
    std::string pressed;
    // When several buttons go down in one frame, the first in the table's order is taken.
    for (auto& b : eng::PadState::buttonTable())
        if (pressed.empty() && wentDown(b.member)) pressed = b.name;
    // The pad's East also reads as Escape outside levels: the pad's press comes first.
    eng::Key k = in.takeCapturedKey();
    if (pressed.empty() && k != eng::Key::Escape) {
        // A key other than Escape may have used up the capture; starting it again keeps the next
        // key, Escape included, for this window.
        if (!in.capturing()) in.captureNextKey();
        return;
    }
    // Escape arrives here with pressed empty, and Start as a button that cannot be bound; both
    // skip the block and end the wait with the bindings unchanged.
    if (eng::Controls::padBindable(pressed)) {
        eng::Controls controls = Settings::controls(world().prefs());
        controls.rebindPad(waiting_, pressed);
        // Stores every pad binding, since rebindPad() can change two: if Jump takes the button of
        // Reset, Reset gets the one Jump had.
        for (auto& [name, button] : controls.padButtons) Settings::set(world().prefs(), Settings::padBindingKey(name), button);
        Settings::applyControls(world());
        eng::Log::info(fmt::format("{} bound to the pad's {}", waiting_, pressed));
    }
    stopWaiting();
    refresh();
}

void SettingsWindow::RestoreDefaults() {
    state::clickFeedback(*this, ButtonClick);
    stopWaiting();
    for (const std::string& name : eng::Controls::bindingNames()) Settings::restore(world().prefs(), Settings::bindingKey(name));
    for (auto& [name, button] : eng::Controls::defaultPadButtons())
        Settings::restore(world().prefs(), Settings::padBindingKey(name));
    // Called once after both loops, so the input takes the default keys and pad buttons together.
    Settings::applyControls(world());
    refresh();
}

// Stores the choice and no more. refresh() copies it to fullscreen_, so onFrame() finds no
// difference to catch up with.
void SettingsWindow::ToggleFullscreen() {
    state::clickFeedback(*this, ButtonClick);
    bool on = Settings::getInt(world().prefs(), keys::fullscreen) == 1;
    Settings::set(world().prefs(), keys::fullscreen, on ? 0 : 1);
    refresh();
}

void SettingsWindow::SetQuality(const std::string& quality) {
    state::clickFeedback(*this, ButtonClick);
    Settings::set(world().prefs(), keys::renderQuality, quality);
    refresh();
}

// For switches that are on at 1 and need nothing beyond being stored: 1 becomes 0, any other value
// becomes 1. Music cannot use it, because its 1 means off and other state has to follow the
// change.
void SettingsWindow::toggle(const char* key) {
    state::clickFeedback(*this, ButtonClick);
    Settings::set(world().prefs(), key, Settings::getInt(world().prefs(), key) == 1 ? 0 : 1);
    refresh();
}

void SettingsWindow::ToggleTestAds() { toggle(keys::showAds); }
void SettingsWindow::ToggleLiveReload() { toggle(keys::liveReload); }
void SettingsWindow::ToggleMinimap() { toggle(keys::minimap); }
void SettingsWindow::ToggleNorthUp() { toggle(keys::minimapNorthUp); }
void SettingsWindow::ToggleTargetMarker() { toggle(keys::targetMarker); }
void SettingsWindow::ToggleGhosts() { toggle(keys::ghosts); }

void SettingsWindow::ToggleSpeedUnit() {
    state::clickFeedback(*this, ButtonClick);
    // Any value but "mph" counts as km/h, as in refresh(), so the click then stores "mph".
    bool mph = Settings::getString(world().prefs(), keys::speedUnit) == "mph";
    Settings::set(world().prefs(), keys::speedUnit, std::string(mph ? "kmh" : "mph"));
    refresh();
}

// A slider the player moved is stored at once.
void SettingsWindow::readSliders() {
    bool changed = false;
    // The exact float comparison works because last is a copy of the slider's value or of the one
    // it was given. The divisor turns the slider's unit into the stored one: 85 percent is stored
    // as 0.85, while the other two are stored as they stand.
    auto follow = [&](const char* path, float& last, const char* key, float divisor) {
        eng::Slider* s = slider(path);
        if (!s || s->value() == last) return;
        last = s->value();
        Settings::set(world().prefs(), key, last / divisor);
        changed = true;
    };
    follow("Box/Controls/Deadzone", deadzone_, keys::padDeadzone, 1);
    follow("Box/Controls/Tilt", tilt_, keys::tiltSensitivity, 1);
    follow("Box/Display/Scale", scale_, keys::renderScale, 100);
    // Most of the work is skipped in frames without a drag; with one, the controls are applied
    // once, however many sliders moved.
    if (!changed) return;
    Settings::applyControls(world());
    refresh();
}

void SettingsWindow::onFrame() {
    // Must come before the full-screen check: refresh() sets the sliders back to the stored
    // values, which would undo a drag not yet read.
    readSliders();
    // F11 switches full screen behind the window's back: show what it stored.
    if (fullscreen_ >= 0 && Settings::getInt(world().prefs(), keys::fullscreen) != fullscreen_) refresh();
    if (waiting_.empty()) return;
    // waitForPad() takes the captured key itself, so the key handling below must not run in the
    // same wait.
    if (pad_) return waitForPad();
    eng::Key k = world().input().takeCapturedKey();
    if (k == eng::Key::None) {
        // Another settings window that stopped waiting cancelled the capture: take it up again.
        if (!world().input().capturing()) world().input().captureNextKey();
        return;
    }
    // Escape ends a wait without a change, except for Cancel: there it is a key like the others,
    // or it could not be bound to Cancel again from this window.
    if (k != eng::Key::Escape || waiting_ == "Cancel") {
        eng::Controls controls = Settings::controls(world().prefs());
        controls.rebind(waiting_, k);
        // Writes the whole set as it stands after rebind(), so the preferences match the controls
        // object in every binding.
        for (const std::string& name : eng::Controls::bindingNames())
            Settings::set(world().prefs(), Settings::bindingKey(name), eng::Controls::format(controls.keys(name)));
        Settings::applyControls(world());
        eng::Log::info(fmt::format("{} bound to {}", waiting_, eng::keyName(k)));
    }
    // Clearing the name is enough to end this wait: the captured key has been taken, and pad_ is
    // false on this path.
    waiting_.clear();
    refresh();
}
