/*
 * Combines recorded key changes and a gamepad snapshot into smoothed axes, button states, Escape
 * edges and a tilt, then hands them to Input. key() collects changes between frames, keys() reads
 * them through the bindings, update() computes the frame into out_, and write() sends that on.
 * update() has to run before write(), which sends whatever the last update left. releaseAll()
 * clears the key records and the axes together, so no key held earlier carries over.
 */
#include "platform/input/InputMapping.h"

#include <algorithm>
#include <cmath>

namespace eng {

float InputMapping::smooth(float current, float target, float dt) {
    // With current 0.6, target -1 and dt 0.1, current is first set to 0 and then moves by 3 * 0.1
    // to -0.3, instead of only falling to 0.3.
    if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0;  // snap through 0
    float rate = target == 0 ? kFall : kRise;
    return moveTowards(current, target, rate * dt);
}

float InputMapping::stick(float raw, float deadZone) {
    return std::abs(raw) < deadZone ? 0.0f : std::clamp(raw, -1.0f, 1.0f);
}

void InputMapping::key(Input& in, Key k, bool down) {
    auto i = static_cast<std::size_t>(k);
    // The range test comes before held_ is indexed, and an unchanged state returns early, so only
    // real changes set wentDown_ or wentUp_.
    if (k == Key::None || i >= held_.size() || held_[i] == down) return;
    held_[i] = down;
    (down ? wentDown_ : wentUp_)[i] = true;
    if (k != Key::Escape) in.setKey(k, down);
}

HeldKeys InputMapping::keys(const Controls& c) const {
    auto at = [](const auto& keys) { return [&keys](Key k) { return keys[static_cast<std::size_t>(k)]; }; };
    HeldKeys k = HeldKeys::of(c, [this](Key key) {
        auto i = static_cast<std::size_t>(key);
        return held_[i] || wentDown_[i];
    });
    // Replaces the tap-inclusive value from of() with the keys held now: write() replays a tap
    // from the two edges and ends on this state, so a tap counted here would leave Escape down.
    k.escape = c.bound("Cancel", at(held_));
    // A Cancel key held throughout keeps Escape held whatever another one does.
    bool throughout = c.bound("Cancel", [this](Key key) {
        auto i = static_cast<std::size_t>(key);
        return held_[i] && !wentDown_[i] && !wentUp_[i];
    });
    k.escapeDown = !throughout && c.bound("Cancel", at(wentDown_));
    k.escapeUp = !throughout && c.bound("Cancel", at(wentUp_));
    return k;
}

const MappedInput& InputMapping::update(const PadState& pad, float dt, const Controls& controls, bool inLevel) {
    // Read before the two fills, which would otherwise erase the taps keys() looks for.
    HeldKeys k = keys(controls);
    wentDown_.fill(false);
    wentUp_.fill(false);
    return update(k, pad, dt, controls, inLevel);
}

const MappedInput& InputMapping::update(const HeldKeys& keys, const PadState& pad, float dt, const Controls& controls,
                                        bool inLevel) {
    pad_ = pad.connected ? pad : PadState{};
    hKeys_ = (keys.right ? 1.0f : 0.0f) - (keys.left ? 1.0f : 0.0f);
    vKeys_ = (keys.up ? 1.0f : 0.0f) - (keys.down ? 1.0f : 0.0f);
    horizontal_ = smooth(horizontal_, hKeys_, dt);
    vertical_ = smooth(vertical_, vKeys_, dt);

    float padH = 0, padV = 0;
    if (pad.connected) {
        padH = stick(pad.leftX, controls.padDeadzone);
        padV = std::clamp(pad.rightTrigger, 0.0f, 1.0f) - std::clamp(pad.leftTrigger, 0.0f, 1.0f);
        if (std::abs(padV) < kTriggerDeadZone) padV = 0;
    }
    out_.horizontal = std::clamp(horizontal_ + padH, -1.0f, 1.0f);
    out_.vertical = std::clamp(vertical_ + padV, -1.0f, 1.0f);
    out_.jump = controls.padHeld("Jump", pad);
    out_.verticalButton = std::abs(padV) > 0.5f;
    // Saved before keyEscape_ is overwritten below; write() needs the old state to order a release
    // and a press.
    out_.escapeBefore = keyEscape_;
    out_.padBack = pad.connected && !inLevel && pad.east;
    out_.padReset = inLevel && controls.padHeld("Reset", pad);
    keyEscape_ = keys.escape;
    out_.escape = keys.escape || out_.padBack;
    out_.escapeDown = keys.escapeDown;
    out_.escapeUp = keys.escapeUp;
    float tilt = padH + (keys.tiltRight ? kKeyTilt : 0.0f) - (keys.tiltLeft ? kKeyTilt : 0.0f);
    out_.tiltX = std::clamp(tilt * controls.tiltSensitivity, -1.0f, 1.0f);
    return out_;
}

void InputMapping::write(Input& in) const {
    // A right key just pressed may be smoothed to 0.3 while its raw value is 1; this sends -0.7,
    // and the +1 Input adds brings the sum back to 0.3.
    in.setDeviceAxis("Horizontal", out_.horizontal - hKeys_);
    in.setDeviceAxis("Vertical", out_.vertical - vKeys_);
    in.setDeviceButton("Jump", out_.jump);
    in.setDeviceButton("Vertical", out_.verticalButton);
    in.setDeviceButton("Reset", out_.padReset);
    if (keyboard_) {
        // The Cancel keys' presses and releases in their order: a release first when Escape was held.
        if (out_.escapeBefore && out_.escapeUp) in.setKey(Key::Escape, false);
        if (out_.escapeDown) in.setKey(Key::Escape, true);
        if (!out_.escapeBefore && out_.escapeUp) in.setKey(Key::Escape, false);
        in.setKey(Key::Escape, keyEscape_);
    }
    in.setDeviceKey(Key::Escape, out_.padBack);
    in.setPad(pad_);
    // Without the keyboard, the tilt is the pad's while it is plugged in, and levels once
    // when it goes.
    if (keyboard_ || pad_.connected || padTilted_)
        in.setAcceleration(Vec3(out_.tiltX, 0, -std::sqrt(std::max(0.0f, 1 - out_.tiltX * out_.tiltX))));
    // Remembered so that the first write after unplugging still sets the tilt once, by then
    // without the stick.
    padTilted_ = pad_.connected;
}

void InputMapping::releaseAll(Input& in) {
    in.releaseAll();
    horizontal_ = vertical_ = hKeys_ = vKeys_ = 0;
    keyEscape_ = false;
    out_ = MappedInput{};
    held_.fill(false);
    wentDown_.fill(false);
    wentUp_.fill(false);
    in.setDeviceAxis("Horizontal", 0);
    in.setDeviceAxis("Vertical", 0);
    in.setDeviceButton("Jump", false);
    in.setDeviceButton("Reset", false);
    in.setDeviceButton("Vertical", false);
    in.setDeviceKey(Key::Escape, false);
}

}  // namespace eng
