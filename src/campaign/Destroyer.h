// Destroyer: cleans up an object that has left the view. Once a camera has seen it, the
// object is destroyed 6 s after it becomes invisible to every camera, even if it comes back
// into view meanwhile. An object never seen stays.
#pragma once

#include "platform/core/Component.h"

class Destroyer : public eng::Component {
    CONVOY_COMPONENT(Destroyer)
public:
    static constexpr double kDelay = 6;

    bool seen() const { return isObjDestoy; }

private:
    void onVisible() override;
    void onInvisible() override;

    bool isObjDestoy = false;
};
