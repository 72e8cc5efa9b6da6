#include "state/LevelTarget.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace state {

TargetSource* findTargetSource(eng::World& world) {
    TargetSource* found = nullptr;
    world.forEachLiveObject([&](eng::GameObject& o) {
        if (found) return;
        for (const auto& c : o.components())
            if (c->enabled())
                if (auto* source = dynamic_cast<TargetSource*>(c.get())) {
                    found = source;
                    return;
                }
    });
    return found;
}

// Both walks capture a single reference, so that the walk's std::function stays in its small
// buffer: a lookup allocates nothing.
eng::GameObject* findPlayer(eng::World& world) {
    struct Search {
        const eng::ClassInfo* pilot;
        eng::GameObject* found;
    } s{eng::Registry::instance().find("Autopilot"), nullptr};
    if (!s.pilot) return nullptr;
    world.forEachLiveObject([&s](eng::GameObject& o) {
        if (s.found) return;
        for (const auto& c : o.components())
            if (!c->isDestroyed() && c->classInfo().isA(*s.pilot)) {
                s.found = &o;
                return;
            }
    });
    return s.found;
}

void TargetLookup::refresh(eng::World& world) {
    if (world_ == &world && version_ == world.liveVersion()) return;
    world_ = &world;
    version_ = world.liveVersion();
    source = findTargetSource(world);
    player = findPlayer(world);
}

bool taggedTarget(eng::World& world, std::string_view tag, std::string_view kind, LevelTarget& out) {
    eng::GameObject* o = world.findWithTag(tag);
    if (!o || o->isDestroyed()) return false;
    out.position = o->transform().position();
    out.kind = kind;
    return true;
}

}  // namespace state
