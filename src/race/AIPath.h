// AIPath: a debug view of a path. While the path view is switched on (AIPath::showPaths, a
// key of the desktop game toggles it) it draws a line in `rayColor` between each pair of
// consecutive points of `path` over the picture of the drawing camera.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class AIPath : public eng::Component {
    CONVOY_COMPONENT(AIPath)
public:
    std::vector<eng::Ref<eng::Transform>> path;
    eng::Color rayColor{1, 1, 1, 1};

    // The path view of every AIPath; off when the game starts.
    static bool showPaths;

private:
    void onGui() override;
};
