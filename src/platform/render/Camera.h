// Camera: a view of the world.
//
// Of all enabled cameras on live objects, the one with the highest depth draws the world (the
// first in scene order on a tie); the others draw nothing. It looks along its object's
// forward (+z) with a vertical field of view in degrees, and clears to its sky colour.
// Renderers become visible and invisible against the drawing camera's view volume.
#pragma once

#include "platform/core/Component.h"

namespace eng {

class Camera : public Component {
    CONVOY_COMPONENT(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    Color backgroundColor{0.45f, 0.65f, 0.9f, 1};  // the sky colour

    // World to camera, in OpenGL's conventions (right-handed, looking along -z).
    Mat4 viewMatrix() const;
    // Perspective projection for a width / height ratio (OpenGL clip space).
    Mat4 projectionMatrix(float aspect) const;

    // The camera that draws the world, or nullptr.
    static Camera* drawing(World& world);
};

}  // namespace eng
