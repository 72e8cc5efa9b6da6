// Vehicle benchmark: the army truck driving on the test-drive track, headless.
//
//   BM_TruckPhysicsOnly  the same truck with its scripts disabled (controller, nitro, brake
//                        button, controls and the six wheel scripts): only the world's physics
//                        backend stepped at h, with the wheels' drive torque (the scripts'
//                        torque with the forward key held) and brake torque held, the drive
//                        cut above the speed the truck had at the switch-off, and the steering
//                        wheels turned by the same road follower as below
//   BM_TruckFrame        one whole frame at h (exactly one fixed step) with every script of the
//                        truck running: input, wheel scripts, controller, nitro, the physics
//                        step, audio, particles and the GUI pass
//
// Both start the same way: the track scene is loaded, then the truck drives round the road
// loop for kWarmup frames, steered by a follower of the road's centre line through the
// "Horizontal" axis and held near kCruise by the forward key, the way a player drives it.
// Each iteration then times kFrames frames (or steps). Counters: us_per_frame (us_per_step),
// allocs_per_frame (allocs_per_step: heap allocations of the timed loop, counted by replacing
// the global operator new), laps of the road, and for the frame its ratio to the bare step
// once both have run. Run build/bin/convoy-bench-vehicle (Google Benchmark flags apply); a steady-state
// allocation can be traced with gdb -batch -ex 'break convoyBenchSteadyAlloc' -ex run -ex bt.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/CarControleNitro.h"
#include "vehicle/CarControleScript.h"
#include "vehicle/TochScript.h"
#include "vehicle/VehicleRules.h"
#include "vehicle/VehicleControls.h"
#include "vehicle/WheelScriptPC.h"

#include "AllocCounter.h"

namespace {

constexpr int kFrames = 5000;
constexpr int kWarmup = 500;
constexpr double kH = eng::Time::kFixedDelta;  // one fixed step per frame
constexpr float kCruise = 60;                  // speedometer units
double gPhysicsSecondsPerStep = 0;

// The centre line of the road loop, clockwise from the start, with the corners cut.
constexpr float kPath[][2] = {{0, 195}, {25, 220}, {75, 220}, {100, 195}, {100, 5}, {75, -20}, {25, -20}, {0, 5}};
constexpr int kPathPoints = sizeof(kPath) / sizeof(kPath[0]);

// Steers for the next point of the loop: -1 full left .. 1 full right.
struct Follower {
    int next = 0;
    int passed = 0;
    float steer(const eng::Transform& t) {
        eng::Vec3 p = t.position();
        eng::Vec3 to(kPath[next][0] - p.x, 0, kPath[next][1] - p.z);
        if (glm::length(to) < 15) {
            next = (next + 1) % kPathPoints;
            ++passed;
            to = eng::Vec3(kPath[next][0] - p.x, 0, kPath[next][1] - p.z);
        }
        to = glm::normalize(to);
        float side = glm::dot(to, t.right());
        if (glm::dot(to, t.forward()) < 0) return side < 0 ? -1.0f : 1.0f;
        return std::clamp(2.0f * side, -1.0f, 1.0f);
    }
};

// The test-drive world with the truck driven for kWarmup frames.
struct Drive {
    std::unique_ptr<eng::World> world;
    eng::GameObject* truck = nullptr;
    CarControleScript* car = nullptr;
    eng::Rigidbody* body = nullptr;
    std::string error;
    Follower follower;

    Drive() {
        eng::WorldConfig config;
        config.assetRoot = CONVOY_DEFAULT_ASSET_DIR;
        world = std::make_unique<eng::World>(config);
        auto errors = world->addSceneFile(std::filesystem::path(CONVOY_DEFAULT_ASSET_DIR) / "scenes/test-drive/track.json");
        if (!errors.empty()) {
            error = errors.front();
            return;
        }
        truck = world->find("ArmyTruck");
        if (!truck) {
            error = "no ArmyTruck in the test-drive scene";
            return;
        }
        car = truck->getComponent<CarControleScript>();
        body = truck->getComponent<eng::Rigidbody>();
        for (int i = 0; i < kWarmup; ++i) frame();
    }

    // One frame at h with the player's input from the follower and the cruise control.
    void frame() {
        world->input().setAxis("Horizontal", follower.steer(truck->transform()));
        world->input().setKey(eng::Key::Up, car->currentSpeed < kCruise);
        world->frame(kH);
    }

    float speedKmh() const { return glm::length(body->velocity()) * 3.6f; }
    float height() const { return truck->transform().position().y; }
    float laps() const { return static_cast<float>(follower.passed) / kPathPoints; }
};

template <class T> void disableAll(eng::GameObject& root) {
    for (auto* c : root.getComponentsInChildren<T>(true)) c->setEnabled(false);
}

}  // namespace

// [SECTION] Physics only

static void BM_TruckPhysicsOnly(benchmark::State& state) {
    eng::Log::setStderr(false);
    VehicleControls::touch = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto drive = std::make_unique<Drive>();
        if (!drive->error.empty()) {
            state.SkipWithError(drive->error.c_str());
            break;
        }
        eng::GameObject& truck = *drive->truck;
        const CarControleScript& car = *drive->car;
        struct Held {
            eng::WheelCollider* wheel;
            float motor, brake, steerSign;  // steerSign 0: a wheel that does not steer
        };
        std::vector<Held> held;
        for (auto* w : truck.getComponentsInChildren<WheelScriptPC>()) {
            auto type = w->typeOfWheel;
            bool steers = type == wheelType::Steer || type == wheelType::SteerAndMotor;
            bool drives = type == wheelType::Motor || type == wheelType::SteerAndMotor;
            // The torque of a driven wheel with the forward key held.
            held.push_back({w->wheel(), drives ? car.maxTorque : 0.0f, w->wheel()->brakeTorque,
                            steers ? (w->invertSteer ? -1.0f : 1.0f) : 0.0f});
        }
        disableAll<WheelScriptPC>(truck);
        disableAll<CarControleScript>(truck);
        disableAll<CarControleNitro>(truck);
        disableAll<TochScript>(truck);
        disableAll<VehicleControls>(truck);
        eng::PhysicsBackend& physics = *drive->world->physics();
        eng::Rigidbody& body = *drive->body;
        const float cruise = glm::length(body.velocity());
        std::uint64_t before = bench::allocations();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        bench::steady(true);
        // The drive torque is cut above the speed at the switch-off (the wheel scripts' cruise
        // and top-speed cuts), and the steering wheels get the follower's angle in the scripts'
        // speed-dependent range.
        for (int i = 0; i < kFrames; ++i) {
            float v = glm::length(body.velocity());
            const bool pull = v < cruise;
            float steer = drive->follower.steer(truck.transform()) *
                          vehicle::steerRange(v, car.lowestSteerAtSpeed, car.lowSpeedSteerAngel, car.highSpeedSteerAngel);
            for (auto& h : held) {
                h.wheel->motorTorque = pull ? h.motor : 0.0f;
                h.wheel->brakeTorque = h.brake;
                if (h.steerSign != 0) h.wheel->steerAngle = h.steerSign * steer;
            }
            physics.step(kH);
        }
        bench::steady(false);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        gPhysicsSecondsPerStep = seconds / kFrames;
        state.counters["us_per_step"] = seconds / kFrames * 1e6;
        state.counters["allocs_per_step"] = double(bench::allocations() - before) / kFrames;
        state.counters["end_kmh"] = drive->speedKmh();
        state.counters["end_height_m"] = drive->height();
        state.counters["laps"] = drive->laps();
        drive.reset();
        state.ResumeTiming();
    }
}

// [SECTION] The whole frame

static void BM_TruckFrame(benchmark::State& state) {
    eng::Log::setStderr(false);
    VehicleControls::touch = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto drive = std::make_unique<Drive>();
        if (!drive->error.empty()) {
            state.SkipWithError(drive->error.c_str());
            break;
        }
        std::uint64_t before = bench::allocations();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        bench::steady(true);
        for (int i = 0; i < kFrames; ++i) drive->frame();
        bench::steady(false);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        state.counters["us_per_frame"] = seconds / kFrames * 1e6;
        state.counters["allocs_per_frame"] = double(bench::allocations() - before) / kFrames;
        if (gPhysicsSecondsPerStep > 0) state.counters["ratio_to_physics"] = seconds / kFrames / gPhysicsSecondsPerStep;
        state.counters["end_kmh"] = drive->speedKmh();
        state.counters["end_height_m"] = drive->height();
        state.counters["laps"] = drive->laps();
        drive.reset();
        state.ResumeTiming();
    }
}

// The bare step first, so that the frame can report its ratio.
BENCHMARK(BM_TruckPhysicsOnly)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TruckFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
