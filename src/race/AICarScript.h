// AICarScript: a computer-driven car on the root object of an opponent or traffic car, beside
// its rigid body, the audio source of its engine and four wheel physics components.
//
// It follows a closed loop of waypoints (every active transform below `pathGroup`, the group
// itself first): each frame it steers its front wheels and yaws its body towards the current
// waypoint, drives its rear wheels up to `topSpeed`, and heads for the next waypoint once within
// `distFromPath`; after the last one it goes on with entry 1, never the group itself again.
// It drives only while `isControll` is set (by the scene); brake lights and engine pitch run in
// every frame. `AIBrakeSector` volumes write `isBreaking` and `inSector`. The engine sound plays
// only while the preference "SoundOn" is "True".
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

namespace eng {
class MeshRenderer;
}

class AICarScript : public eng::Component {
    CONVOY_COMPONENT(AICarScript)
public:
    eng::Vec3 centerOfMass{0, 0, 0};
    std::vector<eng::Ref<eng::Transform>> path;
    eng::Ref<eng::Transform> pathGroup;
    float maxSteer = 15;
    eng::Ref<eng::WheelCollider> wheelFL;
    eng::Ref<eng::WheelCollider> wheelFR;
    eng::Ref<eng::WheelCollider> wheelRL;
    eng::Ref<eng::WheelCollider> wheelRR;
    int currentPathObj = 0;
    float distFromPath = 20;
    float maxTorque = 50;
    float currentSpeed = 0;
    float topSpeed = 150;
    float decellarationSpeed = 10;
    eng::Ref<eng::MeshRenderer> breakingMesh;
    const eng::Material* idleBreakLight = nullptr;
    const eng::Material* activeBreakLight = nullptr;
    bool isBreaking = false;
    bool inSector = false;
    bool isControll = false;
    std::vector<int> gearRatio;
    float inputSteer = 0;            // kept for the scene's inspector; no step reads it
    int currentWaypoint = 0;         // kept for the scene's inspector; no step reads it
    int nextWaypointPassRadius = 20; // kept for the scene's inspector; no step reads it

    // path = the active transforms of pathGroup's hierarchy, depth first, the group first.
    void GetPath();
    // Engine pitch by gear interval while "SoundOn" is "True"; otherwise the sound is paused.
    void EngineSound();
    // Front steer angle towards the current waypoint; moves on to the next one when reached.
    void GetSteer();
    // Speed from the rear-left wheel; rear motor or brake torque unless a sector holds them.
    void Move();
    // Brake lights, and the motor cut and rear brakes while inside a brake sector.
    void BreakingEffect();

    // Rotates the body about its own up axis by the bearing of the current waypoint x dt.
    void turnBody(float dt);

private:
    void onStart() override;
    void onFrame() override;

    bool soundOn() const;
};
