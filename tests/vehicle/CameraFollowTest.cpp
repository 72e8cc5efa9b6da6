// VehicleCamera and LookAtTargetController: viewpoint cycling with the C key, the follow
// mode's easing and its line of sight through the real ray casts, and turning to a target.
#include <gtest/gtest.h>

#include <cmath>

#include "support/EngineFixture.h"
#include "vehicle/LookAtTargetController.h"
#include "vehicle/SkidCarScene.h"
#include "vehicle/VehicleCamera.h"

using namespace eng;
namespace sk = test::skid;

namespace {

// Builds a small scene as JSON text, loads it into a real world, sets poses, keys or fields, runs
// frames of chosen length and compares the resulting transforms with worked-out values. Two
// fixtures carry the tests: one holds a camera, its target and three viewpoints, the other a
// turning object and its target. Their build methods merge a test's fields over the defaults and
// must run before anything else, since they create the objects that the tests then look up by
// path.
class FollowCamera : public test::EngineTest {
protected:
    // Passing fields replaces defaults key by key, so a test names just what it changes. Objects
    // in extra join the same scene text and so exist before the first frame.
    void build(sk::Json fields = sk::Json::object(), std::vector<sk::Json> extra = {}) {
        sk::Json f = {{"target", "/Target"}, {"cameraSwitchView", {"/View1", "/View2", "/View3"}}};
        f.update(fields);
        std::vector<sk::Json> objects{
            sk::obj("Target", {0, 0, 0}, sk::Json::array()),
            sk::obj("View1", {10, 1, 0}, sk::Json::array()),
            sk::obj("View2", {0, 1, 10}, sk::Json::array()),
            sk::obj("View3", {-10, 1, 0}, sk::Json::array()),
            sk::obj("Camera", {0, 3, -8}, sk::Json::array({sk::comp("Camera"), sk::comp("VehicleCamera", f)}))};
        for (auto& e : extra) objects.push_back(e);
        loadText(sk::scene(objects));
        cam = world.findPath("/Camera");
        follow = cam->getComponent<VehicleCamera>();
        // One frame runs before the test goes on, so poses set afterwards are not overwritten by
        // what the components do in their first frame.
        frames(1);
    }
    // A press takes two frames, one with the key down and one with it up. Without the second, the
    // next call would find the key still held and would not count as a new press.
    void pressC() {
        world.input().setKey(Key::C, true);
        frames(1);
        world.input().setKey(Key::C, false);
        frames(1);
    }
    GameObject* cam = nullptr;
    VehicleCamera* follow = nullptr;
};

TEST_F(FollowCamera, CKeyCyclesThroughTheViewpointsBackToFollowMode) {
    build();
    // Three viewpoints give four states, with 0 for follow mode. The fifth press shows that the
    // cycle starts again at the first view.
    const int expected[] = {1, 2, 3, 0, 1};
    for (int s : expected) {
        pressC();
        EXPECT_EQ(follow->Switch, s);
        if (s > 0) {
            Vec3 view = world.findPath("/View" + std::to_string(s))->transform().position();
            // The position is compared exactly because a viewpoint's place is taken over in one
            // go; only the rotation is eased.
            EXPECT_EQ(cam->transform().position(), view);
        }
    }
}

TEST_F(FollowCamera, HeldKeyCountsOnce) {
    build();
    world.input().setKey(Key::C, true);
    frames(5);
    EXPECT_EQ(follow->Switch, 1);
}

TEST_F(FollowCamera, ViewpointRotationIsApproachedByFiveTimesTheDelta) {
    build();
    world.findPath("/View1")->transform().setRotation(quatFromEuler(Vec3(0, 90, 0)));
    pressC();
    // The two frames of pressC have already turned the camera a little, so the share is measured
    // from here and not from the rotation before the press.
    Quat start = cam->transform().rotation();
    // 5 x 0.1 s = 0.5, so this single frame should cover half of the angle that is left.
    frames(1, 0.1);  // half of the way
    float turned = glm::degrees(glm::angle(glm::normalize(glm::inverse(start) * cam->transform().rotation())));
    float total = glm::degrees(glm::angle(glm::normalize(glm::inverse(start) * quatFromEuler(Vec3(0, 90, 0)))));
    EXPECT_NEAR(turned, total * 0.5f, 2.0f);
}

// With three viewpoints, 9 names none of them, and the first frame in build must already bring the
// value back to 0.
TEST_F(FollowCamera, SceneSwitchBeyondTheListIsFollowMode) {
    build({{"Switch", 9}});
    EXPECT_EQ(follow->Switch, 0);
}

TEST_F(FollowCamera, FollowModeSettlesBehindAndAboveTheTargetAtItsPitchPlusAngle) {
    build();
    world.findPath("/Target")->transform().setRotation(quatFromEuler(Vec3(0, 90, 0)));
    // 300 frames of 0.02 s are 6 s, enough for the easing to come to rest within the tolerances
    // below.
    frames(300, 0.02);
    Vec3 e = cam->transform().eulerAngles();
    EXPECT_NEAR(e.x, 20, 0.1f);
    EXPECT_NEAR(e.y, 90, 0.1f);
    Vec3 focus(0, 1, 0);
    Vec3 back = quatFromEuler(Vec3(20, 90, 0)) * Vec3(0, 0, -1);
    // The focus is 1 above the target and the camera 5 behind it along the tilted line: 5 x cos 20
    // = 4.70 back and 5 x sin 20 = 1.71 up, so about (-4.70, 2.71, 0).
    EXPECT_NEAR(glm::distance(cam->transform().position(), focus + back * 5.0f), 0, 0.02f);
}

TEST_F(FollowCamera, HeadingEasesTheShorterWayRound) {
    build();
    cam->transform().setEulerAngles(Vec3(20, 350, 0));
    world.findPath("/Target")->transform().setEulerAngles(Vec3(0, 10, 0));
    // Few frames on purpose: the heading must still be on its way. The short way from 350 to 10 is
    // 20 degrees, the long way 340, and a heading on the long way would fall between 10 and 350.
    frames(5, 0.02);
    float y = cam->transform().eulerAngles().y;
    EXPECT_TRUE(y > 350 || y < 10) << "heading " << y;  // through 0, not back through 180
}

struct SightCase {
    float wallAt;   // metres behind the focus point; 0: no wall
    int wallLayer;
    int mask;
    // Expected distance from the focus point: 5 with a free view, otherwise the distance of the
    // wall's near face.
    float cameraDistance;
};

class FollowCameraSight : public FollowCamera, public ::testing::WithParamInterface<SightCase> {};

TEST_P(FollowCameraSight, WallInTheMaskPullsTheCameraIn) {
    const SightCase& c = GetParam();
    std::vector<sk::Json> extra;
    // The camera settles behind the target (heading 0) and 20 degrees above: along that line,
    // a wall across it whose near face is wallAt from the focus point.
    Vec3 back = quatFromEuler(Vec3(20, 0, 0)) * Vec3(0, 0, -1);
    if (c.wallAt > 0) {
        // The box is 1 thick, so its centre lies half a metre beyond the near face: for wallAt 3
        // it is 3.5 from the focus.
        Vec3 centre = Vec3(0, 1, 0) + back * (c.wallAt + 0.5f);
        sk::Json wall = sk::obj("Wall", {centre.x, centre.y, centre.z},
                                sk::Json::array({sk::comp("BoxCollider", {{"size", {20, 20, 1}}})}));
        // The same pitch as the view line sets the wall square to it, so the near face is met at
        // wallAt exactly.
        wall["rotation"] = {20, 0, 0};
        wall["layer"] = c.wallLayer;
        extra.push_back(wall);
    }
    build({{"lineOfSightMask", c.mask}}, extra);
    frames(300, 0.02);
    Vec3 focus(0, 1, 0);
    EXPECT_NEAR(glm::distance(cam->transform().position(), focus), c.cameraDistance, 0.02f);
    // The direct call must agree with where the frames put the camera. It takes the focus and a
    // direction away from it, and returns the distance allowed.
    EXPECT_NEAR(follow->AdjustLineOfSight(focus, back), c.cameraDistance, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Walls, FollowCameraSight,
                         ::testing::Values(SightCase{3, 9, 1 << 9, 3},     // in the mask
                                           SightCase{3, 9, 1 << 8, 5},     // another layer
                                           SightCase{3, 9, 0, 5},          // the default empty mask
                                           SightCase{7, 9, 1 << 9, 5},     // beyond the distance
                                           SightCase{0, 0, -1, 5}));       // nothing in the way

// ---- LookAtTargetController ----

class LookAt : public test::EngineTest {
protected:
    // A null given for "Target" replaces the default path, which is how a test gets a looker
    // without a target.
    GameObject& build(sk::Json fields) {
        sk::Json f = {{"Target", "/Target"}};
        f.update(fields);
        loadText(sk::scene({sk::obj("Target", {10, 0, 0}, sk::Json::array()),
                            sk::obj("Looker", {0, 0, 0}, sk::Json::array({sk::comp("LookAtTargetController", f)}))}));
        return *world.findPath("/Looker");
    }
};

struct LookCase {
    bool smooth;
    double dt;
    float heading;  // after one frame, starting at 0 with the target at heading 90
};

class LookAtTurn : public LookAt, public ::testing::WithParamInterface<LookCase> {};

TEST_P(LookAtTurn, TurnsAtOnceOrByDeltaTimesDamping) {
    GameObject& looker = build({{"smooth", GetParam().smooth}, {"damping", 5}});
    world.frame(0.02);  // the first frame runs with h
    // The first frame may already have turned the looker, so it is set back to heading 0 before
    // the measured frame.
    looker.transform().setRotation(Quat(1, 0, 0, 0));
    world.frame(GetParam().dt);
    // With damping 5, a frame of 0.1 s turns 0.5 of the 90 degrees, giving 45. At 0.3 s the share
    // would be 1.5 and is held at 1, so the turn stops at 90 and does not overshoot.
    EXPECT_NEAR(looker.transform().eulerAngles().y, GetParam().heading, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Modes, LookAtTurn,
                         ::testing::Values(LookCase{false, 0.1, 90}, LookCase{true, 0.1, 45},   // half way
                                           LookCase{true, 0.3, 90}));                           // clamped to all the way

TEST_F(LookAt, WithoutATargetKeepsItsRotation) {
    GameObject& looker = build({{"Target", nullptr}});
    looker.transform().setEulerAngles(Vec3(0, 30, 0));
    frames(3);
    EXPECT_NEAR(looker.transform().eulerAngles().y, 30, 1e-3);
}

}  // namespace
