// ShowOnEnable: each time it is enabled (its object activated, say), it activates every
// target. A level uses it to switch on what follows from an object appearing, such as the
// drop-off zone once the loaded animals show on the transporter.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class ShowOnEnable : public eng::Component {
    CONVOY_COMPONENT(ShowOnEnable)
public:
    std::vector<eng::Ref<eng::GameObject>> targets;

private:
    void onEnabled() override;
};
