// Input: what the player does, as the game reads it in one frame.
//
// Named axes "Horizontal" and "Vertical" (-1 ... 1), named buttons ("Jump", "Reset", and
// "Vertical", held while either drive key is), keys held / gone down / gone up this frame, touches (per
// finger: phase and position in pixels, origin bottom-left), the pointer (mouse as touch, for
// the GUI and widgets; pixels from the top-left) and the device's acceleration (tilt).
//
// Sources report changes between frames (setKey, setButton, setPointer, setTouch, ...), each
// press and release as it comes; the frame loop calls beginFrame() first, which turns what
// came since the last frame into the frame's reading, the same for the whole frame:
//   held    held at some moment since the last frame: held on, or pressed since
//   down    went down since the last frame       up    went up since the last frame
// So a press that went down and up again between two frames (a tap, a quick click) reads for
// that frame as down, held and up, and the next frame sees nothing of it; a held key released
// and pressed again between two frames reads as up, down and held. Nothing is worked out by
// comparing one frame's state with the last, so no press is lost to a short frame or a slow one.
// beginFrame() also works out the key-bound axes and buttons from the controls' bindings
// (Controls below; by default):
//   Horizontal: Left / A = -1, Right / D = +1      Vertical: Down / S = -1, Up / W = +1
//   Jump: Space      Reset: R
// In touch mode the keys bind neither axis nor Jump (Reset stays). A scripted axis or button value
// (convoy-sim's timeline) adds to the keys' and is clamped; a named button is held while any
// of what holds it is, and goes down and up with them.
// The gamepad's state (PadState) is kept as the mapping wrote it, with the last frame's for
// its edges; the GUI navigates menus with it. The running scene's kind (a level or not) and
// the window's focus are told here too, for the mapping and the game to read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class Key : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Up, Down, Left, Right,
    Space, Escape, Return, Tab, Backspace, LeftShift, RightShift, LeftControl, RightControl,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};

// "Escape", "Y", "Up", "Space", "F11", ...; nullopt for an unknown name.
std::optional<Key> keyFromName(std::string_view name);
const char* keyName(Key key);

struct PadState;

// The player's control choices, which Input and InputMapping follow from the frame they are
// set in. Bindings, each one or more keys (defaults in brackets):
//   Horizontal+ / Horizontal-  steer right / left        [Right D] / [Left A]
//   Vertical+ / Vertical-      drive forward / back       [Up W] / [Down S]
//   Jump                       the hand brake             [Space]
//   Cancel                     the back key (read as Escape by the game)   [Escape]
//   TiltLeft / TiltRight       the desktop's stand-in for tilting the device [Q] / [E]
//   Reset                      put the vehicle back on its route (the "Reset" button) [R]
// Two bindings have a gamepad button too, one each (pad button names: PadState::buttonTable;
// defaults in brackets): Jump [south] and Reset [back], the latter in levels only. Start is
// none's: it pauses a level and cancels a wait for a pad button in the settings window.
// Touch mode turns the driving bindings (both axes and Jump) off: the on-screen controls and
// the tilt drive. The gamepad's stick ignores values under the dead zone; the tilt (keys and
// stick) is multiplied by the sensitivity before it is clamped to ±1.
struct Controls {
    enum class Mode { Keyboard, Touch };
    static constexpr float kDefaultDeadzone = 0.15f;

    Mode mode = Mode::Keyboard;
    float padDeadzone = kDefaultDeadzone;
    float tiltSensitivity = 1;
    std::map<std::string, std::vector<Key>, std::less<>> bindings = defaultBindings();
    // The binding's pad button, by its name ("south", "back", ...).
    std::map<std::string, std::string, std::less<>> padButtons = defaultPadButtons();

    static const std::vector<std::string>& bindingNames();
    static const std::map<std::string, std::vector<Key>, std::less<>>& defaultBindings();
    static const Controls& defaults();
    static const std::map<std::string, std::string, std::less<>>& defaultPadButtons();
    // The pad buttons a binding may take, in the pad's order: all but Start.
    static const std::vector<std::string>& padBindable();
    static bool padBindable(std::string_view button);
    bool drivesWithKeys() const { return mode == Mode::Keyboard; }
    // The binding's keys; none for a name that is not a binding.
    const std::vector<Key>& keys(std::string_view binding) const;
    // Whether any key of the binding is held, by `held`.
    template <class Held> bool bound(std::string_view binding, Held&& held) const {
        for (Key k : keys(binding))
            if (held(k)) return true;
        return false;
    }
    // Gives the binding the one key `k`. Another binding that held k loses it; where k was its
    // only key it takes this binding's old first key instead (the two swap).
    void rebind(std::string_view binding, Key k);
    // The binding's pad button (empty for a binding with none) and whether the pad holds it.
    std::string_view padButton(std::string_view binding) const;
    bool padHeld(std::string_view binding, const PadState& pad) const;
    // Gives a binding with a pad button the pad button `button` (one padBindable() takes);
    // another binding that had it takes this one's old button (the two swap).
    void rebindPad(std::string_view binding, std::string_view button);

    // Keys as stored: names joined by commas ("Right,D"); parse gives nullopt for an empty
    // list or a name the engine does not know.
    static std::string format(const std::vector<Key>& keys);
    static std::optional<std::vector<Key>> parse(std::string_view text);
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
std::optional<TouchPhase> touchPhaseFromName(std::string_view name);
const char* touchPhaseName(TouchPhase phase);

// A gamepad as a device reports it: sticks in -1 ... 1 (x to the right, y downward, as pads
// report them), triggers in 0 ... 1, and the buttons held. The face buttons are named by
// where they sit (south, east, west, north), whatever the pad prints on them.
struct PadState {
    bool connected = false;
    float leftX = 0, leftY = 0, rightX = 0, rightY = 0;
    float leftTrigger = 0, rightTrigger = 0;
    bool south = false, east = false, west = false, north = false;
    bool back = false, start = false, leftShoulder = false, rightShoulder = false;
    bool dpadUp = false, dpadDown = false, dpadLeft = false, dpadRight = false;

    // The buttons and axes by name ("south", "dpup", "leftx", "righttrigger", ...), for
    // timelines and messages; nullptr for a name that is none.
    struct ButtonInfo {
        const char* name;
        bool PadState::*member;
    };
    struct AxisInfo {
        const char* name;
        float PadState::*member;
        float lo, hi;  // its range: -1 ... 1 for a stick, 0 ... 1 for a trigger
    };
    static const std::vector<ButtonInfo>& buttonTable();
    static const std::vector<AxisInfo>& axisTable();
    static const ButtonInfo* findButton(std::string_view name);
    static const AxisInfo* findAxis(std::string_view name);
};

// One write of a source into the Input, as it came (Input::setTap): what a replay keeps of
// the player's input, and writes again with Input::apply so that its frames read the same.
struct InputEvent {
    enum class Kind { Key, DeviceKey, Axis, DeviceAxis, Button, DeviceButton, Touch, Tilt, Pointer, Pad, Focus, ReleaseAll };
    Kind kind = Kind::Key;
    Key key = Key::None;  // Key, DeviceKey
    std::string name;     // Axis, DeviceAxis, Button, DeviceButton
    float value = 0;      // Axis, DeviceAxis
    bool held = false;    // keys, buttons, Pointer; Focus: focused
    int id = 0;           // Touch: the finger
    TouchPhase phase = TouchPhase::Began;
    Vec2 point{0, 0};     // Touch, Pointer
    Vec3 vec{0, 0, 0};    // Tilt
    PadState pad;         // Pad
};

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0, 0};       // pixels, origin bottom-left
    Vec2 deltaPosition{0, 0};  // since the last frame
    // It began since the last frame: phase Began, or a touch that began and ended between two
    // frames (a tap), which shows for one frame with phase Ended (or Canceled).
    bool began = false;
};

class Input {
public:
    Input();

    // The axes and buttons the game's input defines; anything else reads as 0 / not held.
    static const std::vector<std::string>& axisNames();
    static const std::vector<std::string>& buttonNames();

    // ---- What the game reads ----
    float getAxis(std::string_view name) const;       // 0 for an unknown axis
    bool getButton(std::string_view name) const;      // held
    bool getButtonDown(std::string_view name) const;  // went down this frame
    bool getButtonUp(std::string_view name) const;
    bool getKey(Key k) const { return keys_[idx(k)].held; }  // held at some moment this frame
    bool getKeyDown(Key k) const { return keys_[idx(k)].down; }
    bool getKeyUp(Key k) const { return keys_[idx(k)].up; }
    // Some key went down this frame (Key::None when none did; the lowest when several did).
    Key anyKeyDown() const;
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& getTouch(int i) const { return touches_.at(static_cast<std::size_t>(i)); }
    const std::vector<Touch>& touches() const { return touches_; }
    Vec3 acceleration() const { return acceleration_; }
    Vec2 pointerPosition() const { return pointer_.position; }  // pixels from the top-left, where it is now
    bool pointerHeld() const { return pointer_.edges.held; }  // held at some moment this frame
    bool pointerDown() const { return pointer_.edges.down; }
    bool pointerUp() const { return pointer_.edges.up; }
    // Held on past this frame's start: false once released, for a press that began and ended
    // since the last frame too (which pointerHeld() reads as held).
    bool pointerStillHeld() const { return pointer_.edges.on; }
    // Where the last press since the last frame began, and where the last release was
    // (pointerDown() / pointerUp()): the pointer may have moved on since. The first release
    // ends the press held before, when the pointer was held as the last frame began.
    Vec2 pointerDownPosition() const { return pointer_.downAt; }
    Vec2 pointerUpPosition() const { return pointer_.upAt; }
    Vec2 pointerFirstUpPosition() const { return pointer_.firstUpAt; }

    // ---- What sources write ----
    // Each change of a key, button or the pointer counts, in the order it comes; writing the
    // state it already has changes nothing.
    void setKey(Key k, bool held) {
        if (tap_) tapKey(InputEvent::Kind::Key, k, held);
        keySources_[idx(k)].set(held);
    }
    // A scripted axis value; it adds to what the keys give. Held away from 0 it also holds the
    // button of the same name, as the axis's keys do.
    void setAxis(std::string_view name, float value);
    void setButton(std::string_view name, bool held);
    // A device's contribution (the desktop's smoothed keys, a gamepad): a channel of its own,
    // so that it adds to a timeline's scripted values instead of replacing them.
    void setDeviceAxis(std::string_view name, float value);
    void setDeviceButton(std::string_view name, bool held);
    // A touch's phase and position; an ended or canceled touch leaves after the frame. A touch
    // that is neither moved nor ended reads as stationary in later frames. Between two frames a
    // touch that began stays Began for its first frame however it moved, one that began and
    // ended shows once as ended and began (a tap), and a finger that ends and begins again
    // shows as two touches: the one ending and the one beginning.
    void setTouch(int fingerId, TouchPhase phase, Vec2 position);
    void setAcceleration(Vec3 a);
    void setPointer(Vec2 position, bool held);
    // The control choices (bindings, mode, dead zone, tilt sensitivity), used from the next
    // beginFrame on, and by the devices' mapping from their next update.
    void setControls(Controls c) { controls_ = std::move(c); }
    const Controls& controls() const { return controls_; }
    // Forgets everything held (the window lost focus): all of it goes up by the next frame.
    void releaseAll();

    // ---- Devices, the scene's kind and the window's focus ----
    // The gamepad as the mapping read it (InputMapping::write), from the next beginFrame on.
    void setPad(const PadState& p);
    const PadState& pad() const { return pad_; }
    const PadState& previousPad() const { return prevPad_; }  // the last frame's, for edges
    // A device's hold on a key (the pad's back button holds Escape): the key reads as held
    // while its own state or a device holds it.
    void setDeviceKey(Key k, bool held) {
        if (tap_) tapKey(InputEvent::Kind::DeviceKey, k, held);
        deviceKeys_[idx(k)].set(held);
    }
    // Whether the running scene is a level (its scene-list entry says so; the world sets it
    // at every load): the pad's Start pauses there and its East is the back key elsewhere, and
    // the keys and the pad drive there instead of moving through menus.
    void setInLevel(bool level) { inLevel_ = level; }
    bool inLevel() const { return inLevel_; }
    // The window's focus, as its source reports it. focusLost() holds for the one frame that
    // began first after the focus went (also when it came back before that frame).
    void setFocused(bool focused) {
        if (tap_) {
            InputEvent e;
            e.kind = InputEvent::Kind::Focus;
            e.held = focused;
            tell(e);
        }
        if (!focused && focused_) lostPending_ = true;
        focused_ = focused;
    }
    bool focused() const { return focused_; }
    bool focusLost() const { return focusLost_; }

    // ---- Taking one key for oneself (a settings window binding a key) ----
    // The next key that goes down is kept for takeCapturedKey() and reads as not held, in
    // every way, until it is released: no other component sees that press (a tap included).
    void captureNextKey() { capturing_ = true, captured_ = Key::None; }
    void cancelCapture() { capturing_ = false, captured_ = Key::None; }
    bool capturing() const { return capturing_; }
    // The captured key, once (Key::None while none is).
    Key takeCapturedKey() { return std::exchange(captured_, Key::None); }

    // Called by the frame loop at the start of each frame.
    void beginFrame();

    // ---- Recording and playing back (replays) ----
    // `tap` hears every write of the setters above, as it comes (a release of everything as
    // one ReleaseAll, not as the writes it makes); none: nobody listens.
    void setTap(std::function<void(const InputEvent&)> tap) { tap_ = std::move(tap); }
    // Writes the event again through its setter.
    void apply(const InputEvent& e);

private:
    // A two-state control (a key, a button, the pointer) as its source reports it: held now,
    // held as the last frame began, and whether it went down and up in between.
    struct Toggle {
        bool now = false, before = false, wentDown = false, wentUp = false;
        void set(bool held) {
            if (held == now) return;
            now = held;
            (held ? wentDown : wentUp) = true;
        }
        void next() { before = now, wentDown = wentUp = false; }
    };
    // What a frame reads of a control: held at some moment since the last frame, gone down,
    // gone up, and held on past the frame's start (`on`).
    struct Edges {
        bool held = false, down = false, up = false, on = false;
    };
    struct Button {
        Toggle scripted, device;
        Edges edges;
    };
    struct Pointer {
        Edges edges;
        Vec2 position{0, 0}, downAt{0, 0}, upAt{0, 0}, firstUpAt{0, 0};
    };

    static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
    void tell(const InputEvent& e) {
        if (tap_ && !tapMuted_) tap_(e);
    }
    void tapKey(InputEvent::Kind kind, Key k, bool held) {
        InputEvent e;
        e.kind = kind;
        e.key = k;
        e.held = held;
        tell(e);
    }
    std::function<void(const InputEvent&)> tap_;
    bool tapMuted_ = false;  // inside releaseAll: its own writes are not told
    float keyAxis(std::string_view name) const;
    bool boundNow(std::string_view binding) const {
        return controls_.bound(binding, [this](Key k) { return keys_[idx(k)].held; });
    }
    Edges buttonEdges(const std::string& name, const Button& b) const;

    Controls controls_;
    std::array<Toggle, static_cast<std::size_t>(Key::Count)> keySources_{};
    std::array<Toggle, static_cast<std::size_t>(Key::Count)> deviceKeys_{};  // held by a device (the pad)
    std::array<Edges, static_cast<std::size_t>(Key::Count)> keys_{}, prevKeys_{};
    std::array<bool, static_cast<std::size_t>(Key::Count)> swallowed_{};  // captured, still held
    bool capturing_ = false;
    Key captured_ = Key::None;
    std::map<std::string, float, std::less<>> scriptedAxes_;
    std::map<std::string, Toggle, std::less<>> scriptedAxesHeld_;  // a scripted axis away from 0
    std::map<std::string, Button, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> deviceAxes_;
    std::vector<Touch> touches_;
    std::vector<Touch> pendingTouches_;  // since the last frame, in order: a finger's latest last
    Vec3 acceleration_{0, 0, -1};
    Toggle pointerSource_;
    Vec2 sourcePointer_{0, 0}, sourceDownAt_{0, 0}, sourceUpAt_{0, 0}, sourceFirstUpAt_{0, 0};  // since the last frame
    Pointer pointer_;
    PadState rawPad_, pad_, prevPad_;
    bool inLevel_ = false;
    bool focused_ = true, lostPending_ = false, focusLost_ = false;
};

}  // namespace eng
