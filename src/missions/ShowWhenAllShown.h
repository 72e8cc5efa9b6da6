// ShowWhenAllShown: watches a list of objects that a level shows one by one (the pieces of a
// road, say) and, the first frame every one of them is shown (once per enable), activates
// every target: a road's end block comes only with the whole road. (The HUD's ProgressCounter
// tells the player how many are shown, and moves to its next line when a target shows.)
#pragma once

#include <vector>

#include "platform/core/Component.h"

class ShowWhenAllShown : public eng::Component {
    CONVOY_COMPONENT(ShowWhenAllShown)
public:
    std::vector<eng::Ref<eng::GameObject>> pieces;
    std::vector<eng::Ref<eng::GameObject>> targets;

    // The watched objects not shown yet (a piece is shown when it is active itself).
    int left() const;

private:
    void onEnabled() override;
    void onFrame() override;

    bool fired_ = false;
};
