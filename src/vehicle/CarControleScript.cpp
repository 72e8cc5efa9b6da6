/*
 * Keeps the driving state that the car's other scripts share and turns it into lights, sound, a
 * speedometer and impact sounds. CalculateSpeed writes currentSpeed, which BackLight, EngineSound
 * and onGui read; HandBrake writes braked, which decides whether BackLight may touch the lights.
 * Wheels join through addWheel and are then stepped from here, so their order relative to the
 * brake poll is fixed. maxTorque can change while driving, since CarControleNitro overwrites it
 * every frame.
 */
#include "vehicle/CarControleScript.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/VehicleRules.h"
#include "vehicle/WheelScriptAndroid.h"
#include "vehicle/WheelScriptPC.h"

CONVOY_REGISTER(CarControleScript) {
    c.field("centerOfMass", &CarControleScript::centerOfMass);
    c.field("dataWheel", &CarControleScript::dataWheel);
    c.field("lowestSteerAtSpeed", &CarControleScript::lowestSteerAtSpeed);
    c.field("lowSpeedSteerAngel", &CarControleScript::lowSpeedSteerAngel);
    c.field("highSpeedSteerAngel", &CarControleScript::highSpeedSteerAngel);
    c.field("decellarationSpeed", &CarControleScript::decellarationSpeed);
    c.field("maxTorque", &CarControleScript::maxTorque);
    c.field("currentSpeed", &CarControleScript::currentSpeed);
    c.field("topSpeed", &CarControleScript::topSpeed);
    c.field("maxReverseSpeed", &CarControleScript::maxReverseSpeed);
    c.field("backLightObject", &CarControleScript::backLightObject);
    c.field("idleLightMaterial", &CarControleScript::idleLightMaterial);
    c.field("brakeLightMaterial", &CarControleScript::brakeLightMaterial);
    c.field("reverseLightMaterial", &CarControleScript::reverseLightMaterial);
    c.field("braked", &CarControleScript::braked);
    c.field("maxBrakeTorque", &CarControleScript::maxBrakeTorque);
    c.field("speedOMeterDial", &CarControleScript::speedOMeterDial);
    c.field("speedOMeterPointer", &CarControleScript::speedOMeterPointer);
    c.field("gearRatio", &CarControleScript::gearRatio);
    c.field("collisionSound", &CarControleScript::collisionSound);
    c.field("minAnglePointer", &CarControleScript::minAnglePointer);
    c.field("maxAnglePointer", &CarControleScript::maxAnglePointer);
    c.op("CalculateSpeed", &CarControleScript::CalculateSpeed);
    c.op("BackLight", &CarControleScript::BackLight);
    c.op("HandBrake", &CarControleScript::HandBrake);
    c.op("EngineSound", &CarControleScript::EngineSound);
}

// The body must sit on this same object, as it is used without a check.
void CarControleScript::onStart() { getComponent<eng::Rigidbody>()->setCenterOfMass(centerOfMass); }

// The wheels take their torques first and the "Jump" poll comes last, so a brake that the Y
// key, the Brake button or two fingers set since the last step reaches the wheels before the
// poll overwrites it. A wheel takes part from its start on, while it is live and enabled.
void CarControleScript::onPhysicsStep() {
    for (const auto& w : keyboardWheels_)
        if (WheelScriptPC* p = w.get(); p && p->isActiveAndEnabled()) p->physicsStep();
    for (const auto& w : touchWheels_)
        if (WheelScriptAndroid* p = w.get(); p && p->isActiveAndEnabled()) p->physicsStep();
    HandBrake();
}

// Duplicates are not filtered: a wheel that signs on twice would run its physics step twice per
// step.
void CarControleScript::addWheel(WheelScriptPC& wheel) { keyboardWheels_.emplace_back(&wheel); }

void CarControleScript::addWheel(WheelScriptAndroid& wheel) { touchWheels_.emplace_back(&wheel); }

void CarControleScript::onFrame() {
    BackLight();
    EngineSound();
    CalculateSpeed();
}

// The result keeps the sign of the rolling direction, which BackLight relies on to tell braking
// from reversing.
void CarControleScript::CalculateSpeed() { currentSpeed = vehicle::speedFromRpm(dataWheel->radius, dataWheel->rpm()); }

void CarControleScript::HandBrake() { braked = world().input().getButton("Jump"); }

// Replaces only the first material slot and leaves further ones alone; an empty list gets its
// first entry.
void CarControleScript::setBackLight(const eng::Material* material) {
    auto* renderer = backLightObject->getComponent<eng::MeshRenderer>();
    if (renderer->materials.empty())
        renderer->materials.push_back(material);
    else
        renderer->materials[0] = material;
}

void CarControleScript::BackLight() {
    if (braked) return;  // the hand-brake wheels set the light while it holds
    auto vertical = [this] { return world().input().getAxis("Vertical"); };
    // Input against the motion means braking: speed 30 with axis -1, or speed -10 with axis 1,
    // shows the brake material. Speed -10 with axis -1 shows the reverse one. Standing still,
    // coasting or driving forwards falls through to idle.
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
    // gearPitch may return no value; the source then keeps its previous pitch.
    if (auto pitch = vehicle::gearPitch(gearRatio, currentSpeed)) getComponent<eng::AudioSource>()->setPitch(*pitch);
}

void CarControleScript::onGui() {
    float w = eng::Gui::screenWidth(), h = eng::Gui::screenHeight();
    // On a 1280 by 720 screen the dial starts at (980, 420) and the pivot is (1130, 570), the
    // centre of its 300 by 300 square.
    eng::Rect dial{w - 300, h - 300, 300, 300};
    eng::Gui::drawTexture(dial, speedOMeterDial);
    float angle = vehicle::pointerAngle(currentSpeed, topSpeed, minAnglePointer, maxAnglePointer);
    // The rotation affects what is drawn after it, so the dial must come first to stay upright
    // while the pointer turns.
    eng::Gui::rotateAroundPivot(angle, eng::Vec2(w - 150, h - 150));
    eng::Gui::drawTexture(dial, speedOMeterPointer);
}

void CarControleScript::onCollisionEnter(const eng::CollisionInfo& info) {
    // Contacts between the car's own parts make no sound. The body is compared first because the
    // collider hit may sit on a child object.
    if (info.otherBody && &info.otherBody->gameObject() == &gameObject()) return;
    if (info.other == &gameObject()) return;
    // One copy per contact point, so a hit with four contacts creates four.
    for (const auto& contact : info.contacts)
        world().instantiate(*collisionSound, contact.point, eng::Quat(1, 0, 0, 0), &gameObject());
}
