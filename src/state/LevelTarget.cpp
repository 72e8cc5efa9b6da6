/*
 * Finds what a HUD piece follows by scanning the world's components, and keeps both results in
 * TargetLookup until the world's liveVersion moves. The pointers are not owned, so refresh has to
 * run before they are used.
 */
#include "state/LevelTarget.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace state {

TargetSource* findTargetSource(eng::World& world) {
    // TargetSource does not derive from Component, so the cast has to go sideways through the
    // object's real class.
    for (eng::Component* c : world.componentsOf<TargetSource>())
        if (c->enabled() && c->gameObject().isLive()) return dynamic_cast<TargetSource*>(c);
    return nullptr;
}

eng::GameObject* findPlayer(eng::World& world) {
    const eng::ClassInfo* pilot = eng::Registry::instance().find("Autopilot");
    if (!pilot) return nullptr;
    for (eng::Component* c : world.componentsOf(*pilot))
        if (!c->isDestroyed() && c->gameObject().isLive()) return &c->gameObject();
    return nullptr;
}

void TargetLookup::refresh(eng::World& world) {
    // The world is compared as well as the version, since two worlds could carry the same number.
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
