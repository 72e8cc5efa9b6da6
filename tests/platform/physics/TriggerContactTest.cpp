// Triggers and collisions on real physics: enter / stay / exit order and receivers, contact
// points, time scale 0, and objects that leave while inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineFixture.h"
#include "PhysicsScenes.h"

using namespace eng;
namespace ph = test::physics;

namespace {

// Writes "object:moment:other" for every contact callback it receives.
class ContactJournal : public Component {
    CONVOY_COMPONENT(ContactJournal)
public:
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static std::vector<CollisionInfo>& collisions() {
        static std::vector<CollisionInfo> c;
        return c;
    }

private:
    void note(const char* moment, const ContactInfo& i) {
        lines().push_back(gameObject().name() + ":" + moment + ":" + i.other->name());
    }
    void onTriggerEnter(const ContactInfo& i) override { note("enter", i); }
    void onTriggerStay(const ContactInfo& i) override { note("stay", i); }
    void onTriggerExit(const ContactInfo& i) override { note("exit", i); }
    void onCollisionEnter(const CollisionInfo& i) override {
        note("collision", i);
        collisions().push_back(i);
    }
};

CONVOY_REGISTER(ContactJournal) {}

ph::Json journal() { return ph::comp("ContactJournal"); }

// A gate (static trigger) at z = 3 and a truck gliding through it along +z, its collider on
// a child ("Bumper"), the journal on the truck, the bumper and the gate.
class TriggerContacts : public test::EngineTest {
protected:
    TriggerContacts() {
        ContactJournal::lines().clear();
        ContactJournal::collisions().clear();
        loadText(ph::scene(
            {ph::obj("Gate", {0, 0, 3},
                     ph::Json::array({ph::comp("BoxCollider", {{"size", {4, 4, 0.5}}, {"isTrigger", true}}), journal()})),
             ph::obj("Truck", {0, 0, 0},
                     ph::Json::array({ph::comp("Rigidbody", {{"useGravity", false}, {"mass", 10}}), journal()}),
                     ph::Json::array({ph::obj("Bumper", {0, 0, 0},
                                              ph::Json::array({ph::comp("BoxCollider", {{"size", {1, 1, 1}}}),
                                                               journal()}))}))}));
        truck = world.findPath("/Truck");
        truck->getComponent<Rigidbody>()->setVelocity({0, 0, 5});
    }
    void steps(int n) { frames(n, Time::kFixedDelta); }
    // The journal's lines for one receiver, with the moments collapsed into runs.
    std::vector<std::string> runsOf(const std::string& receiver) const {
        std::vector<std::string> out;
        for (auto& l : ContactJournal::lines()) {
            if (!l.starts_with(receiver + ":")) continue;
            if (out.empty() || out.back() != l) out.push_back(l);
        }
        return out;
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(ContactJournal::lines().begin(), ContactJournal::lines().end(), line));
    }
    GameObject* truck = nullptr;
};

TEST_F(TriggerContacts, EnterStayExitOnceEachInOrderToEveryReceiver) {
    steps(60);  // 6 m: in and out of the gate
    struct Case {
        std::string receiver, other;
    } cases[] = {{"Gate", "Bumper"}, {"Bumper", "Gate"}, {"Truck", "Gate"}};
    for (auto& c : cases) {
        std::string p = c.receiver + ":";
        EXPECT_EQ(runsOf(c.receiver), (std::vector<std::string>{p + "enter:" + c.other, p + "stay:" + c.other,
                                                                 p + "exit:" + c.other}))
            << c.receiver;
        EXPECT_EQ(count(p + "enter:" + c.other), 1);
        EXPECT_EQ(count(p + "exit:" + c.other), 1);
        EXPECT_GE(count(p + "stay:" + c.other), 5);  // 1.5 m of overlap at 0.1 m per step
    }
    // Every step between enter and exit has a stay: the gate's lines are one unbroken run.
    std::vector<std::string> gate;
    for (auto& l : ContactJournal::lines())
        if (l.starts_with("Gate:")) gate.push_back(l);
    EXPECT_EQ(gate.size(), static_cast<std::size_t>(count("Gate:stay:Bumper") + 2));
}

TEST_F(TriggerContacts, NothingArrivesWhileTimeStandsStill) {
    steps(26);  // inside
    ASSERT_EQ(count("Gate:enter:Bumper"), 1);
    ContactJournal::lines().clear();
    world.setTimeScale(0);
    frames(30);
    EXPECT_TRUE(ContactJournal::lines().empty());
    world.setTimeScale(1);
    steps(1);
    EXPECT_EQ(count("Gate:stay:Bumper"), 1);
}

TEST_F(TriggerContacts, LeavingInsideEndsSilentlyAndComingBackEntersAgain) {
    steps(26);
    ASSERT_EQ(count("Gate:enter:Bumper"), 1);
    truck->getComponent<Rigidbody>()->setVelocity({0, 0, 0});
    ContactJournal::lines().clear();
    truck->setActive(false);
    steps(10);
    EXPECT_TRUE(ContactJournal::lines().empty());
    truck->setActive(true);
    steps(2);
    EXPECT_EQ(count("Gate:enter:Bumper"), 1);
    EXPECT_EQ(count("Gate:stay:Bumper"), 1);
    EXPECT_EQ(count("Gate:exit:Bumper"), 0);

    ContactJournal::lines().clear();
    world.destroy(*truck);
    steps(10);
    EXPECT_TRUE(ContactJournal::lines().empty());
    EXPECT_EQ(world.findPath("/Truck"), nullptr);
}

TEST_F(TriggerContacts, DestroyedInTheSameStepReportsNothingMore) {
    steps(26);
    ContactJournal::lines().clear();
    world.destroy(*world.findPath("/Gate"));  // doomed now, removed at the destruction point
    world.frame(Time::kFixedDelta);
    EXPECT_TRUE(ContactJournal::lines().empty());
}

class PhysicsCollision : public test::EngineTest {};

TEST_F(PhysicsCollision, EnterOnceWithTheStepsContactPointsAndNormals) {
    ContactJournal::lines().clear();
    ContactJournal::collisions().clear();
    loadText(ph::scene({ph::obj("Floor", {0, -0.5f, 0}, ph::Json::array({ph::comp("BoxCollider", {{"size", {20, 1, 20}}})})),
                        ph::obj("Crate", {0, 2, 0},
                                ph::Json::array({ph::comp("Rigidbody", {{"mass", 5}}), ph::comp("BoxCollider"), journal()}))}));
    frames(100, Time::kFixedDelta);  // falls 1.5 m and comes to rest
    ASSERT_EQ(ContactJournal::collisions().size(), 1u);
    EXPECT_EQ(ContactJournal::lines(), std::vector<std::string>{"Crate:collision:Floor"});
    const CollisionInfo& c = ContactJournal::collisions().front();
    ASSERT_FALSE(c.contacts.empty());
    for (auto& p : c.contacts) {
        EXPECT_NEAR(p.point.y, 0, 0.1);
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
        EXPECT_NEAR(p.normal.y, 1, 1e-3);  // toward the receiver
    }
    EXPECT_LT(c.relativeVelocity.y, -3.0f);
    EXPECT_NEAR(world.findPath("/Crate")->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsCollision, StaticAndKinematicPairsReportNoCollision) {
    ContactJournal::lines().clear();
    loadText(ph::scene(
        {ph::obj("Wall", {0, 0, 0}, ph::Json::array({ph::comp("BoxCollider", {{"size", {2, 2, 2}}}), journal()})),
         ph::obj("Lift", {0, 0, 0},
                 ph::Json::array({ph::comp("Rigidbody", {{"isKinematic", true}}), ph::comp("BoxCollider"), journal()}))}));
    frames(10, Time::kFixedDelta);
    EXPECT_TRUE(ContactJournal::lines().empty());
}

}  // namespace

// A body with two colliders on two layers, through a trigger whose layer only one of them
// meets: the trigger and the body hear of that one collider, once; the other passes unseen.
struct LayerCase {
    int gateLayer;
    int chassisEnters, cabEnters;
};

class LayeredBody : public test::EngineTest, public ::testing::WithParamInterface<LayerCase> {
protected:
    // The gate on gateLayer, the truck's own object on truckLayer; the chassis collider on
    // layer 0 and the cab's on layer 9, which never meets layer 10.
    void drive(int gateLayer, int truckLayer, bool withCab) {
        ContactJournal::lines().clear();
        ph::Json gate = ph::obj("Gate", {0, 0, 3},
                                ph::Json::array({ph::comp("BoxCollider", {{"size", {4, 4, 0.5}}, {"isTrigger", true}}),
                                                 journal()}));
        gate["layer"] = gateLayer;
        auto part = [](const std::string& name, float z, int layer) {
            ph::Json o = ph::obj(name, {0, 0, z}, ph::Json::array({ph::comp("BoxCollider", {{"size", {1, 1, 1}}})}));
            o["layer"] = layer;
            return o;
        };
        ph::Json parts = ph::Json::array({part("Chassis", 0, 0)});
        if (withCab) parts.push_back(part("Cab", 0.5f, 9));
        ph::Json truck = ph::obj("Truck", {0, 0, 0},
                                 ph::Json::array({ph::comp("Rigidbody", {{"useGravity", false}, {"mass", 10}}), journal()}),
                                 parts);
        truck["layer"] = truckLayer;
        loadText(ph::scene({ph::obj("Settings", {0, 0, 0},
                                    ph::Json::array({ph::comp("PhysicsSettings", {{"ignoreLayerPairs", {{9, 10}}}})})),
                            gate, truck}));
        world.findPath("/Truck")->getComponent<Rigidbody>()->setVelocity({0, 0, 5});
        frames(60, Time::kFixedDelta);
    }
    int count(const std::string& line) const {
        return static_cast<int>(std::count(ContactJournal::lines().begin(), ContactJournal::lines().end(), line));
    }
};

TEST_P(LayeredBody, EachColliderIsFilteredByItsOwnLayer) {
    const LayerCase& c = GetParam();
    drive(c.gateLayer, 0, true);
    EXPECT_EQ(count("Gate:enter:Chassis"), c.chassisEnters);
    EXPECT_EQ(count("Gate:enter:Cab"), c.cabEnters);
    EXPECT_EQ(count("Truck:enter:Gate"), c.chassisEnters + c.cabEnters);
}

INSTANTIATE_TEST_SUITE_P(Gates, LayeredBody, ::testing::Values(LayerCase{10, 1, 0}, LayerCase{0, 1, 1}));

// A body whose own object sits on a layer that misses the trigger still enters it through a
// collider on a layer that meets it.
class LayeredBodyOwnLayer : public LayeredBody {};

TEST_F(LayeredBodyOwnLayer, AColliderOnAMeetingLayerEntersWhateverTheBodysLayer) {
    drive(10, 9, false);
    EXPECT_EQ(count("Gate:enter:Chassis"), 1);
}
