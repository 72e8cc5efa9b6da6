// The checkpoint chain on the real physics: the controller shows one checkpoint at a time and
// points the guide arrow at it, any body driving through the current one moves the chain on,
// the end of the chain hides the last checkpoint and the arrow (and opens the finish through
// FinishGate); an empty list touches nothing; arrow triggers log like checkpoints and move no
// chain.
#include <string>
#include <vector>

#include "missions/Checkpoint.h"
#include "missions/CheckpointController.h"
#include "missions/Multicast.h"
#include "missions/arrow.h"
#include "MissionScenes.h"
#include "vehicle/LookAtTargetController.h"

namespace {

using namespace test::missions;

// Checkpoints /Chain/CP1 ... CPn at x = 20, 40, ... under the controller on /Chain, the guide
// arrow on /Arrow, a second body (/Other) and a shortcut marker (/Marker, class arrow) at
// x = -30, and the finish (/Finish, inactive) that FinishGate on /Chain opens.
Json chainScene(int checkpoints) {
    Json kids = Json::array(), list = Json::array();
    for (int i = 1; i <= checkpoints; ++i) {
        std::string name = "CP" + std::to_string(i);
        kids.push_back(cs::object(name, {20.0f * static_cast<float>(i), 0, 0},
                                  Json::array({cs::trigger({2, 2, 2}), cs::component("Checkpoint")})));
        list.push_back("/Chain/" + name);
    }
    Json chain =
        cs::object("Chain", {0, 0, 0},
                   Json::array({cs::component("CheckpointController", {{"CheckpointsList", list}, {"Arrow", "/Arrow"}}),
                                cs::component("FinishGate", {{"chain", "/Chain"}, {"targets", {"/Finish"}}})}),
                   kids);
    return Json::array(
        {chain, cs::object("Arrow", {0, 5, 0}, Json::array({cs::component("LookAtTargetController")})),
         cs::inactive(cs::object("Finish")), vehicle(Json::array()),
         cs::object("Other", {0, 0, -200}, Json::array({cs::floatingBody(), cs::solid({1, 1, 1})})),
         cs::object("Marker", {-30, 0, 0}, Json::array({cs::trigger({2, 2, 2}), cs::component("arrow")}))});
}

class CheckpointChain : public MissionTest {
protected:
    CheckpointController& controller() { return comp<CheckpointController>("/Chain"); }
    eng::Transform* arrowTarget() { return comp<LookAtTargetController>("/Arrow").Target.get(); }
    // The checkpoints that show, by number.
    std::vector<int> visible(int checkpoints) {
        std::vector<int> out;
        for (int i = 1; i <= checkpoints; ++i)
            if (shown("/Chain/CP" + std::to_string(i))) out.push_back(i);
        return out;
    }
    // Drives `body` through checkpoint i: onto it for a frame, then away.
    void pass(int i, const std::string& body = "/Car") {
        at(body).transform().setPosition(at("/Chain/CP" + std::to_string(i)).transform().position());
        frames(1, kDt);
        at(body).transform().setPosition({0, 0, -100});
        frames(1, kDt);
    }
    int activations() const { return logCount(eng::LogLevel::Info, "Activate"); }
};

TEST_F(CheckpointChain, ShowsOneCheckpointAtATimeAndHidesTheArrowAtTheEnd) {
    start(chainScene(3));
    EXPECT_EQ(visible(3), std::vector<int>{1});
    EXPECT_EQ(controller().CheckpointId, 0);
    EXPECT_EQ(arrowTarget(), &at("/Chain/CP1").transform());
    EXPECT_EQ(controller().CurrentCheckpoint.get(), &comp<Checkpoint>("/Chain/CP1"));

    for (int i = 1; i <= 2; ++i) {
        pass(i);
        EXPECT_EQ(visible(3), std::vector<int>{i + 1}) << "after checkpoint " << i;
        EXPECT_EQ(controller().CheckpointId, i);
        EXPECT_EQ(arrowTarget(), &at("/Chain/CP" + std::to_string(i + 1)).transform());
        // The passed checkpoint no longer calls the controller.
        EXPECT_TRUE(comp<Checkpoint>("/Chain/CP" + std::to_string(i)).CheckpointActivated.empty());
        EXPECT_EQ(comp<Checkpoint>("/Chain/CP" + std::to_string(i + 1)).CheckpointActivated.size(), 1u);
        EXPECT_TRUE(shown("/Arrow"));
        EXPECT_FALSE(shown("/Finish"));
    }
    pass(3);
    EXPECT_TRUE(visible(3).empty());
    EXPECT_EQ(controller().CheckpointId, 3);
    EXPECT_FALSE(shown("/Arrow"));
    EXPECT_TRUE(comp<Checkpoint>("/Chain/CP3").CheckpointActivated.empty());
    EXPECT_EQ(controller().CurrentCheckpoint.get(), &comp<Checkpoint>("/Chain/CP3")) << "the last stays recorded";
    EXPECT_EQ(activations(), 3);
    frames(1, kDt);
    EXPECT_TRUE(shown("/Finish")) << "the finish opens once the chain is run";
}

TEST_F(CheckpointChain, AnyBodyMovesTheChainAndHiddenCheckpointsCannotBeEntered) {
    start(chainScene(3));
    // Checkpoint 2 is hidden: driving onto it does nothing.
    pass(2);
    EXPECT_EQ(controller().CheckpointId, 0);
    EXPECT_EQ(activations(), 0);
    // A body that is not the player's vehicle counts as well.
    pass(1, "/Other");
    EXPECT_EQ(controller().CheckpointId, 1);
    EXPECT_EQ(visible(3), std::vector<int>{2});
}

TEST_F(CheckpointChain, TheShortcutMarkerLogsAndMovesNoChain) {
    start(chainScene(2));
    touch("/Marker");
    EXPECT_EQ(activations(), 1);
    EXPECT_EQ(controller().CheckpointId, 0);
    EXPECT_EQ(visible(2), std::vector<int>{1});
}

TEST_F(CheckpointChain, AnEmptyListTouchesNothing) {
    start(chainScene(0));
    EXPECT_EQ(arrowTarget(), nullptr);
    EXPECT_TRUE(shown("/Arrow"));
    EXPECT_EQ(controller().CurrentCheckpoint.get(), nullptr);
    frames(5, kDt);
    EXPECT_FALSE(shown("/Finish")) << "an empty chain is never run";
}

// Entries whose component is gone are skipped; the others still run.
TEST_F(CheckpointChain, ACallbackSkipsSubscribersThatAreGone) {
    start(chainScene(2));
    int calls = 0;
    auto& signal = comp<Checkpoint>("/Chain/CP1").CheckpointActivated;
    signal.subscribe(comp<arrow>("/Marker"), [&calls] { ++calls; });
    world.destroy(at("/Marker"));
    frames(1, kDt);
    pass(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(controller().CheckpointId, 1);
}

}  // namespace
