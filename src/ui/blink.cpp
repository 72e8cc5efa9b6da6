/*
 * Runs an endless picture cycle on a renderer through a material made for this component alone.
 * The start launches the routine, which hands each picture in turn to put(). That method makes the
 * material when it is first needed, or again when the renderer's first slot no longer holds it,
 * and otherwise just changes its main picture.
 */
#include "ui/blink.h"

#include "platform/core/Registry.h"
#include "platform/render/MeshRenderer.h"

CONVOY_REGISTER(blink) {
    c.summary("Makes its object flash by cycling three pictures as its renderer's main picture, one every 0.25 "
              "seconds of game time (a pause stops it), on a material of its own.");
    c.field("a", &blink::a)
        .meaning("The first picture.");
    c.field("b", &blink::b)
        .meaning("The second picture.");
    c.field("c", &blink::c)
        .meaning("The third picture.");
    c.routine("WaitAndPrint", &blink::WaitAndPrint);
}

void blink::onStart() { startRoutine(WaitAndPrint()); }

eng::Routine blink::WaitAndPrint() {
    // With the wait in front, a shows at 0.25 s, b at 0.50, c at 0.75 and a again at 1.00, so a
    // full cycle takes 0.75 s.
    co_await eng::seconds(kInterval);
    for (;;) {
        put(a);
        co_await eng::seconds(kInterval);
        put(b);
        co_await eng::seconds(kInterval);
        put(c);
        co_await eng::seconds(kInterval);
    }
}

void blink::put(const eng::Texture* picture) {
    auto* renderer = getComponent<eng::MeshRenderer>();
    if (!renderer) return;
    // An empty list gets one null entry, so that front() below has a slot to refer to.
    if (renderer->materials.empty()) renderer->materials.push_back(nullptr);
    const eng::Material*& slot = renderer->materials.front();
    // The material is reused only if this component made it and the slot still points at it. In a
    // copied component madeBy_ names the source, so the copy makes its own instead of changing the
    // source's picture.
    if (!(material_ && madeBy_ == this && slot == material_.get())) {
        // A copy of a flashing object keeps the first material from before the flashing.
        if (!material_ || madeBy_ == this) original_ = slot;
        // The new material is built before the assignment lets go of the old one, so *slot can
        // still be read when it is the old one. A null slot gives a default material.
        material_ = std::make_shared<eng::Material>(slot ? *slot : eng::Material{});
        madeBy_ = this;
        slot = material_.get();
    }
    material_->mainTexture = picture;
}

void blink::onDestroyed() {
    // The renderer may outlive this component: give it back the material it had.
    auto* renderer = getComponent<eng::MeshRenderer>();
    // A material that other code has put in the slot since then is left alone.
    if (renderer && material_ && !renderer->materials.empty() && renderer->materials.front() == material_.get())
        renderer->materials.front() = original_;
}
