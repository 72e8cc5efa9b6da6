// LevelTarget: where the player drives next, as the class that runs a level tells it.
//
// The class that knows a level's steps (the campaign's Play_Level, a rally's
// CheckpointController, a race's RaceLaps, ...) also answers as a TargetSource: the point of
// its current goal (the pick-up, then the drop-off; the next marker, gate or guide cube; the
// parking bay; the finish) and what it is. The HUD's minimap and target marker ask the
// scene's live TargetSource and nothing else, so each game says in one place what its
// current target is.
//
//   findTargetSource(world)   the first enabled component on a live object, in scene order,
//                             that is a TargetSource; nullptr when there is none
//   findPlayer(world)         the player's vehicle: the live object carrying the Autopilot
//                             (every level's player vehicle has one, driving or not)
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {
class Component;
class GameObject;
class World;
}  // namespace eng

namespace state {

struct LevelTarget {
    eng::Vec3 position{0};
    // A short name of the goal for the player: "pick-up", "drop-off", "marker", "gate",
    // "parking bay", "finish" ...
    std::string_view kind;
};

class TargetSource {
public:
    // The current goal; false while the level shows none (over, or between two steps).
    virtual bool currentTarget(LevelTarget& out) const = 0;
    // Other vehicles to show on the map (a race's opponents), appended to `out`.
    virtual void rivals(std::vector<eng::Vec3>& out) const { (void)out; }

protected:
    ~TargetSource() = default;
};

TargetSource* findTargetSource(eng::World& world);

// What a HUD piece keeps from frame to frame: the scene's target source and player, looked up
// again whenever an object comes, goes or turns active or inactive (World::liveVersion).
struct TargetLookup {
    TargetSource* source = nullptr;
    eng::GameObject* player = nullptr;
    void refresh(eng::World& world);

private:
    const eng::World* world_ = nullptr;
    std::uint64_t version_ = 0;
};
eng::GameObject* findPlayer(eng::World& world);

// The position of the first active object tagged `tag`; false when none is.
bool taggedTarget(eng::World& world, std::string_view tag, std::string_view kind, LevelTarget& out);

}  // namespace state
