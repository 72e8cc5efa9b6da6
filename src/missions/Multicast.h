// Multicast: a parameterless callback that components subscribe to and unsubscribe from, as
// the checkpoints offer it to their controller. Each entry belongs to the component that
// subscribed it; an entry whose component is gone is skipped, and a handler may unsubscribe
// (or subscribe) while the callback runs: the call goes to the entries present when it began.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace missions {

class Multicast {
public:
    void subscribe(eng::Component& owner, std::function<void()> handler) {
        entries_.push_back({eng::Ref<eng::Component>(owner), std::move(handler)});
    }
    // Removes the owner's latest entry; nothing when it has none.
    void unsubscribe(const eng::Component& owner) {
        for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
            if (it->owner.get() == &owner) {
                entries_.erase(std::next(it).base());
                return;
            }
        }
    }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void invoke() const {
        std::vector<Entry> now = entries_;
        for (auto& e : now)
            if (e.owner) e.handler();
    }

private:
    struct Entry {
        eng::Ref<eng::Component> owner;
        std::function<void()> handler;
    };
    std::vector<Entry> entries_;
};

// A checkpoint trigger's pass: logs "Activate", then calls whatever is subscribed.
void reportPass(const Multicast& activated);

}  // namespace missions
