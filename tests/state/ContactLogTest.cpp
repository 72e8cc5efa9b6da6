// ContactLog: what the physics reports to a trigger, logged for the tag it watches, and the
// objects it shows and hides.
#include "platform/core/World.h"
#include "support/EngineFixture.h"

namespace {

// Two balls fall through a trigger box at the origin: one tagged Player, one not.
const char* kScene = R"({"objects": [
  {"name": "Gate", "components": [
    {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 1, 4]}},
    {"type": "ContactLog", "fields": {"tag": "Player", "hideOnEnter": "/Closed", "showOnExit": "/Passed"}}]},
  {"name": "Closed"},
  {"name": "Passed", "active": false},
  {"name": "Ball", "tag": "Player", "position": [1, 2, 0], "components": [
    {"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]},
  {"name": "Stone", "tag": "Rock", "position": [-1, 2, 0], "components": [
    {"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "SphereCollider", "fields": {"radius": 0.3}}]}]})";

class ContactLogTest : public test::EngineTest {};

TEST_F(ContactLogTest, LogsEnterAndExitOfItsTagAndSwitchesObjects) {
    loadText(kScene);
    frames(120);
    EXPECT_TRUE(logged(eng::LogLevel::Info, "ContactLog /Gate: trigger enter /Ball (tag Player)"));
    EXPECT_TRUE(logged(eng::LogLevel::Info, "ContactLog /Gate: trigger exit /Ball (tag Player)"));
    EXPECT_FALSE(logged(eng::LogLevel::Info, "/Stone")) << "another tag is not reported";
    EXPECT_FALSE(logged(eng::LogLevel::Info, "trigger stay")) << "stay is off by default";
    EXPECT_FALSE(world.findPath("/Closed")->activeSelf());
    EXPECT_TRUE(world.findPath("/Passed")->activeSelf());
}

}  // namespace
