// Every way of braking, on the keyboard truck, the touch truck and the small car, in the real
// frame loop and physics: from 50 km/h the brake must stop a truck within about 20 m and a
// car within about 15 m. The measured distances are printed for tuning.
#include <cstdio>
#include <string>

#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/TochScript.h"
#include "vehicle/VehicleFixture.h"

namespace test::vehicle {
namespace {

enum class Brake { Jump, YKey, ButtonHeld };

struct BrakeCase {
    const char* templateName;
    bool touch;  // the touch truck drives forward by itself
    Brake brake;
    float maxMetres;
};

std::string caseName(const BrakeCase& c) {
    static const char* how[] = {"Jump", "YKey", "ButtonHeld"};
    std::string n = std::string(c.templateName) + "_" + how[static_cast<int>(c.brake)];
    for (auto& ch : n)
        if (ch == '-') ch = '_';
    return n;
}

class Braking : public VehicleTest, public ::testing::WithParamInterface<BrakeCase> {
protected:
    void press(const BrakeCase& c, eng::GameObject& car, bool held) {
        auto& in = world.input();
        switch (c.brake) {
        case Brake::Jump: in.setButton("Jump", held); break;
        case Brake::YKey: in.setKey(eng::Key::Y, held); break;
        case Brake::ButtonHeld: {
            auto* touch = car.getComponentInChildren<TochScript>();
            ASSERT_NE(touch, nullptr);
            const eng::Rect r = touch->buttonBrake.now();
            in.setPointer({r.x + r.width / 2, r.y + r.height / 2}, held);
            break;
        }
        }
    }
};

constexpr float kStart = 50.0f / 3.6f;  // 50 km/h in m/s

TEST_P(Braking, StopsFromFiftyWithinItsDistance) {
    const BrakeCase& c = GetParam();
    load(Json::array({instance(c.templateName, "Car")}));
    auto* car = world.find("Car");
    auto* body = car->getComponent<eng::Rigidbody>();
    if (!c.touch) world.input().setKey(eng::Key::Up, true);
    double t = 0;
    while (glm::length(body->velocity()) < kStart && t < 20) {
        steps(1);
        t += eng::Time::kFixedDelta;
    }
    ASSERT_GE(glm::length(body->velocity()), kStart) << "reaches 50 km/h";
    world.input().setKey(eng::Key::Up, false);
    eng::Vec3 from = car->transform().position();
    press(c, *car, true);
    float lowest = kStart;
    for (int i = 0; i < 600 && lowest > 0.3f; ++i) {
        steps(1);
        lowest = std::min(lowest, glm::length(body->velocity()));
    }
    eng::Vec3 d = car->transform().position() - from;
    float metres = std::sqrt(d.x * d.x + d.z * d.z);
    std::printf("[ stopping ] %s: %.1f m from 50 km/h\n", caseName(c).c_str(), metres);
    EXPECT_LT(lowest, 0.3f) << "it stops";
    EXPECT_LT(metres, c.maxMetres);
    EXPECT_GT(metres, 5.0f) << "a brake, not a wall";
    // Held, the brake keeps the truck standing even where it would drive on by itself.
    seconds(1);
    EXPECT_LT(glm::length(body->velocity()), 0.5f);
    press(c, *car, false);
}

INSTANTIATE_TEST_SUITE_P(AllBrakes, Braking,
                         ::testing::Values(BrakeCase{"army_truck", false, Brake::Jump, 21},
                                           BrakeCase{"army_truck", false, Brake::YKey, 21},
                                           BrakeCase{"army_truck", false, Brake::ButtonHeld, 21},
                                           BrakeCase{"army_truck_touch", true, Brake::YKey, 21},
                                           BrakeCase{"army_truck_touch", true, Brake::ButtonHeld, 21},
                                           BrakeCase{"small_car", false, Brake::Jump, 15}),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace test::vehicle
