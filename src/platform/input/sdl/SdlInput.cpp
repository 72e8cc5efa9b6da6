/*
 * Translates SDL events and the polled controller state into Input, with keys and gamepad going
 * through InputMapping and the mouse written directly as pointer and touches. handle() takes
 * events as they come and keeps the button flags, the mouse position and the one open controller;
 * update() then polls that controller, runs the mapping and writes its result. Events for a frame
 * therefore have to be handled before its update(). pad_ is owned here: it is null while no
 * controller is open, and is closed on removal or destruction.
 */
#include "platform/input/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace eng {

namespace {

Key keyOf(SDL_Scancode s) {
    // The three ranges rely on both enums running in the same order: SDL_SCANCODE_C is 2 past
    // SDL_SCANCODE_A, so it gives the key 2 past Key::A. SDL places 0 after 9, so the switch
    // handles it apart.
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

}  // namespace

SdlInput::SdlInput() = default;

// Callers make sure pad_ is null first, since the handle is overwritten here. A failed open leaves
// it null, so a later device can still be tried.
void SdlInput::open(int deviceIndex) {
    pad_ = SDL_GameControllerOpen(deviceIndex);
    if (pad_) {
        const char* name = SDL_GameControllerName(pad_);
        Log::info(std::string("gamepad plugged in: ") + (name ? name : "unnamed"));
    } else {
        Log::warning(std::string("a gamepad was plugged in but does not open: ") + SDL_GetError());
    }
}
SdlInput::~SdlInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

void SdlInput::releaseAll(Input& in) {
    mapping_.releaseAll(in);
    // With left_ cleared, mouse motion moves no touch until the left button is pressed again.
    left_ = right_ = rightButton_ = false;
    touching_ = false;
}

void SdlInput::handle(const SDL_Event& e, Input& in, float height) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            Key k = keyOf(e.key.keysym.scancode);
            if (k == Key::None) break;
            mapping_.key(in, k, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEMOTION:
            mouse_ = Vec2(e.motion.x, e.motion.y);
            in.setPointer(mouse_, left_);
            // SDL counts y from the top and touches count from the bottom: at height 720, a mouse
            // y of 100 becomes 620. The pointer keeps SDL's y.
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
                // Touch 1 exists only while both buttons are down, so releasing the left one ends
                // it even though the right one is still held.
                if (!down && rightButton_) in.setTouch(1, TouchPhase::Ended, touchAt);
                if (down && rightButton_) in.setTouch(1, TouchPhase::Began, touchAt);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                rightButton_ = down;
                // The right button alone makes no touch; rightButton_ remembers it, and touch 1
                // begins once the left button goes down.
                if (left_) in.setTouch(1, down ? TouchPhase::Began : TouchPhase::Ended, touchAt);
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device, `which` is a device index, as open() expects; for a removed one
            // it is an instance id, hence the comparison by SDL_JoystickInstanceID below. While a
            // pad is open, further ones are ignored here and found by the scan on removal.
            if (!pad_) open(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                Log::info("gamepad pulled out");
                // Another pad still plugged in takes over.
                for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
                    if (SDL_IsGameController(i) && SDL_JoystickGetDeviceInstanceID(i) != e.cdevice.which) open(i);
            }
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                releaseAll(in);
                in.setFocused(false);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) in.setFocused(true);
            break;
        default: break;
    }
}

void SdlInput::update(Input& in, float dt) {
    PadState pad;
    if (pad_) {
        // SDL axes run from -32768 to 32767, so the lowest value divides to slightly below -1 and
        // is raised to -1.
        auto axis = [&](SDL_GameControllerAxis a) { return std::max(-1.0f, SDL_GameControllerGetAxis(pad_, a) / 32767.0f); };
        auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
        pad.connected = true;
        pad.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        pad.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
        pad.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        pad.rightY = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        pad.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        pad.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        pad.south = button(SDL_CONTROLLER_BUTTON_A);
        pad.east = button(SDL_CONTROLLER_BUTTON_B);
        pad.west = button(SDL_CONTROLLER_BUTTON_X);
        pad.north = button(SDL_CONTROLLER_BUTTON_Y);
        pad.back = button(SDL_CONTROLLER_BUTTON_BACK);
        pad.start = button(SDL_CONTROLLER_BUTTON_START);
        pad.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        pad.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        pad.dpadUp = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        pad.dpadDown = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        pad.dpadLeft = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        pad.dpadRight = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    }
    // Runs without a controller too: the default PadState then lets go of what the pad held, and
    // the keyboard axes keep moving.
    mapping_.update(pad, dt, in.controls(), in.inLevel());  // the keys handed to it since the last update
    mapping_.write(in);
}

// Searches keyOf() for the first scancode that gives `key`, so the two directions cannot disagree.
// A key that keyOf() never returns gives SDL_SCANCODE_UNKNOWN.
SDL_Scancode scancodeOf(Key key) {
    if (key == Key::None) return SDL_SCANCODE_UNKNOWN;
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (keyOf(static_cast<SDL_Scancode>(s)) == key) return static_cast<SDL_Scancode>(s);
    return SDL_SCANCODE_UNKNOWN;
}

}  // namespace eng
