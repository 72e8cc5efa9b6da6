// ContactLog: a level designer's probe. Put it on an object with a collider (a trigger, or a
// body that collides) and it logs every trigger enter, stay and exit and every collision with
// an object whose tag matches, as "ContactLog /Path: trigger enter /Other (tag Player)".
// It can also show or hide an object when something enters or leaves: a gate that opens, a
// sign that lights up, without code.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ContactLog : public eng::Component {
    CONVOY_COMPONENT(ContactLog)
public:
    std::string tag;            // only contacts with an object of this tag (or its root's); empty: all
    bool logEnter = true;
    bool logStay = false;       // every physics step while inside: many lines
    bool logExit = true;
    bool logCollision = true;
    eng::Ref<eng::GameObject> showOnEnter;  // set active on enter
    eng::Ref<eng::GameObject> hideOnEnter;  // set inactive on enter
    eng::Ref<eng::GameObject> showOnExit;
    eng::Ref<eng::GameObject> hideOnExit;

protected:
    void onTriggerEnter(const eng::ContactInfo& c) override;
    void onTriggerStay(const eng::ContactInfo& c) override;
    void onTriggerExit(const eng::ContactInfo& c) override;
    void onCollisionEnter(const eng::CollisionInfo& c) override;

private:
    bool matches(const eng::ContactInfo& c) const;
    void report(const char* what, const eng::ContactInfo& c) const;
};
