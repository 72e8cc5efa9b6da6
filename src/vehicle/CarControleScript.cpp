/*
 * Acts as the hub between a car's wheel scripts and its lights, sound and dials. Wheels sign on
 * through addWheel and are then stepped from here, so their order against the hand-brake poll is
 * fixed. The frame update derives currentSpeed from one reference wheel, and the lights, engine
 * pitch and speedometer all work from that number. The flag `braked` is shared too: while it is
 * set, the frame update leaves the rear lights alone. The body, audio source, reference wheel and
 * light object are used unchecked, so a car needs them all.
 */
#include "vehicle/CarControleScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "state/GameState.h"
#include "state/Settings.h"
#include "vehicle/VehicleRules.h"
#include "vehicle/WheelScriptAndroid.h"
#include "vehicle/WheelScriptPC.h"

CONVOY_REGISTER(CarControleScript) {
    c.summary("The player car's controller, on the car's root beside its Rigidbody and engine AudioSource: it holds "
              "the limits the wheel scripts read every physics step (torque, steering, top speeds), works out the "
              "car's speed from a wheel's spin, switches the rear-light material for braking and reversing, pitches "
              "the engine by gear, draws the speedometer, and drops an impact sound at every collision's contact "
              "points.");
    c.field("centerOfMass", &CarControleScript::centerOfMass)
        .meaning("The body's centre of mass, set at start, relative to the car's origin.");
    c.field("dataWheel", &CarControleScript::dataWheel)
        .meaning("The wheel whose spin gives the car's speed.");
    c.field("lowestSteerAtSpeed", &CarControleScript::lowestSteerAtSpeed)
        .meaning("Speed in km/h from which the steering is at its narrowest.");
    c.field("lowSpeedSteerAngel", &CarControleScript::lowSpeedSteerAngel)
        .meaning("Steering angle in degrees at rest.");
    c.field("highSpeedSteerAngel", &CarControleScript::highSpeedSteerAngel)
        .meaning("Steering angle in degrees from lowestSteerAtSpeed on.");
    c.field("decellarationSpeed", &CarControleScript::decellarationSpeed)
        .meaning("Brake torque on every wheel while no drive key is held (engine braking), in N·m.");
    c.field("maxTorque", &CarControleScript::maxTorque)
        .meaning("Motor torque on a driven wheel at full throttle, in N·m (the nitro raises it).");
    c.field("currentSpeed", &CarControleScript::currentSpeed)
        .meaning("The car's speed in km/h, negative backwards; worked out every frame.");
    c.field("topSpeed", &CarControleScript::topSpeed)
        .meaning("Top speed forward in km/h: no drive above it.");
    c.field("maxReverseSpeed", &CarControleScript::maxReverseSpeed)
        .meaning("Top speed backwards in km/h.");
    c.field("backLightObject", &CarControleScript::backLightObject)
        .meaning("The object of the rear lights, whose material shows idle, braking or reversing.");
    c.field("idleLightMaterial", &CarControleScript::idleLightMaterial)
        .meaning("Rear lights while driving.");
    c.field("brakeLightMaterial", &CarControleScript::brakeLightMaterial)
        .meaning("Rear lights while braking.");
    c.field("reverseLightMaterial", &CarControleScript::reverseLightMaterial)
        .meaning("Rear lights while reversing.");
    c.field("braked", &CarControleScript::braked)
        .meaning("Whether the hand brake is on: set by the Brake button or the Jump key, cleared every physics step.");
    c.field("maxBrakeTorque", &CarControleScript::maxBrakeTorque)
        .meaning("Brake torque of the hand brake on each wheel that takes it, in N·m.");
    c.field("speedOMeterDial", &CarControleScript::speedOMeterDial)
        .meaning("The speedometer's dial picture.");
    c.field("speedOMeterPointer", &CarControleScript::speedOMeterPointer)
        .meaning("The speedometer's needle picture.");
    c.field("speedOMeterDialMph", &CarControleScript::speedOMeterDialMph)
        .meaning("The dial numbered in miles per hour, drawn instead while the player's speed unit is mph.");
    c.field("gearRatio", &CarControleScript::gearRatio)
        .meaning("Speeds in km/h at which the gears change, ascending: within each gear the engine's pitch climbs from "
                 "1 to 2 (and GearChangeSound clunks between them).");
    c.field("collisionSound", &CarControleScript::collisionSound)
        .meaning("The template copied at each collision's contact points to play an impact.");
    c.field("minAnglePointer", &CarControleScript::minAnglePointer)
        .meaning("The needle's angle in degrees at standstill.");
    c.field("maxAnglePointer", &CarControleScript::maxAnglePointer)
        .meaning("The needle's angle in degrees at top speed.");
    c.op("CalculateSpeed", &CarControleScript::CalculateSpeed);
    c.op("BackLight", &CarControleScript::BackLight);
    c.op("HandBrake", &CarControleScript::HandBrake);
    c.op("EngineSound", &CarControleScript::EngineSound);
}

void CarControleScript::onStart() { getComponent<eng::Rigidbody>()->setCenterOfMass(centerOfMass); }

// The wheels take their torques first and the "Jump" poll comes last, so a brake that the Y
// key, the Brake button or two fingers set since the last step reaches the wheels before the
// poll overwrites it. A wheel takes part from its start on, while it is live and enabled.
void CarControleScript::onPhysicsStep() {
    // The reference is resolved anew at each step, because a wheel can disappear after signing on;
    // its entry stays in the list and is passed over. Keyboard wheels are stepped before touch
    // wheels.
    for (const auto& w : keyboardWheels_)
        if (WheelScriptPC* p = w.get(); p && p->isActiveAndEnabled()) p->physicsStep();
    for (const auto& w : touchWheels_)
        if (WheelScriptAndroid* p = w.get(); p && p->isActiveAndEnabled()) p->physicsStep();
    HandBrake();
}

// Nothing looks for duplicates, so a wheel must sign on once only: a second entry would run its
// physics step twice within one step of the controller.
void CarControleScript::addWheel(WheelScriptPC& wheel) { keyboardWheels_.emplace_back(&wheel); }

void CarControleScript::addWheel(WheelScriptAndroid& wheel) { touchWheels_.emplace_back(&wheel); }

void CarControleScript::onFrame() {
    BackLight();
    EngineSound();
    CalculateSpeed();
}

// The sign of the result matters as much as its size: BackLight tells driving forward from
// reversing by it.
void CarControleScript::CalculateSpeed() { currentSpeed = vehicle::speedFromRpm(dataWheel->radius, dataWheel->rpm()); }

// A plain assignment, so the poll also releases the brake: once the button is up, a flag set
// elsewhere lasts only until this line runs.
void CarControleScript::HandBrake() { braked = world().input().getButton("Jump"); }

void CarControleScript::setBackLight(const eng::Material* material) {
    auto* renderer = backLightObject->getComponent<eng::MeshRenderer>();
    // Indexing an empty list would be undefined behaviour, so the first call on a bare renderer
    // adds the slot. Otherwise only slot 0 is replaced, and further materials on the object are
    // kept.
    if (renderer->materials.empty())
        renderer->materials.push_back(material);
    else
        renderer->materials[0] = material;
}

void CarControleScript::BackLight() {
    if (braked) return;  // the hand-brake wheels set the light while it holds
    // Read through a lambda so that the axis is asked for only when the speed is not zero.
    auto vertical = [this] { return world().input().getAxis("Vertical"); };
    // The light depends on whether the input opposes the motion. At 30 km/h an axis of -1 brakes;
    // at -5 km/h an axis of 1 brakes too, while -1 shows reversing. Everything else is idle,
    // including a speed of exactly 0 with the reverse key held.
    if (currentSpeed > 0 && vertical() < 0)
        setBackLight(brakeLightMaterial);
    else if (currentSpeed < 0 && vertical() > 0)
        setBackLight(brakeLightMaterial);
    else if (currentSpeed < 0 && vertical() < 0)
        setBackLight(reverseLightMaterial);
    else
        setBackLight(idleLightMaterial);
}

void CarControleScript::EngineSound() {
    // When gearPitch has no pitch to give, the engine keeps the one it had.
    if (auto pitch = vehicle::gearPitch(gearRatio, currentSpeed)) getComponent<eng::AudioSource>()->setPitch(*pitch);
}

void CarControleScript::onGui() {
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    // A 300-pixel square in the bottom right corner: on a 1280 × 720 screen it starts at (980,
    // 420), and the pivot used below, (1130, 570), is its centre.
    eng::Rect dial{w - 300, h - 300, 300, 300};
    // The setting is looked up only if there is an mph dial to draw.
    bool mph = speedOMeterDialMph && state::Settings::getString(world().prefs(), state::keys::speedUnit) == "mph";
    eng::Gui::drawTexture(dial, mph ? speedOMeterDialMph : speedOMeterDial);
    float angle = vehicle::pointerAngle(currentSpeed, topSpeed, minAnglePointer, maxAnglePointer);
    // The turn must come after the dial is drawn and before the needle, or the dial would rotate
    // as well. The needle picture fills the same square, so turning about the centre sweeps it
    // round the dial.
    eng::Gui::rotateAroundPivot(angle, eng::Vec2(w - 150, h - 150));
    eng::Gui::drawTexture(dial, speedOMeterPointer);
}

void CarControleScript::onCollisionEnter(const eng::CollisionInfo& info) {
    // Contacts between the car's own parts make no sound. The other side may have no body at all,
    // hence the null test, and the next line compares the object itself for that case.
    if (info.otherBody && &info.otherBody->gameObject() == &gameObject()) return;
    if (info.other == &gameObject()) return;
    // One copy is made for each contact, so a hit with four contact points plays four impacts. No
    // handle to the copies is kept here; they depend on a DestroyTimerScript of their own to go
    // away.
    for (const auto& contact : info.contacts)
        world().instantiate(*collisionSound, contact.point, eng::Quat(1, 0, 0, 0), &gameObject());
}
