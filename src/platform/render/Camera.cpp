/*
 * Registers the camera's fields, picks the one camera that draws, and builds the two matrices that
 * take a world point to clip space: the view matrix first, then the projection. Nothing is cached,
 * so each call reads the transform and fields as they are at that moment.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Camera) {
    c.summary("A view of the world. Of all enabled cameras on active objects, the one with the highest depth draws "
              "the world (the first in scene order on a tie); it looks along its object's forward (+z) and clears "
              "to its background colour. Renderers become visible and invisible against its view.");
    c.field("fieldOfView", &Camera::fieldOfView).range(1, 179)
        .meaning("Vertical angle of view in degrees: higher sees more, smaller.");
    c.field("nearClipPlane", &Camera::nearClipPlane).above(0)
        .meaning("Nearest distance it draws, in metres.");
    c.field("farClipPlane", &Camera::farClipPlane)
        .meaning("Farthest distance it draws, in metres.");
    c.field("depth", &Camera::depth)
        .meaning("Which camera draws when several are enabled: the highest.");
    c.field("backgroundColor", &Camera::backgroundColor)
        .meaning("The sky: the colour behind everything.");
}

Mat4 Camera::viewMatrix() const {
    // Only position and rotation go in; the object's scale is left out, so scaling a camera's
    // object does not stretch the picture.
    Mat4 world = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // Our +z (forward) becomes OpenGL's -z; x and y stay.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // Far must stay beyond near, because the projection divides by their difference: near 0.3 with
    // far 0.1 gives a far plane of 0.3003.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n * 1.001f);
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    return glm::perspective(fov * kDegToRad, aspect > 0 ? aspect : 1.0f, n, f);
}

Camera* Camera::drawing(World& world) {
    Camera* best = nullptr;
    for (Component* c : world.componentsOf<Camera>()) {
        auto* cam = static_cast<Camera*>(c);
        // The strict comparison keeps the earlier camera when depths are equal.
        if (cam->gameObject().isLive() && !cam->isDestroyed() && cam->enabled() && (!best || cam->depth > best->depth))
            best = cam;
    }
    return best;
}

}  // namespace eng
