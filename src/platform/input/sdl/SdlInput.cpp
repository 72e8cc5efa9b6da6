#include "platform/input/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kRise = 3, kFall = 3;

Key keyOf(SDL_Scancode s) {
    if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (s - SDL_SCANCODE_A));
    if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return static_cast<Key>(static_cast<int>(Key::Num1) + (s - SDL_SCANCODE_1));
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (s - SDL_SCANCODE_F1));
    switch (s) {
        case SDL_SCANCODE_0: return Key::Num0;
        case SDL_SCANCODE_UP: return Key::Up;
        case SDL_SCANCODE_DOWN: return Key::Down;
        case SDL_SCANCODE_LEFT: return Key::Left;
        case SDL_SCANCODE_RIGHT: return Key::Right;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_RETURN: return Key::Return;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftControl;
        case SDL_SCANCODE_RCTRL: return Key::RightControl;
        default: return Key::None;
    }
}

float stick(Sint16 v) {
    float f = v / 32767.0f;
    return std::abs(f) < 0.15f ? 0.0f : std::clamp(f, -1.0f, 1.0f);
}

}  // namespace

SdlInput::SdlInput() = default;
SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

float SdlInput::smooth(float current, float target, float dt) {
    if (target != 0 && current != 0 && (target > 0) != (current > 0)) current = 0;  // snap through 0
    float rate = target == 0 ? kFall : kRise;
    return moveTowards(current, target, rate * dt);
}

void SdlInput::releaseAll(Input& in) {
    in.releaseAll();
    horizontal_ = vertical_ = 0;
    left_ = right_ = rightButton_ = false;
    touching_ = false;
    in.setAxis("Horizontal", 0);
    in.setAxis("Vertical", 0);
    in.setButton("Jump", false);
    in.setButton("Vertical", false);
}

void SdlInput::handle(const SDL_Event& e, Input& in, float height) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            Key k = keyOf(e.key.keysym.scancode);
            if (k != Key::None) in.setKey(k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            mouse_ = Vec2(e.motion.x, e.motion.y);
            in.setPointer(mouse_, left_);
            if (left_) in.setTouch(0, TouchPhase::Moved, Vec2(mouse_.x, height - mouse_.y));
            if (left_ && rightButton_) in.setTouch(1, TouchPhase::Moved, Vec2(mouse_.x, height - mouse_.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            mouse_ = Vec2(e.button.x, e.button.y);
            Vec2 touchAt(mouse_.x, height - mouse_.y);
            if (e.button.button == SDL_BUTTON_LEFT) {
                left_ = down;
                in.setPointer(mouse_, down);
                in.setTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, touchAt);
                if (!down && rightButton_) in.setTouch(1, TouchPhase::Ended, touchAt);
                if (down && rightButton_) in.setTouch(1, TouchPhase::Began, touchAt);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                rightButton_ = down;
                if (left_) in.setTouch(1, down ? TouchPhase::Began : TouchPhase::Ended, touchAt);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll(in);
            break;
        default: break;
    }
}

void SdlInput::update(Input& in, float dt) {
    // Input's own key axes give the raw -1/0/+1 of the keys; the scripted part carries the
    // difference to the smoothed value, and the gamepad adds to it.
    const Uint8* ks = SDL_GetKeyboardState(nullptr);
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return ks[a] || ks[b]; };
    float hKeys = (held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) ? 1.0f : 0.0f) - (held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A) ? 1.0f : 0.0f);
    float vKeys = (held(SDL_SCANCODE_UP, SDL_SCANCODE_W) ? 1.0f : 0.0f) - (held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S) ? 1.0f : 0.0f);
    horizontal_ = smooth(horizontal_, hKeys, dt);
    vertical_ = smooth(vertical_, vKeys, dt);
    float padH = 0, padV = 0, tiltX = 0;
    bool padJump = false, padStart = false;
    if (pad_) {
        padH = stick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX));
        padV = (SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
                SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.0f;
        if (std::abs(padV) < 0.05f) padV = 0;
        padJump = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_A);
        padStart = SDL_GameControllerGetButton(pad_, SDL_CONTROLLER_BUTTON_START);
        tiltX = padH;
    }
    in.setAxis("Horizontal", horizontal_ - hKeys + padH);
    in.setAxis("Vertical", vertical_ - vKeys + padV);
    in.setButton("Jump", padJump);
    in.setButton("Vertical", std::abs(padV) > 0.5f);
    in.setKey(Key::Escape, ks[SDL_SCANCODE_ESCAPE] || padStart);
    if (ks[SDL_SCANCODE_Q]) tiltX -= 0.5f;
    if (ks[SDL_SCANCODE_E]) tiltX += 0.5f;
    tiltX = std::clamp(tiltX, -1.0f, 1.0f);
    in.setAcceleration(Vec3(tiltX, 0, -std::sqrt(std::max(0.0f, 1 - tiltX * tiltX))));
}

}  // namespace eng
