/*
 * Turns the object once the target has moved for the frame, by slerp or at once.
 */
#include "vehicle/LookAtTargetController.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(LookAtTargetController) {
    c.field("Target", &LookAtTargetController::Target);
    c.field("smooth", &LookAtTargetController::smooth);
    c.field("damping", &LookAtTargetController::damping);
}

void LookAtTargetController::onAfterFrame() {
    eng::Transform* target = Target.get();
    if (!target) return;
    eng::Vec3 toTarget = target->position() - transform().position();
    // Closer than a millionth of a unit there is no usable direction to face.
    if (glm::dot(toTarget, toTarget) < 1e-12f) return;
    if (smooth) {
        eng::Quat wanted = eng::quatLookRotation(toTarget, eng::kVec3Up);
        // Damping 6 and delta 0.02 give 0.12; the clamp stops long frames from overshooting.
        float t = eng::clamp01(world().time().deltaTime * damping);
        transform().setRotation(glm::slerp(transform().rotation(), wanted, t));
    } else {
        transform().lookAt(target->position(), eng::kVec3Up);
    }
}
