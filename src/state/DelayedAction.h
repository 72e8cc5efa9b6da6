// DelayedAction: some seconds after its object becomes active, do Y: show and hide objects and
// call an operation; once, or again every `repeat` seconds while it stays active.
//
//   {"type": "DelayedAction", "fields": {"delay": 3, "repeat": 0,
//     "show": ["/Canvas/Hint"], "hide": ["/Canvas/Title"], "call": "AudioSource.Play", "target": "/Horn"}}
//
// Deactivating its object (or disabling it) stops the countdown; becoming active again starts
// it from the beginning.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class DelayedAction : public eng::Component {
    CONVOY_COMPONENT(DelayedAction)
public:
    float delay = 0;   // scaled seconds from becoming active to the first action
    float repeat = 0;  // scaled seconds between later actions; 0: once
    std::vector<eng::Ref<eng::GameObject>> show;
    std::vector<eng::Ref<eng::GameObject>> hide;
    std::string call;
    eng::Ref<eng::GameObject> target;

protected:
    void onEnabled() override;
    void onDisabled() override;

private:
    eng::Routine countdown();
};
