// TriggerAction and DelayedAction: who sets a trigger action off and when it acts, a delayed
// action's count from its object's activation, and the calls the loader refuses.
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "support/EngineFixture.h"
#include "support/TestComponents.h"

namespace {

// Two balls fall through a trigger box at the origin from 2 m, the Player ball first: it
// enters at about 0.45 s and leaves at about 0.75 s; the Rock ball starts higher and follows.
std::string gate(const std::string& actionFields) {
    // actionFields is pasted in as the whole "fields" value, so it must be a complete JSON object
    // with its braces. The box spans heights -0.5 to 0.5, so a ball of radius 0.3 touches it while
    // its centre is between 0.8 and -0.8: Ball falls 1.2 m to get there, Stone 3.2 m. The Holder
    // sits on the Gate itself, where a call without a target looks for it.
    return R"({"objects": [
  {"name": "Gate", "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 4]}},
    {"type": "TriggerAction", "fields": )" + actionFields + R"(},
    {"type": "Holder"}]},
  {"name": "Closed"},
  {"name": "Opened", "active": false},
  {"name": "Ball", "tag": "Player", "position": [1, 2, 0], "components": [
    {"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]},
  {"name": "Stone", "tag": "Rock", "position": [-1, 4, 0], "components": [
    {"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]}]})";
}

struct TriggerCase {
    const char* what;
    std::string fields;
    // These are running totals since the scene was loaded, not pings per interval.
    int pingsAt04, pingsAt06, pingsAt2;  // the Holder's pings at 0.4 s, 0.6 s and 2 s
};

class TriggerActions : public test::EngineTest, public ::testing::WithParamInterface<TriggerCase> {};

// The checks fall before Ball arrives, while it is inside, and after both balls have left. At 60
// frames a second, 24, 36 and 120 frames give 0.4 s, 0.6 s and 2 s.
TEST_P(TriggerActions, ActForTheirTagAtTheirMoment) {
    const TriggerCase& c = GetParam();
    loadText(gate(c.fields));
    auto& pings = world.findPath("/Gate")->getComponent<test::Holder>()->pings;
    frames(24);  // 0.4 s
    EXPECT_EQ(pings, c.pingsAt04) << c.what << " before the ball arrives";
    frames(12);  // 0.6 s
    EXPECT_EQ(pings, c.pingsAt06) << c.what << " with the ball inside";
    frames(84);  // 2 s
    EXPECT_EQ(pings, c.pingsAt2) << c.what << " once both balls went through";
}

// Without a tag both balls count, so the total goes from 1 to 2 once Stone enters, unless "once"
// stops it at 1. With a delay of 1 the ping comes at about 1.45 s, although Ball left at about
// 0.75 s. Cases are named by index because test names may not contain the spaces found in what.
INSTANTIATE_TEST_SUITE_P(
    Table, TriggerActions,
    ::testing::Values(
        TriggerCase{"enter of the tag", R"({"tag": "Player", "call": "Holder.ping"})", 0, 1, 1},
        TriggerCase{"enter of anything", R"({"call": "Holder.ping"})", 0, 1, 2},
        TriggerCase{"enter of anything, once", R"({"call": "Holder.ping", "once": true})", 0, 1, 1},
        TriggerCase{"exit of the tag", R"({"tag": "Player", "on": "exit", "call": "Holder.ping"})", 0, 0, 1},
        TriggerCase{"a tag nothing has", R"({"tag": "Enemy", "call": "Holder.ping"})", 0, 0, 0},
        TriggerCase{"a delay past the exit", R"({"tag": "Player", "delay": 1, "call": "Holder.ping"})", 0, 0, 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class SceneActions : public test::EngineTest {};

// Opened starts inactive and Closed active, so both checks need a real switch. No call is given:
// show and hide work without one.
TEST_F(SceneActions, ATriggerActionShowsThenHidesOnItsTarget) {
    loadText(gate(R"({"tag": "Player", "show": ["/Opened"], "hide": ["/Closed"]})"));
    frames(36);
    EXPECT_TRUE(world.findPath("/Opened")->activeSelf());
    EXPECT_FALSE(world.findPath("/Closed")->activeSelf());
}

TEST_F(SceneActions, ADelayedActionCountsFromItsObjectsActivationAndRepeats) {
    loadText(R"({"objects": [
      {"name": "Timer", "active": false, "components": [
        {"type": "DelayedAction", "fields": {"delay": 1, "repeat": 0.5, "call": "Holder.ping"}},
        {"type": "Holder"}]}]})");
    eng::GameObject& timer = *world.findPath("/Timer");
    auto& pings = timer.getComponent<test::Holder>()->pings;
    // Half a second passes while Timer is inactive. Had the count begun at loading, the first ping
    // would come half a second after the activation and the check at 0.95 s would already see it.
    frames(30);
    EXPECT_EQ(pings, 0) << "inactive: no count";
    timer.setActive(true);
    // The ping is due at frame 60, so checks at frames 57 and 63 leave three frames of slack on
    // either side.
    frames(57);  // 0.95 s after the activation
    EXPECT_EQ(pings, 0);
    frames(6);  // 1.05 s
    EXPECT_EQ(pings, 1);
    frames(60);  // 2.05 s: 1, 1.5, 2
    EXPECT_EQ(pings, 3);
    // Two seconds of inactivity must neither add pings nor be made up for later. After the second
    // activation the full delay of 1 s applies again: had the repeat of 0.5 s simply gone on, a
    // ping would show within the next 57 frames.
    timer.setActive(false);
    frames(120);
    EXPECT_EQ(pings, 3) << "deactivated: it stops";
    timer.setActive(true);
    frames(57);
    EXPECT_EQ(pings, 3) << "activated again, it counts from the start";
    frames(6);
    EXPECT_EQ(pings, 4);
}

// The rows cover an operation name that is not found, one that is not an operation without
// arguments, a name without its class, and a target that lacks the class. In the last row /A does
// have a Holder, but the call is looked up on /Other, which has no components.
TEST_F(SceneActions, ACallThatNamesNoOperationOfTheTargetIsRefused) {
    struct Case {
        const char* fields;
        std::string error;
    };
    const std::vector<Case> cases{
        {R"({"call": "Holder.pong"})", "\"Holder.pong\" must name an operation without arguments"},
        {R"({"call": "Holder.add"})", "\"Holder.add\" must name an operation without arguments"},
        {R"({"call": "ping"})", "\"ping\" must name an operation without arguments"},
        {R"({"call": "Holder.ping", "target": "/Other"})", "\"Holder.ping\" must name an operation without arguments, "
                                                          "as Class.operation, of a component on the target"},
    };
    for (auto& c : cases) {
        auto errors = errorsOf(std::string(R"({"objects": [{"name": "A", "components": [{"type": "Holder"},
            {"type": "DelayedAction", "fields": )") + c.fields + R"(}]}, {"name": "Other"}]})");
        // Exactly one error must come back before errors[0] is read. A failed ASSERT leaves the
        // whole test, so later cases are not run.
        ASSERT_EQ(errors.size(), 1u) << c.fields << "\n" << test::joined(errors);
        EXPECT_NE(errors[0].find("/A: DelayedAction.call: " + c.error), std::string::npos) << errors[0];
    }
}

}  // namespace
