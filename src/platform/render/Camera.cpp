/*
 * Derives the view and projection matrices from the object's transform and the lens fields, and
 * picks the camera that draws by scanning the live objects.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Camera) {
    c.field("fieldOfView", &Camera::fieldOfView).range(1, 179);
    c.field("nearClipPlane", &Camera::nearClipPlane).above(0);
    c.field("farClipPlane", &Camera::farClipPlane);
    c.field("depth", &Camera::depth);
    c.field("backgroundColor", &Camera::backgroundColor);
}

Mat4 Camera::viewMatrix() const {
    // The object's scale is left out, so scaling it does not distort the view.
    Mat4 world = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
    // Our +z (forward) becomes OpenGL's -z; x and y stay.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float aspect) const {
    // The projection divides by f - n, so far is kept just beyond near: near 10 with far 5 gives
    // far 10.01.
    float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n * 1.001f);
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    // The projection also divides by the aspect ratio, so a ratio of 0 or less is replaced by 1.
    return glm::perspective(fov * kDegToRad, aspect > 0 ? aspect : 1.0f, n, f);
}

Camera* Camera::drawing(World& world) {
    // The strict comparison below means a later camera of equal depth cannot replace an earlier
    // one.
    Camera* best = nullptr;
    world.forEachLiveObject([&](GameObject& o) {
        if (!o.isLive()) return;
        for (auto& comp : o.components())
            if (auto* cam = dynamic_cast<Camera*>(comp.get()); cam && !cam->isDestroyed() && cam->enabled() &&
                                                              (!best || cam->depth > best->depth))
                best = cam;
    });
    return best;
}

}  // namespace eng
