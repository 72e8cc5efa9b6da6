// AdManager: the single ad manager, whose scene object survives scene loads. For now it
// holds the single-instance reference that every ad point reaches through Instance().
#pragma once

#include "platform/core/Component.h"

class AdManager : public eng::Component {
    CONVOY_COMPONENT(AdManager)
public:
    // The single ad manager, or nullptr while there is none.
    static AdManager* Instance() { return _instance.get(); }

private:
    static eng::Ref<AdManager> _instance;
};
