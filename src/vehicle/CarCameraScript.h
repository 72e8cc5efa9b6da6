// CarCameraScript: a chase camera, on an object with a Camera.
//
// Each physics step it picks the wanted heading — the car's heading, or the opposite one
// while the car moves backwards faster than 0.5 m/s (with `rotate`) — and widens the field of
// view with the car's speed: `DefaultFOV` + speed × `zoomRacio`. After all frame updates it
// turns towards the wanted heading by the fraction `rotationDamping` × delta (at most all
// the way, the shorter way round), eases towards `height` above the car by `heightDamping`
// × delta, stands `distance` behind the car along that heading and looks at the car.
#pragma once

#include "platform/core/Component.h"

class CarCameraScript : public eng::Component {
    CONVOY_COMPONENT(CarCameraScript)
public:
    eng::Ref<eng::Transform> car;  // the car to follow; it carries a rigid body
    float distance = 6.4f;         // horizontal distance behind the car
    float height = 1.4f;           // height above the car's origin
    float rotationDamping = 3;     // how fast the camera turns to the wanted heading, per second
    float heightDamping = 2;       // how fast the camera moves to the wanted height, per second
    float zoomRacio = 0.5f;        // field-of-view degrees added per m/s of speed
    float DefaultFOV = 60;         // field of view at standstill, degrees
    bool rotate = true;            // swing round to the car's front while reversing

private:
    void onPhysicsStep() override;
    void onAfterFrame() override;

    eng::Vec3 rotationVector{0, 0, 0};  // wanted Euler angles; only y (the heading) is used
};
