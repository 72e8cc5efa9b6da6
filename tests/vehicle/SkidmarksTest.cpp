// Skidmarks and WheelSkidmarks: the ring buffer of mark sections, the mesh it draws, and the
// wheels of a real car in the real physics adding sections while they slide.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"
#include "vehicle/SkidCarScene.h"
#include "vehicle/Skidmarks.h"
#include "vehicle/WheelSkidmarks.h"

using namespace eng;
namespace sk = test::skid;

namespace {

// Drives the mark ring in two ways and reads back both the section buffer and the mesh. The ring
// tests call AddSkidMark by hand and feed each returned number into the next call, which chains a
// trail. The wheel tests set a car's velocity and let physics steps do the adding. New sections
// reach the mesh only when a frame runs, so tests that look at triangles run one after adding. The
// holder built here pairs Skidmarks with a MeshRenderer, because the mesh is read from that
// renderer.
sk::Json holder(sk::Json fields = sk::Json::object(), sk::Json position = {0, 0, 0}) {
    return sk::obj("Skidmarks", position, sk::Json::array({sk::comp("MeshRenderer"), sk::comp("Skidmarks", fields)}));
}

class SkidRing : public test::EngineTest {
protected:
    // Has to come before trail or any other use of marks, which is null until the scene is loaded.
    Skidmarks& make(sk::Json fields = sk::Json::object()) {
        loadText(sk::scene({holder(fields)}));
        marks = world.findPath("/Skidmarks")->getComponent<Skidmarks>();
        return *marks;
    }
    const MeshData& mesh() const { return *world.findPath("/Skidmarks")->getComponent<MeshRenderer>()->meshData(); }
    // A quad is two triangles, so six indices make one segment between two neighbouring sections.
    std::size_t segments() const { return mesh().indices.size() / 6; }
    // One trail of n sections, one unit apart along x on flat ground.
    void trail(int n, float x0 = 0) {
        // Starting at -1 makes every call a trail of its own: trail(3) stores lastIndex -1, 0 and
        // 1, and a second call does not connect to it.
        int last = -1;
        for (int i = 0; i < n; ++i) last = marks->AddSkidMark(Vec3(x0 + i, 0, 0), kVec3Up, 0.5f, last);
    }
    Skidmarks* marks = nullptr;
};

TEST_F(SkidRing, TwoSectionsGiveOneQuadFromEdgeToEdge) {
    make();
    int first = marks->AddSkidMark(Vec3(0, 0, 0), kVec3Up, 0.3f, -1);
    int second = marks->AddSkidMark(Vec3(1, 0, 0), kVec3Up, 0.6f, first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    frames(1);
    const float half = 0.275f / 2;  // 0.1375 either side
    // Order is left then right edge of the older section, then the same for the newer one. The
    // height of 0.02 is the default ground offset along the normal.
    const Vec3 expected[4] = {{0, 0.02f, half}, {0, 0.02f, -half}, {1, 0.02f, half}, {1, 0.02f, -half}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Intensity travels in the vertex alpha, so each end of the quad keeps the value of its own
    // section.
    const float alpha[4] = {0.3f, 0.3f, 0.6f, 0.6f};
    const MeshData& m = mesh();
    ASSERT_EQ(m.vertices.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(glm::distance(m.vertices[i].position, expected[i]), 0, 1e-6) << "vertex " << i;
        EXPECT_EQ(m.vertices[i].uv, uvs[i]);
        EXPECT_EQ(m.vertices[i].color, Vec4(0, 0, 0, alpha[i]));
        EXPECT_EQ(m.vertices[i].normal, kVec3Up);
        EXPECT_EQ(m.vertices[i].tangent, Vec4(0, 0, 1, 1));
    }
    // Both triangles are wound the same way: the edges 0 to 2 and 0 to 1 have a cross product
    // pointing up, as do 2 to 3 and 2 to 1. Swapping two indices would turn that face to the
    // ground.
    EXPECT_EQ(m.indices, (std::vector<std::uint32_t>{0, 2, 1, 2, 3, 1}));
    // The bounds have to enclose the widened edges, not just the centre line. They may be larger,
    // hence the one-sided checks.
    EXPECT_LE(m.boundsMin.z, -half + 1e-6f);
    EXPECT_GE(m.boundsMax.x, 1.0f);
}

// Left is the cross product of travel and up: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1).
struct SideCase {
    Vec3 travel;
    Vec3 left;
};

class SkidRingSide : public SkidRing, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SkidRingSide, LeftEdgeLiesLeftOfTheDirectionOfTravel) {
    make();
    int a = marks->AddSkidMark(Vec3(0), kVec3Up, 1, -1);
    marks->AddSkidMark(GetParam().travel * 2.0f, kVec3Up, 1, a);
    // Section 0 is checked too. It had no direction when it was added, so adding the second
    // section must also set the edges of the first.
    for (int i = 0; i < 2; ++i) {
        const auto& s = marks->sections()[i];
        EXPECT_NEAR(glm::distance(s.posl - s.pos, GetParam().left * 0.1375f), 0, 1e-6) << "section " << i;
        EXPECT_NEAR(glm::distance(s.posr - s.pos, -GetParam().left * 0.1375f), 0, 1e-6) << "section " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, SkidRingSide,
                         ::testing::Values(SideCase{{1, 0, 0}, {0, 0, 1}}, SideCase{{0, 0, 1}, {-1, 0, 0}},
                                           SideCase{{-1, 0, 0}, {0, 0, -1}}));

struct RingCase {
    int sections;  // added in one trail
    std::size_t segments;
};

class SkidRingCount : public SkidRing, public ::testing::WithParamInterface<RingCase> {};

TEST_P(SkidRingCount, SegmentsCountOnlyWhileTheSectionTheyContinueIsNewerThanOneTurnBack) {
    make();
    // Worked for 1024 sections: lastIndex runs from -1 to 1022 and must exceed 0, which leaves 1
    // to 1022, so 1022 segments. While the ring is not full the bound is negative, and the -1 of a
    // trail start would pass it. Trail starts therefore need their own exclusion: two sections
    // have the bound -1022, yet give one segment.
    trail(GetParam().sections);
    frames(1);
    EXPECT_EQ(segments(), GetParam().segments);
    // The count is a running total and goes on past the number of slots.
    EXPECT_EQ(marks->markCount(), GetParam().sections);
}

// With 1024 slots a segment counts while its lastIndex > numMarks - 1024.
INSTANTIATE_TEST_SUITE_P(Counts, SkidRingCount,
                         ::testing::Values(RingCase{1, 0}, RingCase{2, 1}, RingCase{1023, 1022}, RingCase{1024, 1022},
                                           RingCase{1025, 1022}, RingCase{1500, 1022}));

TEST_F(SkidRing, TheThousandTwentyFifthSectionOverwritesSlotZero) {
    make();
    trail(1024);
    EXPECT_EQ(marks->sections()[0].lastIndex, -1);
    // Running number 1024 lands in slot 1024 % 1024 = 0. The link stored there stays a running
    // number too, which is how an overwritten predecessor can be told from a live one.
    EXPECT_EQ(marks->AddSkidMark(Vec3(5000, 0, 0), kVec3Up, 1, 1023), 1024);
    const auto& slot0 = marks->sections()[0];
    EXPECT_EQ(slot0.pos, Vec3(5000, 0.02f, 0));
    EXPECT_EQ(slot0.lastIndex, 1023);
    EXPECT_EQ(marks->sections().size(), 1024u);
}

TEST_F(SkidRing, SmallerBufferFromTheScene) {
    make({{"maxMarks", 4}, {"markWidth", 1.0}, {"groundOffset", 0}});
    trail(10);
    frames(1);
    ASSERT_EQ(marks->sections().size(), 4u);
    // Section 7 continues 6, which still sits in its slot, but 6 > 6 fails. A full ring of n slots
    // thus draws at most n - 2 segments of a single trail.
    EXPECT_EQ(segments(), 2u);  // sections 8 and 9 (continuing 7 and 8 > 10 - 4)
    // The first vertex is a left edge, and half of the width 1.0 is 0.5.
    EXPECT_NEAR(mesh().vertices[0].position.z, 0.5f, 1e-6);
}

struct IntensityCase {
    float given;
    int result;         // running number returned
    float stored;       // intensity of the section
};

class SkidRingIntensity : public SkidRing, public ::testing::WithParamInterface<IntensityCase> {};

TEST_P(SkidRingIntensity, ClampsAboveOneAndRefusesBelowZero) {
    make();
    // A refused section returns -1 and uses no slot, while zero is accepted and stored. NAN needs
    // care because every ordered comparison with it is false: a plain "below zero" test would let
    // it through.
    int got = marks->AddSkidMark(Vec3(0), kVec3Up, GetParam().given, -1);
    EXPECT_EQ(got, GetParam().result);
    EXPECT_EQ(marks->markCount(), GetParam().result + 1);
    if (got >= 0) {
        EXPECT_FLOAT_EQ(marks->sections()[0].intensity, GetParam().stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Intensities, SkidRingIntensity,
                         ::testing::Values(IntensityCase{0.45f, 0, 0.45f}, IntensityCase{1.5f, 0, 1},
                                           IntensityCase{1, 0, 1}, IntensityCase{0, 0, 0},
                                           IntensityCase{-0.01f, -1, 0}, IntensityCase{NAN, -1, 0}));

TEST_F(SkidRing, UnknownOrStaleSectionsStartANewTrail) {
    make({{"maxMarks", 4}});
    trail(6);  // sections 0 ... 5; 2 ... 5 are in the buffer
    const int cases[] = {6, 99, -7, 2, 1};  // not yet added, far ahead, negative, in this slot now, overwritten
    // Each call adds a section itself, so the live range moves during the loop. It is 2 ... 5 at
    // first; when 2 is passed it is 5 ... 8, and slot 2 holds section 6. A number has to be
    // checked against the running count before it picks a slot: -7 % 4 is -3 in C++, outside the
    // buffer.
    for (int stale : cases) {
        int n = marks->AddSkidMark(Vec3(50, 0, 0), kVec3Up, 1, stale);
        const auto& s = marks->sections()[static_cast<std::size_t>(n % 4)];
        EXPECT_EQ(s.lastIndex, -1) << "lastIndex " << stale;
        EXPECT_FALSE(std::isnan(s.posl.x)) << "lastIndex " << stale;
    }
}

TEST_F(SkidRing, SectionOnTopOfTheLastKeepsItsDirection) {
    make();
    int a = marks->AddSkidMark(Vec3(0, 0, 0), kVec3Up, 1, -1);
    int b = marks->AddSkidMark(Vec3(1, 0, 0), kVec3Up, 1, a);
    // The distance to section b is zero, and normalising a zero vector gives NaN. The section has
    // to take over b's direction, which puts its left edge at z = 0.1375 again.
    int c = marks->AddSkidMark(Vec3(1, 0, 0), kVec3Up, 1, b);
    const auto& s = marks->sections()[static_cast<std::size_t>(c)];
    EXPECT_NEAR(glm::distance(s.posl, Vec3(1, 0.02f, 0.1375f)), 0, 1e-6);
}

TEST_F(SkidRing, RebuildsOnlyAfterFramesThatAddedSections) {
    make();
    trail(3);
    frames(1);
    std::uint64_t rev = mesh().revision;
    frames(3);
    EXPECT_EQ(mesh().revision, rev);
    // The second trail starts fresh at x = 10, so no quad bridges the gap: two segments from the
    // first trail and one from this one make three.
    trail(2, 10);
    frames(1);
    EXPECT_NE(mesh().revision, rev);
    EXPECT_EQ(segments(), 3u);
}

// Vertices hold the positions given to AddSkidMark, so a holder left at (4, 1, -2) would shift the
// drawn marks by that much.
TEST_F(SkidRing, HolderMovesToTheOriginOnStart) {
    loadText(sk::scene({holder(sk::Json::object(), {4, 1, -2})}));
    frames(1);
    EXPECT_EQ(world.findPath("/Skidmarks")->transform().position(), Vec3(0));
}

TEST(SkidTemplates, ShippedTemplatesLoad) {
    eng::WorldConfig config;
    config.assetRoot = CONVOY_DEFAULT_ASSET_DIR;  // the source tree's assets
    eng::World shipped(config);
    for (const char* name : {"skidmarks", "skid_sound", "skid_smoke", "impact_sound", "chase_camera", "follow_camera"}) {
        std::string text = sk::scene({sk::Json{{"template", name}}});
        auto r = eng::buildSceneText(shipped, text, std::string(name) + ".json");
        EXPECT_TRUE(r.errors.empty()) << test::joined(r.errors);
        // The trees are discarded without being activated, so only building them is tested and
        // nothing piles up from one template to the next.
        for (auto* root : r.roots) shipped.discardTree(*root);
    }
}

// ---- Wheels of a real car ----

class SkidWheels : public test::EngineTest {
protected:
    // Without a holder, marks stays null and must not be used.
    void build(sk::Json holderFields = sk::Json::object(), bool withHolder = true) {
        std::vector<sk::Json> objects{sk::ground(), sk::car()};
        if (withHolder) objects.push_back(holder(holderFields));
        loadText(sk::scene(objects));
        body = world.findPath("/Car")->getComponent<Rigidbody>();
        if (withHolder) marks = world.findPath("/Skidmarks")->getComponent<Skidmarks>();
        frames(60, Time::kFixedDelta);  // hook-up, then settle on the springs
    }
    // The velocity is set anew before each step so that tyre friction cannot slow the slide and
    // change the slip between steps.
    void step(Vec3 v) {
        body->setVelocity(v);
        world.frame(Time::kFixedDelta);  // one physics step
    }
    // Collects all matching components of a wheel, not just the first, so a wheel hooked up twice
    // would raise the total above four.
    std::vector<WheelSkidmarks*> wheelMarks() const {
        std::vector<WheelSkidmarks*> out;
        for (const char* n : {"FL", "FR", "RL", "RR"})
            for (auto* w : world.findPath(std::string("/Car/") + n)->getComponents<WheelSkidmarks>()) out.push_back(w);
        return out;
    }
    Rigidbody* body = nullptr;
    Skidmarks* marks = nullptr;
};

TEST_F(SkidWheels, EveryWheelGetsOneWheelSkidmarksOnce) {
    build();
    EXPECT_EQ(wheelMarks().size(), 4u);
    // A wheel that comes later is not hooked up.
    GameObject& late = world.createObject("Late", world.findPath("/Car"));
    late.addComponent<WheelCollider>();
    frames(2);
    EXPECT_TRUE(late.getComponents<WheelSkidmarks>().empty());
    EXPECT_EQ(wheelMarks().size(), 4u);
    EXPECT_EQ(wheelMarks()[0]->skidCaller.get(), world.findPath("/Car"));
}

TEST_F(SkidWheels, SceneThatSetsSkidmakeHooksUpNothing) {
    // The flag is already true when the scene loads, and the hook-up then leaves the wheels alone.
    build({{"skidmake", true}});
    EXPECT_TRUE(wheelMarks().empty());
}

// Half the slip is the intensity whatever its sign: -0.9 gives 0.45, and 3 gives 1.5, clamped to
// 1. Slips of 0.3 and 0.35 are too small to mark.
struct WheelSlipCase {
    float sidewaysSpeed;
    bool marks;
    float intensity;
};

class SkidWheelsSlip : public SkidWheels, public ::testing::WithParamInterface<WheelSlipCase> {};

TEST_P(SkidWheelsSlip, SlidingWheelsAddChainedSectionsWithHalfTheSlipAsIntensity) {
    build();
    const WheelSlipCase& c = GetParam();
    // A physics step reads the contact of the step before: the first step of the slide adds nothing.
    for (int i = 0; i < 6; ++i) step(Vec3(c.sidewaysSpeed, 0, 0));
    ASSERT_EQ(marks->markCount(), c.marks ? 20 : 0);  // four wheels, five steps
    if (!c.marks) return;
    for (int n = 0; n < 20; ++n) {
        const auto& s = marks->sections()[static_cast<std::size_t>(n)];
        EXPECT_NEAR(s.intensity, c.intensity, 0.01f) << "section " << n;
        // The four wheels take turns within a step, so a wheel's previous section is four numbers
        // back: section 5 continues section 1.
        EXPECT_EQ(s.lastIndex, n < 4 ? -1 : n - 4) << "section " << n;  // each wheel chains its own
    }
    frames(1);
    const MeshData& m = *world.findPath("/Skidmarks")->getComponent<MeshRenderer>()->meshData();
    // The count is read again because the frame before may have added sections. The four trail
    // starts have no segment.
    EXPECT_EQ(m.indices.size() / 6, static_cast<std::size_t>(marks->markCount() - 4));
}

INSTANTIATE_TEST_SUITE_P(Slips, SkidWheelsSlip,
                         ::testing::Values(WheelSlipCase{-0.9f, true, 0.45f}, WheelSlipCase{3, true, 1},
                                           WheelSlipCase{0.3f, false, 0}, WheelSlipCase{-0.35f, false, 0}));

TEST_F(SkidWheels, SectionLiesTwoStepsAheadOfTheContact) {
    build();
    const Vec3 v(2, 0, 0);
    step(v);
    WheelHit hit;
    // The contact is read between the two steps, since the second one uses it for the mark and
    // then replaces it.
    world.findPath("/Car/FL")->getComponent<WheelCollider>()->getGroundHit(hit);
    step(v);  // FL adds section 0 from that contact
    ASSERT_GE(marks->markCount(), 1);
    Vec3 expected = hit.point + 2.0f * v * static_cast<float>(Time::kFixedDelta) + hit.normal * 0.02f;
    EXPECT_NEAR(glm::distance(marks->sections()[0].pos, expected), 0, 1e-3);
    EXPECT_EQ(marks->sections()[0].normal, hit.normal);
}

TEST_F(SkidWheels, OneSlidingStepAddsTrailStartsThatDrawNothing) {
    build();
    step(Vec3(1, 0, 0));
    step(Vec3(0, 0, 0));  // the sliding contact is read here
    step(Vec3(0, 0, 0));
    ASSERT_EQ(marks->markCount(), 4);
    for (int n = 0; n < 4; ++n) EXPECT_EQ(marks->sections()[static_cast<std::size_t>(n)].lastIndex, -1);
    EXPECT_TRUE(world.findPath("/Skidmarks")->getComponent<MeshRenderer>()->meshData()->indices.empty());
    // A step without slip resets the wheel's link to -1, so its next slide starts a new trail
    // instead of joining this one.
    for (auto* w : wheelMarks()) EXPECT_EQ(w->lastMark(), -1);
}

TEST_F(SkidWheels, WheelWithoutAHolderLogsOnceAndNeverMarks) {
    build({}, false);
    GameObject& fl = *world.findPath("/Car/FL");
    // Added by hand, because without a holder there is no Skidmarks to hook the wheels up.
    fl.addComponent<WheelSkidmarks>();
    frames(1);
    // A sideways speed of 3 would give full-strength marks if a holder existed, and repeated
    // sliding must not repeat the log line.
    for (int i = 0; i < 5; ++i) step(Vec3(3, 0, 0));
    int lines = 0;
    for (auto& l : log.lines())
        if (l.level == LogLevel::Info && l.text == "No skidmarks object found. Skidmarks will not be drawn") ++lines;
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(fl.getComponent<WheelSkidmarks>()->lastMark(), -1);
}

}  // namespace
