// Skid marks lie on the surface that is drawn: the test-drive road is the surface the wheels
// stand on, and a skid-mark piece lies above the road it marks, faces up, has bounds around
// its corners and is in the view of a camera looking at it, also when its wheel leans.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/SceneLoader.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderView.h"
#include "support/EngineFixture.h"
#include "vehicle/SkidCarScene.h"
#include "vehicle/VehicleFixture.h"

using namespace eng;
namespace sk = test::skid;

namespace {

// The world-space top of a renderer's bounds.
float topOf(GameObject& o) {
    auto* r = o.getComponent<MeshRenderer>();
    const MeshData* m = r ? r->meshData() : nullptr;
    if (!m) return -1e9f;
    Mat4 w = o.transform().localToWorld();
    float top = -1e9f;
    for (int i = 0; i < 8; ++i) {
        Vec3 c(i & 1 ? m->boundsMax.x : m->boundsMin.x, i & 2 ? m->boundsMax.y : m->boundsMin.y,
               i & 4 ? m->boundsMax.z : m->boundsMin.z);
        top = std::max(top, Vec3(w * Vec4(c, 1)).y);
    }
    return top;
}

class TestDriveRoad : public test::vehicle::VehicleTest {};

TEST_F(TestDriveRoad, EveryRoadPieceIsTheSurfaceTheWheelsStandOn) {
    auto r = buildScene(world, std::filesystem::path(CONVOY_DEFAULT_ASSET_DIR) / "scenes/test-drive/track.json", "track.json");
    ASSERT_TRUE(r.errors.empty()) << r.errors.front();
    for (auto* root : r.roots) world.activateTree(*root);
    steps(1);
    GameObject* road = world.findPath("/Road");
    ASSERT_NE(road, nullptr);
    ASSERT_FALSE(road->children().empty());
    for (auto* child : road->children()) {
        GameObject& piece = *child;
        float top = topOf(piece);
        Vec3 centre = piece.transform().position();
        // A wheel's ray from above the piece's middle lands on its drawn top, not below it.
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(world, Vec3(centre.x, 2, centre.z), Vec3(0, -1, 0), hit, 5)) << piece.name();
        EXPECT_NEAR(hit.point.y, top, 1e-3) << piece.name() << " is drawn off the surface the wheels drive on";
    }
}

struct LeanCase {
    const char* what;
    float wheelRoll;  // degrees the marking wheel leans about the car's forward axis
};

class SkidOnRoad : public test::EngineTest, public ::testing::WithParamInterface<LeanCase> {
protected:
    static constexpr float kRoadTop = 0.02f;

    void build(float wheelRoll) {
        assets.write("templates/skid_sound.json", R"({"name": "SkidSound", "components": []})");
        assets.write("materials/skid.json", R"({"color": [0, 0, 0, 0.85]})");
        sk::CarOptions o;
        o.frontLeftComponents.push_back(sk::comp("SkiddingScript", {{"skidSound", {{"template", "skid_sound"}}},
                                                                   {"skidSmoke", "/Smoke"},
                                                                   {"skidMaterial", "materials/skid.json"}}));
        sk::Json car = sk::car(o);
        car["children"][0]["rotation"] = {0, 0, wheelRoll};
        // A raised road slab (drawn and solid) on the ground, as in the test-drive scene.
        sk::Json road = sk::obj("Road", {0, kRoadTop / 2, 0},
                                sk::Json::array({sk::comp("MeshRenderer", {{"mesh", "primitive:box"}}), sk::comp("BoxCollider")}));
        road["scale"] = {12, kRoadTop, 60};
        sk::Json cam = sk::obj("Cam", {-0.8, 6, -4}, sk::Json::array({sk::comp("Camera")}));
        cam["rotation"] = {50, 0, 0};
        loadText(sk::scene({sk::ground(), road, car, cam,
                            sk::obj("Smoke", {0, 5, 0}, sk::Json::array({sk::comp("ParticleSystem", {{"emission", false}})}))}));
        body = world.findPath("/Car")->getComponent<Rigidbody>();
        frames(60, Time::kFixedDelta);
    }
    std::vector<GameObject*> marks() const {
        std::vector<GameObject*> out;
        for (auto* r : world.roots())
            if (r->name() == "Mark" && !r->isDestroyed()) out.push_back(r);
        return out;
    }

    Rigidbody* body = nullptr;
};

TEST_P(SkidOnRoad, PiecesLieAboveTheRoadFaceUpAndAreInView) {
    build(GetParam().wheelRoll);
    for (int i = 0; i < 6; ++i) {
        body->setVelocity(Vec3(3, 0, 3));  // sliding sideways while rolling on
        world.frame(0.05);
    }
    auto laid = marks();
    ASSERT_GE(laid.size(), 5u) << GetParam().what;
    FrameView view = buildFrameView(world, Vec2(1280, 720));
    for (std::size_t k = 1; k < laid.size(); ++k) {  // the first piece of a trail has no area
        const MeshData& m = *laid[k]->getComponent<MeshRenderer>()->meshData();
        ASSERT_EQ(m.vertices.size(), 4u);
        for (auto& v : m.vertices) {
            EXPECT_GT(v.position.y, kRoadTop + 0.002f) << GetParam().what << ": a corner under the road";
            EXPECT_GT(v.normal.y, 0.99f) << GetParam().what << ": the piece faces away from the sky";
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(v.position[a], m.boundsMin[a]);
                EXPECT_LE(v.position[a], m.boundsMax[a]);
            }
        }
        Vec3 e1 = m.vertices[m.indices[1]].position - m.vertices[m.indices[0]].position;
        Vec3 e2 = m.vertices[m.indices[2]].position - m.vertices[m.indices[0]].position;
        EXPECT_GT(glm::cross(e1, e2).y, 0) << GetParam().what << ": wound facing down";
        bool drawn = false;
        for (auto& item : view.items)
            if (item.renderer == laid[k]->getComponent<MeshRenderer>()) drawn = item.inView;
        EXPECT_TRUE(drawn) << GetParam().what << ": piece " << k << " is culled";
    }
}

INSTANTIATE_TEST_SUITE_P(Leans, SkidOnRoad,
                         ::testing::Values(LeanCase{"upright", 0}, LeanCase{"leaning left", 8},
                                           LeanCase{"leaning right", -8}));

}  // namespace
