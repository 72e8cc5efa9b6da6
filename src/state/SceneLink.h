// SceneLink: a button's way to a scene by name (into or out of a paint shop, say), where no
// class of the game gives that navigation.
#pragma once

#include <string>

#include "platform/core/Component.h"

class SceneLink : public eng::Component {
    CONVOY_COMPONENT(SceneLink)
public:
    std::string sceneName;

    // Loads the scene named sceneName.
    void Load();
};
