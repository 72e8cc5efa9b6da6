// Static batches, headless: a level group's still boxes merge into one batch per material;
// what moves, changes or goes away leaves its batch, and nothing is ever drawn twice or lost.
#include <algorithm>
#include <set>

#include "platform/render/MeshRenderer.h"
#include "platform/render/StaticBatches.h"
#include "support/EngineFixture.h"
#include "support/SceneJson.h"

namespace {

using test::scene::comp;
using test::scene::Json;
using test::scene::obj;

constexpr int kBoxes = 30;

// A camera looking along +z; a group "Level" of kBoxes boxes ahead (two materials, inside
// one 128 m cell), and a root "Car" box that is not part of the group.
std::string sceneText() {
    Json boxes = Json::array();
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back(obj("Box" + std::to_string(i), {1.0f + static_cast<float>(i % 6) * 4, 0, 10.0f + static_cast<float>(i / 6) * 5},
                            Json::array({comp("MeshRenderer", {{"mesh", "primitive:box"},
                                                               {"materials", {i % 2 ? "materials/red.json" : "materials/grey.json"}}})})));
    Json objects = Json::array();
    objects.push_back(obj("Cam", {0, 2, 0}, Json::array({comp("Camera", {{"fieldOfView", 60}, {"farClipPlane", 200}})})));
    Json level = obj("Level", {0, 0, 0}, Json::array());
    level["children"] = boxes;
    objects.push_back(level);
    objects.push_back(obj("Car", {2, 0, 6},
                          Json::array({comp("MeshRenderer", {{"mesh", "primitive:box"}, {"materials", {"materials/grey.json"}}})})));
    return Json{{"objects", objects}}.dump();
}

class StaticBatchesTest : public test::EngineTest {
protected:
    StaticBatchesTest() {
        assets.write("materials/red.json", R"({"color": [0.6, 0.1, 0.1, 1]})");
        assets.write("materials/grey.json", R"({"color": [0.6, 0.6, 0.6, 1]})");
        loadText(sceneText());
    }
    // One frame: the world runs, then the frame's view goes through the batches (the car
    // moves a little every frame, as a vehicle does).
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            auto& car = world.findPath("/Car")->transform();
            car.setPosition(car.position() + eng::Vec3(0, 0, 0.01f));
            frames(1);
            eng::buildFrameView(world, eng::Vec2(1280, 720), view_);
            batches.update(view_);
        }
    }
    eng::MeshRenderer* box(int i) {
        return world.findPath("/Level/Box" + std::to_string(i))->getComponent<eng::MeshRenderer>();
    }
    // Every renderer drawn this frame, once for each time it is drawn.
    std::multiset<const eng::MeshRenderer*> drawn() const {
        std::multiset<const eng::MeshRenderer*> out;
        for (auto* b : batches.batches())
            for (auto& m : b->members) out.insert(m.renderer);
        for (auto* item : batches.singles()) out.insert(item->renderer);
        return out;
    }
    // What the frame would draw unbatched: every listed renderer, once.
    std::multiset<const eng::MeshRenderer*> listed() const {
        std::multiset<const eng::MeshRenderer*> out;
        for (auto& item : view_.items) out.insert(item.renderer);
        return out;
    }

    eng::StaticBatches batches;
    eng::FrameView view_;
};

TEST_F(StaticBatchesTest, TheGroupSettlesIntoOneBatchPerMaterial) {
    step(eng::StaticBatches::kSettleFrames - 1);
    EXPECT_TRUE(batches.batches().empty()) << "nothing joins before it has settled";
    step();
    ASSERT_EQ(batches.batches().size(), 2u);
    EXPECT_EQ(batches.batchedRenderers(), kBoxes);
    EXPECT_EQ(batches.singles().size(), 1u) << "only the moving car is drawn on its own";
    EXPECT_EQ(drawn(), listed());
    // The merged mesh holds every member's triangles, in world space.
    for (auto* b : batches.batches()) {
        EXPECT_EQ(b->mesh.indices.size(), b->members.size() * box(0)->meshData()->indices.size());
        EXPECT_GE(b->mesh.boundsMin.z, 9.4f);
        EXPECT_LE(b->mesh.boundsMax.z, 30.6f);
    }
}

struct ChangeCase {
    const char* name;
    // Changes Box3 (red), given Box4 (grey) too.
    void (*change)(eng::MeshRenderer& box3, const eng::MeshRenderer& box4, eng::World&);
    int batchedAfter;   // renderers drawn within batches afterwards
    bool boxLeftAlone;  // Box3 is drawn on its own afterwards
};

class StaticBatchesChange : public StaticBatchesTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StaticBatchesChange, WhatChangesLeavesItsBatchAndIsStillDrawnOnce) {
    step(eng::StaticBatches::kSettleFrames);
    ASSERT_EQ(batches.batchedRenderers(), kBoxes);
    const eng::MeshRenderer* target = box(3);
    GetParam().change(*box(3), *box(4), world);
    step();
    EXPECT_EQ(batches.batchedRenderers(), GetParam().batchedAfter);
    EXPECT_EQ(drawn(), listed()) << "every listed renderer drawn exactly once";
    bool alone = std::any_of(batches.singles().begin(), batches.singles().end(),
                             [&](const eng::DrawItem* i) { return i->renderer == target; });
    EXPECT_EQ(alone, GetParam().boxLeftAlone);
    // A renderer that moved stays out even once it is still again.
    step(eng::StaticBatches::kSettleFrames + 1);
    EXPECT_EQ(batches.batchedRenderers(), GetParam().batchedAfter);
    EXPECT_EQ(drawn(), listed());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StaticBatchesChange,
    ::testing::Values(
        ChangeCase{"Moved",
                   [](eng::MeshRenderer& b, const eng::MeshRenderer&, eng::World&) {
                       auto& tr = b.gameObject().transform();
                       tr.setPosition(tr.position() + eng::Vec3(0, 1, 0));
                   },
                   kBoxes - 1, true},
        ChangeCase{"Disabled", [](eng::MeshRenderer& b, const eng::MeshRenderer&, eng::World&) { b.setEnabled(false); }, kBoxes - 1, true},
        ChangeCase{"OtherMaterial",
                   [](eng::MeshRenderer& b, const eng::MeshRenderer& grey, eng::World&) { b.materials = grey.materials; }, kBoxes - 1,
                   true},
        ChangeCase{"Destroyed", [](eng::MeshRenderer& b, const eng::MeshRenderer&, eng::World& w) { w.destroy(b.gameObject()); },
                   kBoxes - 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StaticBatchesTest, AnInactiveGroupDrawsNothingAndComesBackBatched) {
    step(eng::StaticBatches::kSettleFrames);
    world.findPath("/Level")->setActive(false);
    step();
    EXPECT_TRUE(batches.batches().empty());
    EXPECT_EQ(drawn(), listed()) << "only the car";
    world.findPath("/Level")->setActive(true);
    step();
    EXPECT_EQ(batches.batchedRenderers(), kBoxes) << "the waiting batches are drawn again at once";
    EXPECT_EQ(drawn(), listed());
}

TEST_F(StaticBatchesTest, PartOfTheGroupGoingAwayMergesTheRestAgain) {
    step(eng::StaticBatches::kSettleFrames);
    box(3)->gameObject().setActive(false);
    step();
    EXPECT_EQ(batches.batchedRenderers(), kBoxes - 1);
    EXPECT_EQ(drawn(), listed());
    box(3)->gameObject().setActive(true);
    step();
    EXPECT_EQ(drawn(), listed()) << "back, on its own until it has settled";
    step(eng::StaticBatches::kSettleFrames);
    EXPECT_EQ(batches.batchedRenderers(), kBoxes);
}

TEST_F(StaticBatchesTest, OffDrawsEverythingOnItsOwn) {
    step(eng::StaticBatches::kSettleFrames);
    batches.setEnabled(false);
    step();
    EXPECT_TRUE(batches.batches().empty());
    EXPECT_EQ(batches.singles().size(), view_.items.size());
    EXPECT_FALSE(batches.takeRetired().empty()) << "the device frees the dropped batches' copies";
}

TEST_F(StaticBatchesTest, OutOfViewBatchesAreCulledButStillCastShadows) {
    step(eng::StaticBatches::kSettleFrames);
    world.findPath("/Cam")->transform().setEulerAngles(eng::Vec3(0, 180, 0));
    step();
    EXPECT_TRUE(batches.batches().empty());
    for (auto* item : batches.singles()) EXPECT_EQ(item->renderer, world.findPath("/Car")->getComponent<eng::MeshRenderer>());
    EXPECT_EQ(batches.complete().size(), 2u) << "out of view, they still cast shadows into it";
}

}  // namespace
