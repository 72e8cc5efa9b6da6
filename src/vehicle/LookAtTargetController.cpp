/*
 * Keeps one object turned towards another, working after the frame's updates so that it aims at
 * where those left the target.
 */
#include "vehicle/LookAtTargetController.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

CONVOY_REGISTER(LookAtTargetController) {
    c.summary("Turns its object to face a target after every frame's updates, smoothly or at once, keeping the "
              "world's up; without a target it keeps its rotation.");
    c.field("Target", &LookAtTargetController::Target)
        .meaning("What to face; empty: nothing.");
    c.field("smooth", &LookAtTargetController::smooth)
        .meaning("Whether it turns a share of the way each frame (else at once).");
    c.field("damping", &LookAtTargetController::damping)
        .meaning("How fast it turns when smooth: the share of the way per second.");
}

void LookAtTargetController::onAfterFrame() {
    eng::Transform* target = Target.get();
    if (!target) return;
    eng::Vec3 toTarget = target->position() - transform().position();
    // Closer than 1e-6 units there is no usable direction to build a rotation from.
    if (glm::dot(toTarget, toTarget) < 1e-12f) return;
    if (smooth) {
        eng::Quat wanted = eng::quatLookRotation(toTarget, eng::kVec3Up);
        // With damping 6, a 0.02 s frame covers 0.12 of the remaining turn; the clamp makes frames
        // of 1/6 s or longer land on the target instead of overshooting.
        float t = eng::clamp01(world().time().deltaTime * damping);
        transform().setRotation(glm::slerp(transform().rotation(), wanted, t));
    } else {
        transform().lookAt(target->position(), eng::kVec3Up);
    }
}
