// SkiddingScript on a real car in the real physics: the skid test, the sound hold-off, the
// smoke and the chain of skid-mark pieces.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/PrefStore.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"
#include "vehicle/DestroyTimerScript.h"
#include "vehicle/SkidCarScene.h"
#include "vehicle/SkiddingScript.h"

using namespace eng;
namespace sk = test::skid;

namespace {

// Drives a car whose front left wheel carries the skid script, by giving the body a velocity
// before a frame, and then looks at what the script left in the world: sound copies, mark pieces
// and the smoke's emission. The tests call build first, then frameAt once per frame, and count
// root objects by name through live. Since the tyres barely hold sideways, the sideways speed
// given is also the slip the script sees, so a test picks its slip by picking a velocity.
class SkiddingCar : public test::EngineTest {
protected:
    void build(sk::Json skidFields = sk::Json::object()) {
        // The template and the material must be written before the scene is loaded, because the
        // script's fields refer to them.
        assets.write("templates/skid_sound.json",
                     R"({"name": "SkidSound", "components": [{"type": "AudioSource", "fields": {"playOnAwake": true}}]})");
        assets.write("materials/skid.json", R"({"color": [0, 0, 0, 0.8]})");
        sk::Json fields = {{"skidSound", {{"template", "skid_sound"}}},
                           {"skidSmoke", "/Smoke"},
                           {"skidMaterial", "materials/skid.json"}};
        fields.update(skidFields);
        sk::CarOptions o;
        // One wheel alone has the script, so a skidding frame lays one piece and the counts in the
        // tests stay simple.
        o.frontLeftComponents.push_back(sk::comp("SkiddingScript", fields));
        loadText(sk::scene(
            {sk::ground(), sk::car(o),
             sk::obj("Smoke", {0, 5, 0},
                     sk::Json::array({sk::comp("ParticleSystem", {{"emission", false}, {"playOnAwake", false}})}))}));
        body = world.findPath("/Car")->getComponent<Rigidbody>();
        wheel = world.findPath("/Car/FL")->getComponent<WheelCollider>();
        smoke = world.findPath("/Smoke")->getComponent<ParticleSystem>();
        // Until the car rests on its springs, the wheel contact moves up and down and would
        // disturb the slips and contact points measured later.
        frames(60, Time::kFixedDelta);  // settle on the springs
    }
    // One frame of `dt` with the car moving at `v` (world axes) as the frame begins.
    void frameAt(Vec3 v, double dt = 0.05) {
        // The velocity is set anew for each frame, so what friction or the springs changed in the
        // frame before does not add up.
        body->setVelocity(v);
        world.frame(dt);
    }
    // Sounds and marks are root objects, so only the roots are searched. Destroyed ones are left
    // out, and the order of the roots is kept, which newestPiece relies on to find the latest
    // piece at the back.
    std::vector<GameObject*> live(const std::string& name) const {
        std::vector<GameObject*> out;
        for (auto* r : world.roots())
            if (r->name() == name && !r->isDestroyed()) out.push_back(r);
        return out;
    }
    // The corners of the newest skid-mark piece.
    std::vector<Vec3> newestPiece() const {
        auto marks = live("Mark");
        EXPECT_FALSE(marks.empty());
        std::vector<Vec3> c;
        // EXPECT_FALSE reports but does not stop, so an empty list is returned here. The caller's
        // check for four corners then ends the test before an index is used.
        if (marks.empty()) return c;
        for (auto& v : marks.back()->getComponent<MeshRenderer>()->meshData()->vertices) c.push_back(v.position);
        return c;
    }
    // Read after a frame, this is the slip of the contact that frame ended with. Positive means
    // sliding to the car's right.
    float slip() const {
        WheelHit hit;
        wheel->getGroundHit(hit);
        return hit.sidewaysSlip;
    }

    Rigidbody* body = nullptr;
    WheelCollider* wheel = nullptr;
    ParticleSystem* smoke = nullptr;
};

// The car's root is at height 0.5 and the wheel at (-0.8, 0, 1.3) within it, so the smoke goes
// from its scene height of 5 to 0.5 - 0.25 = 0.25. The settling frames in build must not have
// moved it since.
TEST_F(SkiddingCar, PutsTheSmokeBelowTheWheelOnStart) {
    build({{"smokeDepth", 0.25}});
    Vec3 p = world.findPath("/Smoke")->transform().position();
    EXPECT_NEAR(p.x, -0.8f, 1e-5);
    EXPECT_NEAR(p.y, 0.5f - 0.25f, 1e-5);  // the wheel's height before the car settled
    EXPECT_NEAR(p.z, 1.3f, 1e-5);
}

struct SlipCase {
    float sidewaysSpeed;  // m/s, + to the car's right
    bool skids;
};

class SkiddingCarSlip : public SkiddingCar, public ::testing::WithParamInterface<SlipCase> {};

// The slips 1.4 and 1.6 lie on either side of the default threshold, and are tried in both
// directions to show that the sign does not count. The slip is asserted first, so that a failure
// in the physics is not mistaken for one in the skid test.
TEST_P(SkiddingCarSlip, ComparesTheAbsoluteSidewaysSlipWithSkidAt) {
    build();
    frameAt(Vec3(GetParam().sidewaysSpeed, 0, 0));
    ASSERT_NEAR(slip(), GetParam().sidewaysSpeed, 0.05f);  // the tyres barely hold sideways
    EXPECT_EQ(smoke->isEmitting(), GetParam().skids);
    EXPECT_EQ(live("Mark").size(), GetParam().skids ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Slips, SkiddingCarSlip,
                         ::testing::Values(SlipCase{-1.6f, true}, SlipCase{1.4f, false}, SlipCase{-1.4f, false},
                                           SlipCase{1.6f, true}, SlipCase{4, true}, SlipCase{0, false}));

struct SpinCase {
    float forwardSpeed;  // m/s; the wheels roll with it (radius 0.35: 1 m/s is 27 rpm)
    float vertical;      // the "Vertical" axis
    bool startSkid;
    bool skids;
};

class SkiddingCarSpin : public SkiddingCar, public ::testing::WithParamInterface<SpinCase> {};

// Driving straight ahead gives no sideways slip, so a piece laid in the last frame can come only
// from the spin-up rule. The rule needs startSkid, a positive axis and an rpm inside a band: 27 is
// within it, 5 is too slow and 327 too fast.
TEST_P(SkiddingCarSpin, SpinningUpAtLowRpmSkidsOnlyWhenEnabledAndAccelerating) {
    const SpinCase& c = GetParam();
    build({{"startSkid", c.startSkid}});
    // A wheel turning at 1 m/s with radius 0.35 makes 1 / (2 x pi x 0.35) = 0.455 turns a second,
    // about 27 rpm, but it needs some frames to get there.
    for (int i = 0; i < 10; ++i) frameAt(Vec3(0, 0, c.forwardSpeed));  // the wheels spin up to the ground speed
    // Pieces laid while the wheels were spinning up are removed, so the count below covers the one
    // frame with the axis set.
    for (auto* m : live("Mark")) world.destroy(*m);
    world.input().setAxis("Vertical", c.vertical);
    frameAt(Vec3(0, 0, c.forwardSpeed));
    EXPECT_EQ(live("Mark").size(), c.skids ? 1u : 0u) << "rpm " << wheel->rpm();
    EXPECT_EQ(smoke->isEmitting(), c.skids);
}

INSTANTIATE_TEST_SUITE_P(Spins, SkiddingCarSpin,
                         ::testing::Values(SpinCase{1, 1, true, true},     // ~27 rpm
                                           SpinCase{1, 0, true, false},    // not accelerating
                                           SpinCase{1, -1, true, false},   // braking
                                           SpinCase{1, 1, false, false},   // not enabled
                                           SpinCase{0.2f, 1, true, false}, // ~5 rpm
                                           SpinCase{12, 1, true, false})); // ~327 rpm

TEST_F(SkiddingCar, SoundHoldOffAllowsEverySecondFrameOfFiftyMilliseconds) {
    build();
    world.prefs().setString("SoundOn", "True");
    // A sound sets the hold-off to 1; each frame takes 0.05 x 15 = 0.75 off: 0.25, then -0.5.
    const bool soundExpected[] = {true, false, true, false, true, false};
    std::size_t before = 0;
    for (bool expected : soundExpected) {
        // The pattern depends on the frame length: at 0.1 s a frame would take off 1.5 and a sound
        // would play in each one.
        frameAt(Vec3(3, 0, 0));
        // Earlier copies are still in the world, so the frame's own sound is the difference
        // between two counts.
        std::size_t now = live("SkidSound").size();
        EXPECT_EQ(now - before, expected ? 1u : 0u) << "frame " << world.time().frameCount;
        before = now;
    }
}

TEST_F(SkiddingCar, SoundCopyStandsAtTheContactPoint) {
    build();
    world.prefs().setString("SoundOn", "True");
    frameAt(Vec3(3, 0, 0));
    auto sounds = live("SkidSound");
    ASSERT_EQ(sounds.size(), 1u);
    WheelHit hit;
    wheel->getGroundHit(hit);
    // The contact is read after the frame, and the car has moved on only by what that frame
    // simulated, so the two points can be compared closely.
    EXPECT_NEAR(glm::distance(sounds[0]->transform().position(), hit.point), 0, 1e-4);
    EXPECT_EQ(sounds[0]->transform().rotation(), Quat(1, 0, 0, 0));
}

struct SoundOnCase {
    const char* value;  // nullptr: the key is missing
    bool sounds;
};

class SkiddingCarSoundOn : public SkiddingCar, public ::testing::WithParamInterface<SoundOnCase> {};

TEST_P(SkiddingCarSoundOn, OnlyTheExactStringTrueMakesSkidSounds) {
    build();
    if (GetParam().value) world.prefs().setString("SoundOn", GetParam().value);
    for (int i = 0; i < 4; ++i) frameAt(Vec3(3, 0, 0));
    // Four skidding frames with the hold-off running give sounds in the first and third, hence
    // two.
    EXPECT_EQ(live("SkidSound").size(), GetParam().sounds ? 2u : 0u);
    EXPECT_EQ(live("Mark").size(), 4u);  // the marks and the smoke do not depend on it
    EXPECT_TRUE(smoke->isEmitting());
}

INSTANTIATE_TEST_SUITE_P(Values, SkiddingCarSoundOn,
                         ::testing::Values(SoundOnCase{nullptr, false}, SoundOnCase{"True", true},
                                           SoundOnCase{"true", false}, SoundOnCase{"1", false},
                                           SoundOnCase{"", false}));

// The second frame tells the two behaviours apart. If the hold-off were started only by a sound
// that really played, that frame would make one; instead it takes 0.25 down to -0.5 and the third
// frame is the first to sound. It also shows that the setting is read while driving, not just at
// the start.
TEST_F(SkiddingCar, HoldOffRunsWithoutTheSoundAsIfOneHadPlayed) {
    build();
    frameAt(Vec3(3, 0, 0));  // "SoundOn" missing: no sound, hold-off 0.25
    world.prefs().setString("SoundOn", "True");
    frameAt(Vec3(3, 0, 0));  // still held off
    EXPECT_EQ(live("SkidSound").size(), 0u);
    frameAt(Vec3(3, 0, 0));
    EXPECT_EQ(live("SkidSound").size(), 1u);
}

TEST_F(SkiddingCar, TrailStartsWithAZeroLengthPieceAndChainsTheNext) {
    build({{"markWidth", 0.25}});
    const Vec3 v(3, 0, 3);  // sliding while rolling on
    frameAt(v);
    WheelHit first;
    wheel->getGroundHit(first);
    auto c = newestPiece();
    ASSERT_EQ(c.size(), 4u);
    // Corners 0 and 1 are the two edges at the start of a piece, 2 and 3 those at its end, with 3
    // on the same side as 0. Equal pairs mean that start and end coincide, as there is no earlier
    // contact to draw from.
    EXPECT_EQ(c[0], c[3]);
    EXPECT_EQ(c[1], c[2]);
    EXPECT_NEAR(glm::distance(c[0], c[1]), 0.5f, 1e-4);              // +-markWidth across the wheel
    EXPECT_NEAR(glm::distance((c[0] + c[1]) * 0.5f, first.point), 0.01f, 1e-4);  // 0.01 above the contact
    for (auto& v : live("Mark").back()->getComponent<MeshRenderer>()->meshData()->vertices)
        EXPECT_NEAR(v.normal.y, 1, 1e-4) << "a piece without area faces up";

    frameAt(v);
    WheelHit second;
    wheel->getGroundHit(second);
    auto d = newestPiece();
    ASSERT_EQ(d.size(), 4u);
    // The shared corners must be equal exactly, since even a small difference would leave a gap or
    // an overlap between the pieces.
    EXPECT_EQ(d[0], c[3]);  // from where the last piece ended ...
    EXPECT_EQ(d[1], c[2]);
    EXPECT_NEAR(glm::distance((d[2] + d[3]) * 0.5f, second.point), 0.01f, 1e-4);  // ... to the new contact
    // At (3, 0, 3) the car covers about 4.24 x 0.05 = 0.21 m in a frame, so a piece longer than
    // 0.1 m shows that it really spans the way between two contacts.
    EXPECT_GT(glm::distance(d[0], d[3]), 0.1f);
    const auto& mesh = *live("Mark").back()->getComponent<MeshRenderer>()->meshData();
    // Two triangles share the diagonal from corner 0 to corner 2.
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 0}));
    // The second coordinate runs from 0 at the start of the piece to 1 at its end, and the first
    // goes across its width.
    const Vec2 uvs[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].uv, uvs[i]);
        EXPECT_NEAR(std::fabs(mesh.vertices[i].normal.y), 1, 1e-3);
    }
}

TEST_F(SkiddingCar, AFrameWithoutSkidEndsTheTrail) {
    build();
    frameAt(Vec3(3, 0, 0));
    frameAt(Vec3(3, 0, 0));
    // With no velocity there is no slip, so this frame lays nothing and the script must forget the
    // last contact. Otherwise the next piece would stretch from there across the part that was not
    // skidded.
    frameAt(Vec3(0, 0, 0));
    EXPECT_FALSE(smoke->isEmitting());
    frameAt(Vec3(3, 0, 0));
    auto c = newestPiece();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0], c[3]);
    EXPECT_EQ(c[1], c[2]);
    // Two pieces from before the break and one after it; the frame in between added none.
    EXPECT_EQ(live("Mark").size(), 3u);
}

TEST_F(SkiddingCar, PieceIsAMarkAtTheOriginWithTheMaterialAndASevenSecondTimer) {
    build();
    frameAt(Vec3(3, 0, 0));
    auto marks = live("Mark");
    ASSERT_EQ(marks.size(), 1u);
    GameObject& m = *marks[0];
    // The mesh corners are world positions. A parent or an offset of the object would shift the
    // mark away from the road, so it stands unparented at the origin without rotation.
    EXPECT_EQ(m.parent(), nullptr);
    EXPECT_EQ(m.transform().position(), Vec3(0));
    EXPECT_EQ(m.transform().rotation(), Quat(1, 0, 0, 0));
    auto* r = m.getComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->materials.size(), 1u);
    ASSERT_NE(r->materials[0], nullptr);
    EXPECT_EQ(r->materials[0]->path, "materials/skid.json");
    auto* timer = m.getComponent<DestroyTimerScript>();
    ASSERT_NE(timer, nullptr);
    // The tests above run for much less than seven seconds after their first mark, so the timer
    // does not lower their counts.
    EXPECT_EQ(timer->destroyAfter, 7.0f);
}

}  // namespace
