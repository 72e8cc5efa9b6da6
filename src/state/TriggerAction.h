// TriggerAction: when X enters (or leaves) this trigger, do Y: show and hide objects and call
// an operation, at once or after a delay, every time or once. Put it on the object of a
// trigger collider (isTrigger):
//
//   {"type": "TriggerAction", "fields": {"tag": "Player", "on": "enter", "delay": 1.5,
//     "show": ["/Gate/Open"], "hide": ["/Gate/Closed"], "call": "Play_Level.pause", "target": "/Level",
//     "once": true}}
//
// Each collider of the other side counts: a truck with two colliders enters twice unless a
// layer pair (PhysicsSettings.ignoreLayerPairs) keeps one of them out, or `once` is set.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class TriggerAction : public eng::Component {
    CONVOY_COMPONENT(TriggerAction)
public:
    std::string tag;          // only an object of this tag, or whose root has it; empty: anything
    std::string on = "enter";  // "enter" or "exit"
    float delay = 0;          // scaled seconds between the contact and the action
    bool once = false;        // act for the first matching contact only
    std::vector<eng::Ref<eng::GameObject>> show;
    std::vector<eng::Ref<eng::GameObject>> hide;
    std::string call;
    eng::Ref<eng::GameObject> target;

    // Runs the action now, as a matching contact would (without its delay).
    void Fire();

protected:
    void onTriggerEnter(const eng::ContactInfo& c) override;
    void onTriggerExit(const eng::ContactInfo& c) override;

private:
    void contact(const eng::ContactInfo& c, bool enter);
    eng::Routine actAfterDelay();
    bool fired_ = false;
};
