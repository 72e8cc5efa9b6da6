// blink: makes its object flash by cycling three pictures (a, b, c) as the main picture of its
// renderer's material, one every 0.25 s (scaled, so the flashing stops while paused). The
// first picture shows 0.25 s after start. The renderer gets a material of its own for this,
// copied from the one it had, so other objects sharing that material do not flash with it.
#pragma once

#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class blink : public eng::Component {
    CONVOY_COMPONENT(blink)
public:
    const eng::Texture* a = nullptr;
    const eng::Texture* b = nullptr;
    const eng::Texture* c = nullptr;

    static constexpr double kInterval = 0.25;

private:
    void onStart() override;
    void onDestroyed() override;
    // Waits kInterval, then puts a, b, c in turn, kInterval apart, for ever.
    eng::Routine WaitAndPrint();
    // Puts the picture on the renderer's own material (nothing without a renderer).
    void put(const eng::Texture* picture);

    // The renderer's own material, shared with copies of this object until they make theirs,
    // so a copied renderer never points at a material that is gone.
    std::shared_ptr<eng::Material> material_;
    const blink* madeBy_ = nullptr;            // the component that made material_
    const eng::Material* original_ = nullptr;  // what the renderer had before
};
