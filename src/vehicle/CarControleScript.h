// CarControleScript: the player car's controller, on the car's root object beside its
// rigid body and the audio source of the engine sound.
//
// It holds the driving limits that the wheel scripts read every physics step and the shared
// driving state: the signed speed `currentSpeed` (from the reference wheel's rpm) and the
// hand-brake flag `braked`. By itself it gives the body its centre of mass on start, runs
// its wheel scripts' physics steps and then polls the "Jump" button every physics step, switches the rear-light material, pitches the engine by
// gear and recomputes the speed every frame (in that order, so lights and pitch use the
// previous frame's speed), draws the speedometer in the GUI pass and drops a copy of the
// impact-sound template at every contact point of a collision.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

class WheelScriptPC;
class WheelScriptAndroid;

class CarControleScript : public eng::Component {
    CONVOY_COMPONENT(CarControleScript)
public:
    eng::Vec3 centerOfMass{0, 0, 0};
    eng::Ref<eng::WheelCollider> dataWheel;
    float lowestSteerAtSpeed = 50;
    float lowSpeedSteerAngel = 10;
    float highSpeedSteerAngel = 1;
    float decellarationSpeed = 30;
    float maxTorque = 50;
    float currentSpeed = 0;
    float topSpeed = 150;
    float maxReverseSpeed = 50;
    eng::Ref<eng::GameObject> backLightObject;
    const eng::Material* idleLightMaterial = nullptr;
    const eng::Material* brakeLightMaterial = nullptr;
    const eng::Material* reverseLightMaterial = nullptr;
    bool braked = false;
    float maxBrakeTorque = 100;
    const eng::Texture* speedOMeterDial = nullptr;
    const eng::Texture* speedOMeterPointer = nullptr;
    // The dial drawn instead of speedOMeterDial while the player's "speedUnit" is "mph" (the
    // same scale, numbered in miles per hour); none keeps speedOMeterDial.
    const eng::Texture* speedOMeterDialMph = nullptr;
    std::vector<int> gearRatio;
    eng::Ref<eng::GameObject> collisionSound;
    int minAnglePointer = -90;
    int maxAnglePointer = 180;

    // currentSpeed from the reference wheel's radius and rpm.
    void CalculateSpeed();
    // Rear-light material from the speed, the "Vertical" axis and the hand brake.
    void BackLight();
    // braked = the "Jump" button.
    void HandBrake();
    // Engine pitch by gear interval.
    void EngineSound();

    // Puts `material` on the rear-light object's renderer (used by the wheels' hand brake too).
    void setBackLight(const eng::Material* material);

    // A wheel script signs on at its start; from then on its physics step runs inside this
    // controller's, before the "Jump" poll.
    void addWheel(WheelScriptPC& wheel);
    void addWheel(WheelScriptAndroid& wheel);

private:
    void onStart() override;
    void onFrame() override;
    void onPhysicsStep() override;
    void onGui() override;
    void onCollisionEnter(const eng::CollisionInfo& info) override;

    std::vector<eng::Ref<WheelScriptPC>> keyboardWheels_;
    std::vector<eng::Ref<WheelScriptAndroid>> touchWheels_;
};
