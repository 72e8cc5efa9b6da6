// Level props: the swinging props' turn points, the spinning props, the water surface's
// texture scroll, the forced camera choice, and the ShowOnEnable scene helper.
#include <cmath>

#include "missions/AnimatioScript.h"
#include "missions/AnimatioScript22.h"
#include "missions/WaterMovement.h"
#include "platform/render/MeshRenderer.h"
#include "MissionScenes.h"

namespace {

using namespace test::missions;

// Degrees between two orientations.
float degreesBetween(eng::Quat a, eng::Quat b) {
    // The absolute value is needed because a quaternion and its negative are the same orientation.
    // The cap at 1 keeps rounding from handing acos a value outside its domain, which would give
    // NaN.
    float d = std::min(1.0f, std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))));
    // The dot product is the cosine of half the angle, hence the factor 2: poses 30 degrees apart
    // give a dot of about 0.966, whose acos is 15 degrees. The result has no sign, so a direction
    // is checked by comparing with a signed ownTurn.
    return 2 * std::acos(d) * eng::kRadToDeg;
}
eng::Quat turn(eng::Vec3 axis, float degrees) { return glm::angleAxis(degrees * eng::kDegToRad, axis); }

// The prop starts turned 30 degrees about y, so that its own z axis is not the world's.
const eng::Quat kStartPose = turn({0, 1, 0}, 30);

Json prop(const std::string& cls, Json fields = Json::object()) {
    Json o = cs::object("Prop", {0, 0, 0}, Json::array({cs::component(cls, fields)}));
    // The same pose as kStartPose, written as scene angles; change both together or every expected
    // pose is off.
    o["rotation"] = {0, 30, 0};
    return o;
}

class Props : public MissionTest {
protected:
    eng::Quat pose() { return at("/Prop").transform().rotation(); }
    // The pose after turning `degrees` about the prop's own axis from its start pose.
    static eng::Quat ownTurn(eng::Vec3 axis, float degrees) { return kStartPose * turn(axis, degrees); }
};

struct SwingCase {
    const char* cls;
    // The frame, counted from the start, on which the direction flips; the position stops one
    // short of it.
    int turnPoint;
};

class Swing : public Props, public ::testing::WithParamInterface<SwingCase> {
protected:
    // Returns position and direction, where 0 is outward and 1 is back. The two components are
    // unrelated types here, so the class name picks which to fetch, and any name but
    // AnimatioScript is read as AnimatioScript22.
    std::pair<int, int> state() {
        if (std::string(GetParam().cls) == "AnimatioScript") {
            auto& s = comp<AnimatioScript>("/Prop");
            return {s.swingPosition(), s.swingDirection()};
        }
        auto& s = comp<AnimatioScript22>("/Prop");
        return {s.swingPosition(), s.swingDirection()};
    }
    float swungOut() { return degreesBetween(pose(), kStartPose); }
    // Each step is 0.3 degrees about the prop's z, negative on the way out: 279 steps make -83.7
    // degrees. The 0.05 tolerance is well under one step, so being off by a single frame fails.
    void expectAt(int steps, const char* what) {
        EXPECT_LT(degreesBetween(pose(), ownTurn({0, 0, 1}, -0.3f * steps)), 0.05f) << what << ": " << swungOut();
    }
};

TEST_P(Swing, SwingsOutToTheTurnPointThenBackAndForthFrom12) {
    const int tp = GetParam().turnPoint;
    loadText(cs::scene(Json::array({prop(GetParam().cls)})));
    frames(tp - 1, kDt);
    EXPECT_EQ(state(), std::make_pair(tp - 1, 0));
    expectAt(tp - 1, "one frame before the turn point");
    // With a turn point of 280, frame 280 only flips the direction: the position stays at 279 and
    // the pose does not move.
    frames(1, kDt);
    EXPECT_EQ(state(), std::make_pair(tp - 1, 1)) << "turned at the turn point";
    expectAt(tp - 1, "it rests there for a frame");
    frames(1, kDt);
    expectAt(tp - 2, "on the way back");
    // The previous frame left the position at tp - 2, so this many more frames reach 12: for 280,
    // 278 - 266 = 12.
    frames(tp - 1 - 12 - 1, kDt);
    // The inner turn flips in the same frame that reaches 12, with no frame of rest, unlike the
    // outer one.
    EXPECT_EQ(state(), std::make_pair(12, 0)) << "back at 12, outward next";
    expectAt(12, "the inner turn");
    frames(1, kDt);
    EXPECT_EQ(state(), std::make_pair(13, 0));
    expectAt(13, "swinging out again");
}

INSTANTIATE_TEST_SUITE_P(Table, Swing,
                         ::testing::Values(SwingCase{"AnimatioScript", 280}, SwingCase{"AnimatioScript22", 230}),
                         [](const auto& info) { return std::string(info.param.cls); });

struct SpinCase {
    const char* what;
    const char* cls;
    Json fields;
    eng::Vec3 axis;
    // Signed degrees per frame, not per second.
    float perFrame;
};

class Spin : public Props, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(Spin, TurnsAFixedAngleAboutItsOwnAxisEveryFrameEvenWhilePaused) {
    const SpinCase& c = GetParam();
    loadText(cs::scene(Json::array({prop(c.cls, c.fields)})));
    frames(2, kDt);
    EXPECT_LT(degreesBetween(pose(), ownTurn(c.axis, 2 * c.perFrame)), 0.01f) << c.what;
    // Stopped time and a longer frame would each change the angle if the turn were scaled by
    // elapsed time. The total must still be four equal turns, 40 degrees for a step of 10.
    world.setTimeScale(0);
    frames(2, 0.1);
    EXPECT_LT(degreesBetween(pose(), ownTurn(c.axis, 4 * c.perFrame)), 0.01f) << c.what << ", paused, longer frames";
}

// Cases are named by index because the labels contain spaces, which GoogleTest does not accept in
// test names.
INSTANTIATE_TEST_SUITE_P(
    Table, Spin,
    ::testing::Values(SpinCase{"rotate at its default", "rotate", Json::object(), {0, 1, 0}, 10},
                      SpinCase{"rotate with speed 0 stands still", "rotate", {{"speed", 0}}, {0, 1, 0}, 0},
                      SpinCase{"rotate with a scene speed", "rotate", {{"speed", 3}}, {0, 1, 0}, 3},
                      SpinCase{"Rotate turns the other way", "Rotate", Json::object(), {0, 1, 0}, -5},
                      SpinCase{"Rotate with a scene speed", "Rotate", {{"speed", 2}}, {0, 1, 0}, -2},
                      SpinCase{"WheelMove", "WheelMove", Json::object(), {1, 0, 0}, 15}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// [SECTION] WaterMovement

class Water : public MissionTest {
protected:
    // Water and Shore name the same material file, but only Water has the component, so Shore
    // shows whether a change leaks into the shared material.
    void startWater(Json fields = Json::object()) {
        assets.write("materials/water.json", R"({"color": [0.2, 0.4, 0.8, 1]})");
        Json mr = cs::component("MeshRenderer", {{"mesh", "primitive:box"}, {"materials", {"materials/water.json"}}});
        start(Json::array({cs::object("Water", {0, 0, 0}, Json::array({mr, cs::component("WaterMovement", fields)})),
                           cs::object("Shore", {0, 0, 0}, Json::array({mr}))}));
    }
    // Looked up afresh on each call, since the material the renderer points to changes when the
    // component goes.
    const eng::Material& water() { return *comp<eng::MeshRenderer>("/Water").materials.at(0); }
    // Runs 1/3 s frames (the longest frame) until `seconds` of scaled time since start.
    void runTo(double seconds) {
        while (now() < seconds - 1e-9) frames(1, 1.0 / 3.0);
    }
};

// p grows by 0.7 a second and the offset is 0.15 per unit of p, rising until p is 100 and falling
// to 0 at 200. So p = 120 gives 15 - 3 = 12, and p = 250 is halfway up the next rise, 7.5.
TEST_F(Water, TheOffsetRisesTo15InAbout143sAndIsBackAt0InAbout286s) {
    startWater();
    EXPECT_FLOAT_EQ(water().color.a, 0.5f);
    EXPECT_EQ(water().textureScale, eng::Vec2(3, 3));
    EXPECT_FLOAT_EQ(water().color.b, 0.8f) << "the colour keeps its red, green and blue";
    // runTo can overshoot by up to one frame of 1/3 s, which moves the offset by at most 0.7 / 3 *
    // 0.15 = 0.035, inside the tolerance.
    runTo(100.0 / 0.7);  // p reaches 100
    EXPECT_NEAR(water().textureOffset.x, 15, 0.05);
    EXPECT_FLOAT_EQ(water().textureOffset.x, water().textureOffset.y);
    runTo(120.0 / 0.7);
    EXPECT_NEAR(water().textureOffset.x, 12, 0.05) << "on the way down";
    runTo(200.0 / 0.7);
    EXPECT_NEAR(water().textureOffset.x, 0, 0.05) << "back down";
    runTo(250.0 / 0.7);
    EXPECT_NEAR(water().textureOffset.x, 7.5, 0.05) << "and up again";
}

TEST_F(Water, ItStandsStillWhilePausedAndLeavesTheSharedMaterialAlone) {
    startWater({{"speed", 2}, {"alpha", 0.25}, {"waveScale", 4}});
    // Ten seconds are exactly 30 frames, so there is no overshoot; at speed 2 one extra frame
    // would add 0.1 and fail the check below.
    runTo(10);
    // Held by value: a reference into the material would follow later scrolling and make the
    // paused comparison pass regardless.
    eng::Vec2 offset = water().textureOffset;
    EXPECT_NEAR(offset.x, 0.15 * 20, 0.05);
    EXPECT_FLOAT_EQ(water().color.a, 0.25f);
    EXPECT_EQ(water().textureScale, eng::Vec2(4, 4));
    world.setTimeScale(0);
    frames(30, 0.1);
    EXPECT_EQ(water().textureOffset, offset) << "scaled time stands still";
    const eng::Material& shore = *comp<eng::MeshRenderer>("/Shore").materials.at(0);
    EXPECT_EQ(shore.textureOffset, eng::Vec2(0, 0)) << "another renderer with the same material is not scrolled";
    EXPECT_FLOAT_EQ(shore.color.a, 1);
    world.destroy(comp<WaterMovement>("/Water"));
    frames(1, kDt);
    // Compares addresses, so an equal copy would not be enough: both renderers must hold the same
    // material object again.
    EXPECT_EQ(&water(), &shore) << "the renderer gets its material back when the component goes";
}

// [SECTION] camera, ShowOnEnable

TEST_F(Props, TheCameraChoiceWinsEveryFrame) {
    // The cameras start the opposite way round from the choice, so the first two checks prove that
    // starting the scene already applies it.
    start(Json::array({cs::object("Cam1"), cs::inactive(cs::object("Cam2")),
                       cs::object("Chooser", {0, 0, 0}, Json::array({cs::component("camera", {{"cam1", "/Cam1"}, {"cam2", "/Cam2"}})}))}));
    EXPECT_FALSE(shown("/Cam1"));
    EXPECT_TRUE(shown("/Cam2"));
    at("/Cam1").setActive(true);
    at("/Cam2").setActive(false);
    frames(1, kDt);
    EXPECT_FALSE(shown("/Cam1"));
    EXPECT_TRUE(shown("/Cam2"));
    // The chooser goes off before Cam1 comes on, so the next frame has nothing to undo the change.
    at("/Chooser").setActive(false);
    at("/Cam1").setActive(true);
    frames(1, kDt);
    EXPECT_TRUE(shown("/Cam1")) << "only while the component is enabled";
}

TEST_F(Props, ShowOnEnableShowsItsTargetsEachTimeItsObjectIsActivated) {
    // The helper starts inactive, otherwise the targets would be shown before the test activates
    // it.
    Json helper = cs::inactive(cs::object(
        "Helper", {0, 0, 0}, Json::array({cs::component("ShowOnEnable", {{"targets", {"/Zone", "/Sign"}}})})));
    start(Json::array({helper, cs::inactive(cs::object("Zone")), cs::inactive(cs::object("Sign"))}));
    EXPECT_FALSE(shown("/Zone"));
    // No frame runs before the checks, so the targets must appear within the activation itself.
    at("/Helper").setActive(true);
    EXPECT_TRUE(shown("/Zone")) << "at once";
    EXPECT_TRUE(shown("/Sign"));
    // The targets are hidden by hand while the helper stays active; a component that acted every
    // frame would bring them back.
    at("/Zone").setActive(false);
    at("/Sign").setActive(false);
    frames(5, kDt);
    EXPECT_FALSE(shown("/Zone")) << "only when enabled, not every frame";
    // Switching off and on again gives a second enabling, which shows that the effect is not
    // limited to the first.
    at("/Helper").setActive(false);
    at("/Helper").setActive(true);
    EXPECT_TRUE(shown("/Zone"));
    EXPECT_TRUE(shown("/Sign"));
}

}  // namespace
