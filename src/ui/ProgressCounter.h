// ProgressCounter: the HUD line that tells how far a level has come and what to do now
// ("Squad boarding 3/5: wait at the zone", "Gates 3/8", "Life 100/150").
//
// The level's steps are objects that come up one after another as it goes on (the squad at the
// pick-up, the seated squad, the squad at the drop-off): each frame the line is the entry of
// `lines` after the last step of `steps` that has been active since the first frame's update
// (entry 0 before any was; a step stays reached when its object goes, as a soldier does when
// he boards), written into `text` with its counts filled in:
//   {a} / {A}         how many objects of `countA` have been shown since the first frame's
//                     update (what the level's own starts hide does not count) / how
//                     many there are (soldiers shown one by one, road pieces laid, animals)
//   {b} / {B}         the same for `countB`
//   {gate} / {gates}  the checkpoints passed and the length of the chain of `checkpoints`
//   {life} / {lifeMax} the value and the maximum of the bar `bar`, as whole numbers
//   {left}            the metres of the drive left, along the scene's live LevelRoute from the
//                     point of it nearest the player's vehicle to its end, rounded up to tens
//   {clock}           the time the level's LevelClock has left before its time limit, m:ss
//                     rounded up to whole seconds ("--" without a limit)
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "state/LevelTarget.h"

namespace eng {
class Text;
class Slider;
}  // namespace eng
class CheckpointController;
class LevelRoute;

class ProgressCounter : public eng::Component {
    CONVOY_COMPONENT(ProgressCounter)
public:
    using ObjectRef = eng::Ref<eng::GameObject>;
    eng::Ref<eng::Text> text;
    std::vector<ObjectRef> steps;
    std::vector<std::string> lines;
    std::vector<ObjectRef> countA;
    std::vector<ObjectRef> countB;
    eng::Ref<CheckpointController> checkpoints;
    eng::Ref<eng::Slider> bar;

    // The line of this frame (also written into `text`).
    const std::string& line() const { return line_; }

private:
    void onAfterFrame() override;
    void update();
    static int seen(const std::vector<ObjectRef>& objects, std::vector<bool>& shown);
    int metresLeft();
    int secondsLeft();

    std::vector<bool> shownA_, shownB_, reached_;
    bool wantsLeft_ = false, wantsClock_ = false;  // the lines hold {left}, {clock}
    state::TargetLookup lookup_;                  // the player's vehicle
    const LevelRoute* route_ = nullptr;           // the scene's live route, looked up again as objects come and go
    std::uint64_t routeVersion_ = 0;
    std::vector<float> routeAfter_;  // the route's length from each waypoint to its end
    std::array<int, 9> counts_{};    // what the line was last made from
    bool written_ = false;
    std::string line_;
};
