/*
 * Carries out a timeline's pad actions on one SDL virtual joystick. play() switches on the
 * action's part: a plug attaches and opens the device, while an axis or button action looks its
 * name up in a table and sets the value through the handle that the plug stored. That handle also
 * serves as the plugged flag, so axis and button actions throw until a plug has succeeded. The
 * destructor closes and detaches the device, so it must run before SDL's joystick subsystem shuts
 * down.
 */
#include "app/desktop/VirtualPad.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "app/shared/ActionPlayer.h"

namespace desktop {

namespace {

// The timeline's names for SDL's game-controller buttons and axes.
struct ButtonName {
    std::string_view name;
    SDL_GameControllerButton button;
};
// Names match exactly, case included. A button left out, such as SDL's guide button, cannot be
// played even though plug() declares it.
constexpr ButtonName kButtons[] = {
    {"south", SDL_CONTROLLER_BUTTON_A},
    {"east", SDL_CONTROLLER_BUTTON_B},
    {"west", SDL_CONTROLLER_BUTTON_X},
    {"north", SDL_CONTROLLER_BUTTON_Y},
    {"back", SDL_CONTROLLER_BUTTON_BACK},
    {"start", SDL_CONTROLLER_BUTTON_START},
    {"leftshoulder", SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {"rightshoulder", SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {"dpup", SDL_CONTROLLER_BUTTON_DPAD_UP},
    {"dpdown", SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {"dpleft", SDL_CONTROLLER_BUTTON_DPAD_LEFT},
    {"dpright", SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
};

struct AxisName {
    std::string_view name;
    SDL_GameControllerAxis axis;
};
constexpr AxisName kAxes[] = {
    {"leftx", SDL_CONTROLLER_AXIS_LEFTX},
    {"lefty", SDL_CONTROLLER_AXIS_LEFTY},
    {"rightx", SDL_CONTROLLER_AXIS_RIGHTX},
    {"righty", SDL_CONTROLLER_AXIS_RIGHTY},
    {"lefttrigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT},
    {"righttrigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT},
};

bool isTrigger(SDL_GameControllerAxis a) { return a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT; }

// A virtual trigger spans the whole Sint16 range (at rest: the minimum), a stick -32767 ... 32767.
Sint16 rawAxis(SDL_GameControllerAxis a, float v) {
    // 0 gives -32768, 1 gives 32767, and 0.5 gives -0.5, which lround takes to -1. The clamp keeps
    // the sum within Sint16.
    if (isTrigger(a)) return static_cast<Sint16>(std::lround(SDL_JOYSTICK_AXIS_MIN + std::clamp(v, 0.0f, 1.0f) * 65535.0f));
    return static_cast<Sint16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

VirtualPad::~VirtualPad() { unplug(); }

void VirtualPad::play(const app::Action& a) {
    auto refused = [&](const char* what) {
        return app::ActionError(fmt::format("{}: the virtual pad refused {}: {}", a.describe(), what, SDL_GetError()));
    };
    switch (a.padPart) {
        case app::Action::PadPart::Plug:
            if (a.held) plug(a);
            else unplug();
            return;
        case app::Action::PadPart::Axis:
            for (auto& x : kAxes)
                if (x.name == a.name) {
                    // The enum value serves as the raw axis index, which holds because plug()
                    // declares the axes in SDL's controller order.
                    if (!joystick_ || SDL_JoystickSetVirtualAxis(joystick_, x.axis, rawAxis(x.axis, a.value)) != 0)
                        throw refused("the axis");
                    return;
                }
            break;
        case app::Action::PadPart::Button:
            for (auto& b : kButtons)
                if (b.name == a.name) {
                    if (!joystick_ || SDL_JoystickSetVirtualButton(joystick_, b.button, a.held ? 1 : 0) != 0)
                        throw refused("the button");
                    return;
                }
            break;
    }
    // A name its table lacks ends up here, since a match has already returned or thrown.
    throw app::ActionError(fmt::format("{}: the virtual pad has no \"{}\"", a.describe(), a.name));
}

void VirtualPad::plug(const app::Action& a) {
    // A second plug keeps the device and its current state.
    if (joystick_) return;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each enum value below the maximum: six axes give (1 << 6) - 1 = 63.
    desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    desc.name = "convoy virtual pad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) throw app::ActionError(fmt::format("{}: no virtual pad: {}", a.describe(), SDL_GetError()));
    joystick_ = SDL_JoystickOpen(index);
    if (!joystick_) {
        // Without this the attached device would stay behind with no handle, and unplug() would
        // skip it.
        SDL_JoystickDetachVirtual(index);
        throw app::ActionError(fmt::format("{}: the virtual pad does not open: {}", a.describe(), SDL_GetError()));
    }
    id_ = SDL_JoystickInstanceID(joystick_);
    // The triggers at rest.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    // A raw 0 would read as a trigger pulled halfway.
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
}

void VirtualPad::unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    // The device index of our instance now (indexes move as devices come and go).
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id_) {
            SDL_JoystickDetachVirtual(i);
            // Detaching shifts the later indexes, so the loop must not go on.
            break;
        }
    id_ = -1;
}

}  // namespace desktop
