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
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace eng {
class Text;
class Slider;
}  // namespace eng
class CheckpointController;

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

    std::vector<bool> shownA_, shownB_, reached_;
    std::array<int, 7> counts_{};  // what the line was last made from
    bool written_ = false;
    std::string line_;
};
