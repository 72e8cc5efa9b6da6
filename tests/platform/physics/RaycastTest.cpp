// Ray casts on real physics: layer masks, triggers, origins inside colliders, meshes and terrain.
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "support/EngineFixture.h"
#include "PhysicsScenes.h"

using namespace eng;
namespace ph = test::physics;

namespace {

// Casts rays through a small row of boxes along +z and checks which collider is reported, how far
// away it is and which way its surface faces. The constructor loads a scene with a solid box
// around the usual ray origin, a trigger, and two walls on layers of their own, so a single ray
// can show what is passed over and what stops it. The tests then vary the mask, length and origin,
// move or deactivate a box between queries, or load a mesh and a terrain.
class RaycastQuery : public test::EngineTest {
protected:
    RaycastQuery() {
        // ph::obj is given no layer, so it is written into the finished object's JSON afterwards.
        auto box = [](const std::string& name, ph::Json pos, int layer, ph::Json fields) {
            ph::Json o = ph::obj(name, pos, ph::Json::array({ph::comp("BoxCollider", fields)}));
            o["layer"] = layer;
            return o;
        };
        loadText(ph::scene({ph::ground(),
                            box("Shell", {0, 1, 0}, 0, {{"size", {1, 1, 1}}}),  // holds the origin
                            box("Mist", {0, 1, 3}, 0, {{"size", {2, 2, 1}}, {"isTrigger", true}}),
                            box("Wall", {0, 1, 6}, 8, {{"size", {4, 4, 1}}}),
                            box("Post", {0, 1, 10}, 3, {{"size", {1, 1, 1}}})}));
    }
};

// Distances run to the near face: the wall is centred at z = 6 and 1 thick, so a ray from z = 0
// meets it at 5.5 and a length of 5 falls short. The direction need not be a unit vector: {0, -3,
// 0} from y = 2 still reports 2.
TEST_F(RaycastQuery, NearestHitInTheMask) {
    struct Case {
        const char* label;
        Vec3 origin, direction;
        float length;
        int mask;
        const char* hit;  // nullptr: no hit
        float distance;
    } cases[] = {
        {"all layers: through shell and mist to the wall", {0, 1, 0}, {0, 0, 1}, 100, Physics::kAllLayers, "Wall", 5.5f},
        {"wall's layer left out", {0, 1, 0}, {0, 0, 1}, 100, ~(1 << 8), "Post", 9.5f},
        {"only layer 3", {0, 1, -5}, {0, 0, 1}, 100, 1 << 3, "Post", 14.5f},
        {"mask 0 hits nothing", {0, 1, 0}, {0, 0, 1}, 100, 0, nullptr, 0},
        {"too short", {0, 1, 0}, {0, 0, 1}, 5, Physics::kAllLayers, nullptr, 0},
        {"down onto the ground", {5, 2, 0}, {0, -3, 0}, 100, Physics::kAllLayers, "Ground", 2},
        {"from outside, the shell is hit", {0, 1, -3}, {0, 0, 1}, 100, Physics::kAllLayers, "Shell", 2.5f},
        {"from below the ground, up", {5, -1, 0}, {0, 1, 0}, 0.5f, Physics::kAllLayers, nullptr, 0},
    };
    for (auto& c : cases) {
        RaycastHit hit;
        bool got = Physics::raycast(world, c.origin, c.direction, c.length, c.mask, hit);
        ASSERT_EQ(got, c.hit != nullptr) << c.label << (got ? " hit " + hit.collider->gameObject().name() : "");
        if (!got) {
            // A miss leaves no collider, so the remaining checks, which read through it, are
            // skipped.
            EXPECT_EQ(hit.collider, nullptr);
            continue;
        }
        EXPECT_EQ(hit.collider->gameObject().name(), c.hit) << c.label;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3) << c.label;
        // The direction is normalised here because the distance is in world units, not in
        // multiples of the given vector.
        EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0, 1e-3) << c.label;
        // The normal points back against the ray, towards the side it came from.
        EXPECT_LT(glm::dot(hit.normal, c.direction), 0) << c.label;
    }
}

TEST_F(RaycastQuery, SeesMovedAndDeactivatedColliders) {
    GameObject* wall = world.findPath("/Wall");
    RaycastHit hit;
    // No frame is run between the move and the cast, so the query itself has to pick up the new
    // transform. The near face is now at 8 - 0.5 = 7.5.
    wall->transform().setPosition({0, 1, 8});
    ASSERT_TRUE(Physics::raycast(world, {0, 1, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3);
    wall->setActive(false);
    ASSERT_TRUE(Physics::raycast(world, {0, 1, 0}, {0, 0, 1}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Post");
}

TEST_F(RaycastQuery, MeshFrontFacesAndTerrainHeights) {
    // Both triangles are wound so that their normals point up, which makes the top of the ramp its
    // front. The terrain has 3 x 3 samples over 10 x 10 m, starting at its object's position.
    loadText(ph::scene(
        {ph::obj("Ramp", {20, 0, 0},
                 ph::Json::array({ph::comp("MeshCollider", {{"vertices", {{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
                                                            {"triangles", {0, 3, 2, 0, 2, 1}}})})),
         ph::obj("Hills", {40, 0, 0},
                 ph::Json::array({ph::comp("TerrainCollider", {{"heights", {0, 0, 0, 0, 1, 0, 0, 0, 0}},
                                                               {"size", {10, 4, 10}}})}))}));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(world, {20, 3, 0}, {0, -1, 0}, 10, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ramp");
    EXPECT_NEAR(hit.distance, 2, 1e-3);
    // From below, the ramp shows its back: the ray goes on to the ground... which it starts under.
    EXPECT_FALSE(Physics::raycast(world, {20, 0.5f, 0}, {0, 1, 0}, 10, Physics::kAllLayers, hit));
    // (45, 5) is the middle sample: its height of 1 times the size's 4 puts the surface at y = 4,
    // and 10 - 4 = 6.
    ASSERT_TRUE(Physics::raycast(world, {45, 10, 5}, {0, -1, 0}, 20, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Hills");
    EXPECT_NEAR(hit.distance, 6, 1e-3);  // the middle sample, 4 m high
}

}  // namespace
