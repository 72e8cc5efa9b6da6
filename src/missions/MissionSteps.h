// Steps that several mission-level components perform the same way: telling what a contact
// touched by its tag, switching lists of scene objects, writing numbers as the HUD shows
// them, and the swinging props' per-frame step.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

namespace missions {

using ObjectRef = eng::Ref<eng::GameObject>;

// The road markers' tags: road piece N belongs to entry N - 1. "hhh" is no piece's marker
// (the road-construction level's stone marker), so the pieces after road 7 skip it.
inline constexpr std::array<std::string_view, 12> kRoadTags{"aaa", "bbb", "ccc", "ddd", "eee", "fff",
                                                            "ggg", "iii", "jjj", "kkk", "lll", "mmm"};

// The object on the other side of a contact that carries `tag`: the other collider's own
// object, else the object of the body that owns that collider; nullptr when neither does.
eng::GameObject* otherWithTag(const eng::ContactInfo& info, std::string_view tag);
inline bool otherTagged(const eng::ContactInfo& info, std::string_view tag) { return otherWithTag(info, tag) != nullptr; }

// A road under construction's next target: the marker of piece `unlaid` + 1 (the first piece
// not laid yet), or with every piece laid (`unlaid` < 0) the road's end block ("hhh").
bool roadTarget(eng::World& world, int unlaid, state::LevelTarget& out);

// Activates (or deactivates) every object of the list, in order.
void setAllActive(const std::vector<ObjectRef>& objects, bool active);

// The shortest decimal text that reads back as the number: 25 -> "25", 12.5 -> "12.5".
std::string shortestText(float value);

// The number rounded to a whole one (halves away from zero) in at least `digits` digits, the
// sign before them: (79.6, 3) -> "080", (-1.2, 3) -> "-001", (-0.4, 3) -> "000".
std::string paddedWhole(double value, int digits);

// One frame of a swinging prop: out by 0.3 degrees about its own z axis until `a` reaches
// `turnPoint`, then back until `a` reaches 12, and so on. `b` is 0 outward, 1 back.
void swingStep(eng::Transform& transform, int& a, int& b, int turnPoint);

}  // namespace missions
