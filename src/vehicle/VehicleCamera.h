// VehicleCamera: a follow camera, on a camera's object.
//
// The C key cycles `Switch` through follow mode (0) and the fixed viewpoints of
// `cameraSwitchView` (k: viewpoint k - 1), then back to follow mode. At a viewpoint the
// camera takes its position and turns towards its rotation by the fraction 5 × delta each
// frame. In follow mode it eases its pitch towards the target's pitch + `Angle` and its
// heading towards the target's (critically damped, smoothing time `smooth`, the shorter way
// round), and stands `distance` behind the focus point `height` above the target — nearer
// when something on the layers of `lineOfSightMask` is in the way.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class VehicleCamera : public eng::Component {
    CONVOY_COMPONENT(VehicleCamera)
public:
    eng::Ref<eng::Transform> target;                    // what the camera follows
    float smooth = 0.3f;                                // smoothing time of the angle easing, seconds
    float distance = 5;                                 // distance from the focus point
    float height = 1;                                   // height of the focus point above the target
    float Angle = 20;                                   // degrees added to the target's pitch
    int lineOfSightMask = 0;                            // layers that block the line of sight (bit n: layer n)
    std::vector<eng::Ref<eng::Transform>> cameraSwitchView;  // fixed viewpoints for the C key
    int Switch = 0;                                     // 0: follow mode; k >= 1: viewpoint k - 1

    // How far from `target` along `direction` the camera can stand: the distance to the first
    // blocking collider within `distance`, else `distance`.
    float AdjustLineOfSight(eng::Vec3 target, eng::Vec3 direction);

private:
    void onFrame() override;

    float yVelocity = 0;  // easing rate of the heading, degrees per second
    float xVelocity = 0;  // easing rate of the pitch, degrees per second
};
