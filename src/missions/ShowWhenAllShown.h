// ShowWhenAllShown: watches a list of objects that a level shows one by one (the pieces of a
// road, say) and, the first frame every one of them is shown (once per enable), activates
// every target: a road's end block comes only with the whole road. Meanwhile a counter text
// reads `label` followed by how many are still hidden, and `doneLabel` once none is.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace eng {
class Text;
}

class ShowWhenAllShown : public eng::Component {
    CONVOY_COMPONENT(ShowWhenAllShown)
public:
    std::vector<eng::Ref<eng::GameObject>> pieces;
    std::vector<eng::Ref<eng::GameObject>> targets;
    eng::Ref<eng::Text> counter;  // empty: no counter
    std::string label = "Left: ";
    std::string doneLabel;

    // The watched objects not shown yet (a piece is shown when it is active itself).
    int left() const;

private:
    void onEnabled() override;
    void onFrame() override;

    bool fired_ = false;
};
