// InputMapping: what a keyboard and a gamepad mean to the game, apart from the device that
// reports them (SdlInput feeds it; tests feed it by hand).
//
// The device hands each key press and release to key(), which writes it into the Input as it
// comes and keeps the keyboard's state for the next update(); a key pressed since the last
// update counts there as held for that update even when already released again (a tap).
// The keys come through the controls' bindings (Controls in Input.h; the defaults named here).
// Keyboard axes: Horizontal (Right / D +1, Left / A -1) and Vertical (Up / W +1, Down / S -1)
// rise toward a held key at kRise units per second and fall back to 0 at kFall per second;
// pressing the opposite key snaps through 0 first; in touch mode the keys drive nothing.
// Q tilts left, E tilts right (acceleration x -kKeyTilt / +kKeyTilt); the Cancel keys are
// Escape: write() replays their presses and releases since the last update in order, so a
// tapped Cancel key reads as Escape down, held and up in one frame. Escape is the Cancel
// binding's alone: the key itself reaches the Input only through it.
// Gamepad: left stick x (the controls' dead zone) adds to Horizontal and tilts; the right
// trigger drives forward and the left one back (their difference adds to Vertical, dead
// zone kTriggerDeadZone; past half way it holds the "Vertical" button); the Jump binding's pad
// button (south unless rebound, Controls::padButtons) is Jump (the hand brake). Outside levels (menus, selection screens) East is the back key (read
// as Escape); Start is not, so that a player reaching for Start in a menu whose back key quits
// at once does not quit. In a level Start is the pause (LevelPause presses the level's pause
// button) and neither is the back key; there the Reset binding's pad button (Back unless
// rebound) holds the "Reset" button (the vehicle back on its route), as the Reset keys do. An unplugged pad counts for
// nothing, and what it held is let go in the frame it goes.
// Tilt: acceleration (x, 0, -sqrt(1 - x²)) with x the sum of stick and keys times the
// controls' tilt sensitivity, clamped to ±1.
// releaseAll() (the window lost its focus) drops the smoothed axes at once and releases
// everything held in the Input.
// Without the keyboard (convoy-sim, whose timeline writes keys and the tilt straight into the
// Input) the mapping leaves the keys alone and writes the tilt only while a pad is plugged in.
#pragma once

#include <array>

#include "platform/input/Input.h"

namespace eng {

// The keys the mapping reads, as held now.
struct HeldKeys {
    bool left = false, right = false, up = false, down = false;  // Horizontal-/+, Vertical+/-
    bool tiltLeft = false, tiltRight = false;                      // TiltLeft, TiltRight
    bool escape = false;                                           // Cancel
    bool escapeDown = false, escapeUp = false;  // a Cancel key went down / up since the last update

    // What the bindings make of the physical keys (`held(Key)` tells whether one is down);
    // in touch mode the driving keys read as released.
    template <class Held> static HeldKeys of(const Controls& c, Held&& held) {
        HeldKeys k;
        if (c.drivesWithKeys()) {
            k.left = c.bound("Horizontal-", held);
            k.right = c.bound("Horizontal+", held);
            k.up = c.bound("Vertical+", held);
            k.down = c.bound("Vertical-", held);
        }
        k.tiltLeft = c.bound("TiltLeft", held);
        k.tiltRight = c.bound("TiltRight", held);
        k.escape = c.bound("Cancel", held);
        return k;
    }
};

// What the mapping makes of them this frame.
struct MappedInput {
    float horizontal = 0, vertical = 0;  // smoothed keys plus gamepad, clamped to ±1
    bool jump = false;                   // the gamepad's Jump button; Space is bound in Input itself
    bool verticalButton = false;         // the gamepad's triggers past half way
    bool padBack = false;                // the pad's back key (East, outside levels)
    bool padReset = false;               // the pad's Reset button in a level: the "Reset" button
    bool escape = false;                 // the keys' Cancel or the pad's back key
    // The keys' Escape as the last update left it, and the Cancel keys' presses and releases since.
    bool escapeBefore = false, escapeDown = false, escapeUp = false;
    float tiltX = 0;
};

class InputMapping {
public:
    explicit InputMapping(bool keyboard = true) : keyboard_(keyboard) {}

    static constexpr float kRise = 3, kFall = 3;
    static constexpr float kStickDeadZone = Controls::kDefaultDeadzone, kTriggerDeadZone = 0.05f;
    static constexpr float kKeyTilt = 0.5f;

    // Smoothing of a keyboard axis toward target over dt seconds (the rates above).
    static float smooth(float current, float target, float dt);
    // A stick value with the dead zone applied, clamped to ±1.
    static float stick(float raw, float deadZone = kStickDeadZone);

    // A key's press or release from the device (not a repeat): written into `in` at once (all
    // but Escape, which write() gives the Cancel binding) and kept for the next update.
    void key(Input& in, Key k, bool down);
    // The keys given to key(), through the controls' bindings: as held now, or pressed since
    // the last update.
    HeldKeys keys(const Controls& controls) const;

    // One frame of dt unscaled seconds, with the controls' dead zone and tilt sensitivity;
    // `inLevel`: the running scene is a level (Input::inLevel()).
    const MappedInput& update(const HeldKeys& keys, const PadState& pad, float dt,
                              const Controls& controls = Controls::defaults(), bool inLevel = false);
    // The same from the keys given to key(); their presses and releases are then used up.
    const MappedInput& update(const PadState& pad, float dt, const Controls& controls, bool inLevel = false);
    // Writes the last update into `in`. Input adds the keys' raw -1 / 0 / +1 itself, so the
    // scripted part carries the difference to the smoothed value, plus the gamepad, whose
    // state the Input keeps too (Input::pad()).
    void write(Input& in) const;
    // Focus lost: the smoothed axes drop to 0 and everything held in `in` is released.
    void releaseAll(Input& in);

    const MappedInput& mapped() const { return out_; }

private:
    float horizontal_ = 0, vertical_ = 0;  // the keyboard's smoothed axes
    float hKeys_ = 0, vKeys_ = 0;          // the keys' raw axes this frame
    MappedInput out_;
    PadState pad_;
    bool keyEscape_ = false;  // the keys' Cancel
    bool keyboard_ = true;
    mutable bool padTilted_ = false;  // the tilt was the pad's at the last write
    // The keys as key() was told: held now, and gone down / up since the last update.
    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, wentDown_{}, wentUp_{};
};

}  // namespace eng
