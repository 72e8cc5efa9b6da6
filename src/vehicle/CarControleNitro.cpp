/*
 * Runs a boost as a reserve that each frame either loses or gains one unit. Within a frame the
 * swipe test may set the request, Nitro() turns the request into a torque and a change of the
 * reserve, and the frame update passes that torque to the CarControleScript on the same object,
 * then corrects the reserve to its limits. The labels are drawn from the values left after that
 * correction.
 */
#include "vehicle/CarControleNitro.h"

#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/render/LensFlare.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/CarControleScript.h"

CONVOY_REGISTER(CarControleNitro) {
    c.summary("The nitro boost of a player car, beside its CarControleScript: a swipe up on the screen or the Z key "
              "asks for a boost, which raises the car's torque while the reserve lasts; the reserve drains while "
              "boosting and refills otherwise (it counts frames). Two flame effects show while boosting, and two "
              "labels show torque and reserve.");
    c.field("thisPC", &CarControleNitro::thisPC)
        .meaning("Whether the keyboard (Z) asks for the boost instead of a swipe.");
    c.field("maxNitroAccelaration", &CarControleNitro::maxNitroAccelaration)
        .meaning("The car's torque while boosting.");
    c.field("maxTorque", &CarControleNitro::maxTorque)
        .meaning("The car's torque without the boost.");
    c.field("nitroVolume", &CarControleNitro::nitroVolume)
        .meaning("The reserve at start, in frames of boost.");
    c.field("maxNitrovolume", &CarControleNitro::maxNitrovolume)
        .meaning("The most the reserve holds.");
    c.field("particleEffectLeft", &CarControleNitro::particleEffectLeft)
        .meaning("The left flame effect (an object with a ParticleEmitter), on while boosting.");
    c.field("particleEffectRight", &CarControleNitro::particleEffectRight)
        .meaning("The right flame effect.");
    c.field("guiSkin", &CarControleNitro::guiSkin)
        .meaning("Skin of the torque and reserve labels.");
    c.field("touchFacing", &CarControleNitro::touchFacing)
        .meaning("Direction of the last swipe (kept by the swipe test).");
    c.field("initTouchPos", &CarControleNitro::initTouchPos)
        .meaning("Where the last swipe began, in pixels (kept by the swipe test).");
    c.op("Swipe", &CarControleNitro::Swipe);
    c.op("Nitro", &CarControleNitro::Nitro);
}

namespace {
// An effect object: its particle emitter emits and its lens flare is enabled, or neither.
void setEffect(eng::GameObject& effect, bool on) {
    // A ParticleEmitter takes precedence, and a ParticleSystem is switched only where there is no
    // emitter. The flare is handled separately, so an effect may have one without particles.
    if (auto* emitter = effect.getComponent<eng::ParticleEmitter>())
        emitter->setEmit(on);
    else if (auto* particles = effect.getComponent<eng::ParticleSystem>())
        particles->emission = on;
    if (auto* flare = effect.getComponent<eng::LensFlare>()) flare->setEnabled(on);
}
}  // namespace

// Both effect references are followed unchecked, so both have to be set.
void CarControleNitro::setEffects(bool on) {
    setEffect(*particleEffectLeft, on);
    setEffect(*particleEffectRight, on);
}

// Flames left on in the scene would otherwise show before the first frame update.
void CarControleNitro::onStart() { setEffects(false); }

void CarControleNitro::Swipe() {
    const eng::Input& input = world().input();
    if (input.touchCount() == 0) return;
    const eng::Touch& touch = input.getTouch(0);
    // Only a touch that has just ended counts; one that ends on the reference point has no
    // direction and asks for nothing.
    if (touch.phase != eng::TouchPhase::Ended) return;
    // The difference runs from the end of the touch back to the reference point, so an upward
    // swipe gives a downward vector, which is why it is compared with (0, -1). From (0, 0) to (10,
    // 40) the length is about 41 and the dot product about 0.97, so the boost is asked for; an end
    // at (40, 30) gives 0.6 and is ignored.
    eng::Vec2 d = initTouchPos - touch.position;
    float length = glm::length(d);
    // Dividing by a zero length would give NaN; the zero vector makes the dot product 0, which
    // fails the test below.
    touchFacing = length > 0 ? d / length : eng::Vec2(0, 0);
    if (glm::dot(touchFacing, eng::Vec2(0, -1)) > 0.8f && length > 20.0f) nitro = true;
}

void CarControleNitro::Nitro() {
    // Both branches set the torque and the effects outright, so nothing carries over from the
    // frame before.
    if (nitro) {
        nitroVolume -= 1;
        currentTorque = static_cast<float>(maxNitroAccelaration);
        setEffects(true);
    } else {
        currentTorque = static_cast<float>(maxTorque);
        nitroVolume += 1;
        setEffects(false);
    }
}

void CarControleNitro::onFrame() {
    // The swipe test comes first so that a swipe is acted on by Nitro() in the same frame.
    Swipe();
    Nitro();
    // The hand-over precedes the empty check, so the frame that spends the last unit still drives
    // with the boost. With a reserve of 1 and the default torques, the car gets 50, and only then
    // do the label's torque drop to 20 and the flames go out.
    getComponent<CarControleScript>()->maxTorque = currentTorque;
    carTorque = static_cast<int>(currentTorque);
    if (!(nitroVolume > 0)) {
        nitro = false;
        nitroVolume = 0;
        currentTorque = static_cast<float>(maxTorque);
        setEffects(false);
    }
    // Nitro() refills without looking at the limit: a full reserve of 100 becomes 101 there and is
    // cut back to 100 here.
    if (nitroVolume > static_cast<float>(maxNitrovolume)) nitroVolume = static_cast<float>(maxNitrovolume);
    const eng::Input& input = world().input();
    nitro = input.getKey(eng::Key::Z);
    if (input.touchCount() == 0) nitro = false;
}

void CarControleNitro::onGui() {
    eng::Gui::setSkin(guiSkin);
    // The string is emptied and appended to, which lets it reuse its storage instead of building a
    // new text for each draw.
    torqueLabel.clear();
    fmt::format_to(std::back_inserter(torqueLabel), "Current torque : {}", currentTorque);
    nitroLabel.clear();
    fmt::format_to(std::back_inserter(nitroLabel), "Nitro Volume : {}", nitroVolume);
    eng::Gui::label(eng::Rect{100, 50, 300, 100}, torqueLabel);
    eng::Gui::label(eng::Rect{100, 80, 300, 100}, nitroLabel);
}
