// Physics benchmark: a campaign-like world stepped through our layer and through bare Bullet.
//
//   BM_PhysicsOurLayer   the world's physics backend stepped at h (membership and transform
//                        sync, wheels, one Bullet step, pull, contact dispatch): one car on four WheelColliders driving a circle,
//                        200 static boxes, 30 trigger volumes on its path, a ground plane
//   BM_PhysicsBareBullet the same bodies and shapes made with Bullet calls: four ray tests and
//                        spring / friction forces per step, one stepSimulation, a manifold scan
//
// Each iteration is 10,000 fixed steps. Counters: us_per_step, allocs_per_step (steady state,
// counted by replacing the global operator new), and for our layer the ratio to bare Bullet
// (goal: at most 1.3) once both have run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include "AllocCounter.h"

// [SECTION] Test components



// [SECTION] The world

namespace {

using Json = nlohmann::json;
constexpr int kSteps = 10000;
// Untimed steps that bring the car up to speed and let buffers grow before allocations are
// counted.
constexpr int kWarmup = 500;
constexpr float kH = static_cast<float>(eng::Time::kFixedDelta);
// The axles are 2.6 m apart, and 2.6 / tan(10 degrees) is about 14.7 m, which is why kPath is 15.
constexpr float kSteer = 10;  // degrees: a circle of about 15 m
constexpr float kPath = 15;   // radius of the path the triggers sit on
// Written by the bare benchmark and read by the other one; 0 means the bare one has not run, and
// no ratio is reported.
double gBareSecondsPerStep = 0;

// Static boxes on rings outside the path, triggers along it.
eng::Vec3 boxAt(int i) {
    // 0.1571 is about 2 pi / 40, so a ring holds 40 boxes, and the integer division i / 40 moves
    // out 3 m per ring: box 45 lies on the second ring, at r = 27.
    float a = i * 0.1571f, r = 24.0f + 3.0f * (i / 40);
    return {std::cos(a) * r, 0.5f, std::sin(a) * r};
}
eng::Vec3 triggerAt(int i) {
    // The circle is centred at x = kPath, so it passes through the origin, where the car starts:
    // gate 15 has a = 3.1416 and lands at x = 0, z = 0.
    float a = i * 6.2832f / 30;
    return {std::cos(a) * kPath + kPath, 1, std::sin(a) * kPath};
}

// nlohmann turns a braced list into an object when each element is a pair starting with a string,
// and into an array otherwise. The same rule shapes the nested lists below.
Json comp(const char* type, Json fields = Json::object()) { return {{"type", type}, {"fields", fields}}; }

// The position is relative to the car. Radius 0.35 plus suspension travel 0.3 gives the 0.65 m ray
// length used by the bare version, so change both together.
Json wheel(const char* name, float x, float z) {
    return {{"name", name},
            {"position", {x, 0, z}},
            {"components",
             {comp("WheelCollider", {{"radius", 0.35}, {"suspensionDistance", 0.3},
                                     {"suspensionSpring", {{"spring", 35000}, {"damper", 4500}, {"targetPosition", 0.5}}},
                                     {"forwardFriction", {{"extremumSlip", 0.4}, {"extremumValue", 6000},
                                                          {"asymptoteSlip", 0.8}, {"asymptoteValue", 4000}}},
                                     {"sidewaysFriction", {{"extremumSlip", 0.3}, {"extremumValue", 6000},
                                                           {"asymptoteSlip", 0.8}, {"asymptoteValue", 5000}}}})}}};
}

// The names matter: the benchmark finds the car and its wheels by paths such as /Car/FL. Sizes and
// positions are repeated by hand in BareWorld, and the two must agree for the ratio to mean
// anything.
std::string campaignLikeScene() {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"}, {"components", {comp("TerrainCollider")}}});
    objects.push_back({{"name", "Car"},
                       {"position", {0, 0.5, 0}},
                       {"components", {comp("Rigidbody", {{"mass", 1500}}),
                                       comp("BoxCollider", {{"center", {0, 0.45, 0}}, {"size", {1.8, 0.7, 4}}})}},
                       {"children", {wheel("FL", -0.8f, 1.3f), wheel("FR", 0.8f, 1.3f), wheel("RL", -0.8f, -1.3f),
                                     wheel("RR", 0.8f, -1.3f)}}});
    for (int i = 0; i < 200; ++i) {
        eng::Vec3 p = boxAt(i);
        objects.push_back({{"name", "Box" + std::to_string(i)}, {"position", {p.x, p.y, p.z}}, {"components", {comp("BoxCollider")}}});
    }
    for (int i = 0; i < 30; ++i) {
        eng::Vec3 p = triggerAt(i);
        objects.push_back({{"name", "Gate" + std::to_string(i)},
                           {"position", {p.x, p.y, p.z}},
                           {"components", {comp("BoxCollider", {{"size", {3, 2, 0.5}}, {"isTrigger", true}})}}});
    }
    return Json{{"name", "bench"}, {"objects", objects}}.dump();
}

// Holds the speed near 8 m/s on the circle.
struct Driver {
    eng::Rigidbody* body;
    // Filled in the order FL, FR, RL, RR; operator() indexes 2 and 3 as the driven rear pair, so
    // all four must be present before the first call.
    std::vector<eng::WheelCollider*> wheels;
    void operator()() {
        // On/off control without braking: full torque below 8 m/s, none at or above it.
        // BareWorld::wheels uses the same threshold and torque.
        float torque = glm::length(body->velocity()) < 8 ? 300.0f : 0.0f;
        wheels[2]->motorTorque = wheels[3]->motorTorque = torque;
    }
};

}  // namespace

// [SECTION] Our layer

static void BM_PhysicsOurLayer(benchmark::State& state) {
    eng::Log::setStderr(false);
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<eng::World>();
        auto r = eng::buildSceneText(*world, campaignLikeScene(), "bench.json");
        if (!r.errors.empty()) {
            // After SkipWithError the loop has to be left by hand.
            state.SkipWithError(r.errors.front().c_str());
            break;
        }
        for (auto* root : r.roots) world->activateTree(*root);
        Driver drive{world->findPath("/Car")->getComponent<eng::Rigidbody>(), {}};
        for (const char* n : {"FL", "FR", "RL", "RR"})
            drive.wheels.push_back(world->findPath(std::string("/Car/") + n)->getComponent<eng::WheelCollider>());
        // Set once and held for the whole run; the bare version turns its first two wheels by the
        // same angle.
        drive.wheels[0]->steerAngle = drive.wheels[1]->steerAngle = kSteer;
        for (int i = 0; i < kWarmup; ++i) {
            drive();
            // Warm-up runs whole frames, while the timed loop below calls the physics backend
            // directly, so the rest of the frame stays out of the figure.
            world->frame(kH);
        }
        std::uint64_t before = bench::allocations();
        state.ResumeTiming();
        // The library times a whole iteration; this clock gives the seconds per step that the
        // counters and the ratio need.
        auto t0 = std::chrono::steady_clock::now();
        eng::PhysicsBackend& physics = *world->physics();
        bench::steady(true);
        for (int i = 0; i < kSteps; ++i) {
            drive();
            physics.step(kH);
        }
        bench::steady(false);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        state.counters["us_per_step"] = seconds / kSteps * 1e6;
        state.counters["allocs_per_step"] = double(bench::allocations() - before) / kSteps;
        if (gBareSecondsPerStep > 0) state.counters["ratio_to_bare"] = seconds / kSteps / gBareSecondsPerStep;
        eng::Vec3 p = drive.body->transform().position();
        // Distance from the centre of the gate circle. A value near 15 shows that the car really
        // drove the path.
        state.counters["car_radius_m"] = std::hypot(p.x - kPath, p.z);
        // Torn down while the timer is paused. The pointers in drive are dead from here on.
        world.reset();
        state.ResumeTiming();
    }
}

// [SECTION] Bare Bullet

namespace {

// The Bullet world is given the addresses of the configuration, dispatcher, broadphase and solver,
// so these must be declared, and thus constructed, before it. Bodies refer to their shapes by
// pointer, which lets 200 boxes share one shape.
struct BareWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape plane{btVector3(0, 1, 0), 0};
    // Bullet takes half extents: this is a 1 m cube, and the gate's 1.5, 1, 0.25 is half of the
    // scene's 3, 2, 0.5.
    btBoxShape unitBox{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape gateBox{btVector3(1.5f, 1, 0.25f)};
    btBoxShape carBox{btVector3(0.9f, 0.35f, 2)};
    // The compound lets the box sit 0.45 above the body's origin, which stays the centre of mass.
    // With one child, the AABB tree is switched off.
    btCompoundShape carShape{false, 1};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::unique_ptr<btRigidBody> car;
    // Spin of each wheel in rad/s, carried from step to step.
    float omega[4] = {0, 0, 0, 0};

    BareWorld() {
        // Bullet then refreshes the bounding boxes of active objects only. It works together with
        // putting the statics to sleep below; a static left active would still be refreshed each
        // step.
        world.setForceUpdateAllAabbs(false);
        auto addStatic = [&](btCollisionShape* s, btVector3 p, bool trigger) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(s);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), p));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
            // The XOR clears the static bit from the mask, so statics never form pairs with one
            // another. Triggers still produce manifolds with the car, but no contact response.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            o->forceActivationState(ISLAND_SLEEPING);
            // Moving the unique_ptr leaves the object at the address the world has stored.
            statics.push_back(std::move(o));
        };
        addStatic(&plane, btVector3(0, 0, 0), false);
        for (int i = 0; i < 200; ++i) {
            eng::Vec3 p = boxAt(i);
            addStatic(&unitBox, btVector3(p.x, p.y, p.z), false);
        }
        for (int i = 0; i < 30; ++i) {
            eng::Vec3 p = triggerAt(i);
            addStatic(&gateBox, btVector3(p.x, p.y, p.z), true);
        }
        carShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.45f, 0)), &carBox);
        btVector3 inertia;
        carShape.calculateLocalInertia(1500, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1500, nullptr, &carShape, inertia);
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0));
        car = std::make_unique<btRigidBody>(info);
        world.addRigidBody(car.get());
    }

    // Four ray-cast wheels: spring, damper, linear tyre forces with a slip clamp, spin.
    void wheels() {
        const btVector3 mounts[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        const btTransform& t = car->getWorldTransform();
        btVector3 up = t.getBasis().getColumn(1), forward = t.getBasis().getColumn(2);
        float speed = car->getLinearVelocity().length();
        for (int i = 0; i < 4; ++i) {
            btVector3 mount = t * mounts[i];
            btVector3 to = mount - up * 0.65f;
            btCollisionWorld::ClosestRayResultCallback ray(mount, to);
            world.rayTest(mount, to, ray);
            // A wheel in the air, or one whose nearest hit is the car itself, gives no force this
            // step and keeps its spin.
            if (!ray.hasHit() || ray.m_collisionObject == car.get()) continue;
            float s = ray.m_closestHitFraction * 0.65f;
            // Suspension compression, limited to the 0.3 m travel. A hit at fraction 0.6 gives s =
            // 0.39 and c = 0.26, and the spring term below is then 35000 * 0.11 = 3850 N.
            float c = std::clamp(0.65f - s, 0.0f, 0.3f);
            // Bullet wants the offset from the centre of mass, for the point velocity as well as
            // for applyForce.
            btVector3 rel = ray.m_hitPointWorld - car->getCenterOfMassPosition();
            btVector3 v = car->getVelocityInLocalPoint(rel);
            // Upward motion lowers the force and sinking raises it; the floor at 0 keeps the
            // suspension from pulling the car down.
            float spring = std::max(0.0f, 35000 * (c - 0.15f) - 4500 * v.dot(up));
            btVector3 fwd = i < 2 ? forward.rotate(up, kSteer * eng::kDegToRad) : forward;
            btVector3 side = ray.m_hitNormalWorld.cross(fwd);
            // Speed of the contact point less the rim speed. A wheel spinning faster than the road
            // passes gives a negative slipX and so a forward fx.
            float slipX = v.dot(fwd) - omega[i] * 0.35f, slipY = v.dot(side);
            // Inverse effective mass at the contact along side, times 4 because four wheels share
            // the correction.
            float k = car->computeImpulseDenominator(ray.m_hitPointWorld, side) * 4;
            // The second term is the force that would cancel the slip within one step. Without
            // this cap a stiff tyre would overshoot and shake from side to side.
            float fy = -std::copysign(std::min(std::fabs(slipY) * 40000, std::fabs(slipY) / (kH * k)), slipY);
            // The same cap for the wheel's spin: 0.1 is 0.35 * 0.35 / 1.225, the rim speed changed
            // per unit of impulse.
            float fx = -std::copysign(std::min(std::fabs(slipX) * 30000, std::fabs(slipX) / (kH * 0.1f)), slipX);
            car->applyForce(up * spring + fwd * fx + side * fy, rel);
            float torque = i >= 2 && speed < 8 ? 300.0f : 0.0f;
            // Explicit Euler step: drive torque less the tyre's reaction, over the wheel's inertia
            // of 1.225.
            omega[i] += kH * (torque - fx * 0.35f) / 1.225f;
        }
        // A sleeping body would ignore the forces, so the car is kept awake.
        car->activate(true);
    }

    // The same scan of contacts our layer makes.
    int contacts() {
        int n = 0;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Bullet also keeps points that are merely close; a negative distance means real
            // overlap, and the comparison adds 1 or 0.
            for (int j = 0; j < m->getNumContacts(); ++j) n += m->getContactPoint(j).getDistance() < 0;
        }
        return n;
    }

    void step() {
        // Must come before stepSimulation, which consumes the forces applied here.
        wheels();
        // With 0 substeps Bullet advances exactly once by kH and does not accumulate time.
        world.stepSimulation(kH, 0, kH);
        // The count is not used otherwise, and the compiler could drop the scan.
        benchmark::DoNotOptimize(contacts());
    }
};

}  // namespace

static void BM_PhysicsBareBullet(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto bare = std::make_unique<BareWorld>();
        for (int i = 0; i < kWarmup; ++i) bare->step();
        std::uint64_t before = bench::allocations();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        // The steady flag stays off here: allocations are counted but do not reach the breakpoint
        // function.
        for (int i = 0; i < kSteps; ++i) bare->step();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        // Overwritten by each iteration, so the ratio uses the last one.
        gBareSecondsPerStep = seconds / kSteps;
        state.counters["us_per_step"] = seconds / kSteps * 1e6;
        state.counters["allocs_per_step"] = double(bench::allocations() - before) / kSteps;
        btVector3 p = bare->car->getCenterOfMassPosition();
        state.counters["car_radius_m"] = std::hypot(p.x() - kPath, p.z());
        bare.reset();
        state.ResumeTiming();
    }
}

// Bare Bullet first, so that our layer can report its ratio.
BENCHMARK(BM_PhysicsBareBullet)->Iterations(3)->Unit(benchmark::kMillisecond);
// A fixed count keeps the library from searching for one, which would repeat the costly set-up.
// Counters are assigned, not summed, so the report shows the last iteration's values.
BENCHMARK(BM_PhysicsOurLayer)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
