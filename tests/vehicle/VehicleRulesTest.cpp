// The shared driving rules: speed from rpm, gear pitch, speedometer angle, steering range.
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "vehicle/VehicleRules.h"

namespace {

// Runs the driving formulas over tables of inputs and expected results, with no world or scene.
// Edge inputs such as zero limits sit beside the ordinary ones.
struct SpeedCase {
    float radius, rpm, speed;
};

// The formula is radius x 6 x rpm x 60 / 1000: 0.5 at 100 rpm gives 18. Halves go to the even
// neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
TEST(VehicleRules, SpeedFromRpmRoundsHalvesToEven) {
    // The rpm values of the half cases give exactly 2.5, -2.5 and 3.5 in single precision.
    const SpeedCase cases[] = {
        {0.5f, 100, 18},           {0.5f, -100, -18},          {0.5f, 0, 0},
        {1.0f, 6.94444466f, 2},    {1.0f, -6.94444466f, -2},   {1.25f, 7.77777767f, 4},
        {1.0f, 2.6f / 0.36f, 3},   {0.5f, 50.2f, 9},
    };
    // If these products were not exact halves, the rounding cases would prove nothing.
    ASSERT_EQ(1.0f * 6.0f * 6.94444466f * 60.0f / 1000.0f, 2.5f);
    ASSERT_EQ(1.25f * 6.0f * 7.77777767f * 60.0f / 1000.0f, 3.5f);
    for (const auto& c : cases)
        EXPECT_EQ(vehicle::speedFromRpm(c.radius, c.rpm), c.speed) << "radius " << c.radius << " rpm " << c.rpm;
}

struct PitchCase {
    std::vector<int> gears;
    float speed;
    std::optional<float> pitch;
};

// Pitch is 1 plus the share of the gear covered: 30 lies halfway from 20 to 40, so 1.5. A gear's
// upper limit belongs to the next gear, so 20 gives 1.0 again.
TEST(VehicleRules, GearPitchRisesWithinEachGearAndStaysBeyondTheLast) {
    const std::vector<int> g{20, 40, 60};
    const PitchCase cases[] = {
        {g, 10, 1.5f}, {g, 0, 1.0f},  {g, 20, 1.0f},         {g, 30, 1.5f},   {g, 59, 1.95f},
        {g, -10, 0.5f}, {g, 60, std::nullopt}, {g, 200, std::nullopt}, {{}, 10, std::nullopt},
        // A gear without width has no pitch: the pitch stays as it is instead of becoming infinite.
        {{0, 20}, -5, std::nullopt},
    };
    for (const auto& c : cases) {
        auto p = vehicle::gearPitch(c.gears, c.speed);
        ASSERT_EQ(p.has_value(), c.pitch.has_value()) << "speed " << c.speed;
        if (p) {
            EXPECT_FLOAT_EQ(*p, *c.pitch) << "speed " << c.speed;
        }
    }
}

// 75 of 150 is half of the 270 degree span, so -90 + 135 = 45.
TEST(VehicleRules, PointerAngleFollowsTheAbsoluteSpeed) {
    const struct {
        float speed, angle;
    } cases[] = {{0, -90}, {75, 45}, {-75, 45}, {150, 180}, {200, 180}, {-300, 180}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(vehicle::pointerAngle(c.speed, 150, -90, 180), c.angle) << c.speed;
    EXPECT_FLOAT_EQ(vehicle::pointerAngle(0, 0, -90, 180), -90) << "a zero top speed shows rest at rest";
}

TEST(VehicleRules, SteerRangeNarrowsWithSpeed) {
    const struct {
        float velocity, range;
    } cases[] = {{0, 10}, {25, 5.5f}, {50, 1}, {75, 1}};
    for (const auto& c : cases) {
        float factor = -1;
        EXPECT_FLOAT_EQ(vehicle::steerRange(c.velocity, 50, 10, 1, &factor), c.range) << c.velocity;
        // The factor is not clamped although the range is: 75 / 50 reports 1.5 while the range
        // stays at 1.
        EXPECT_FLOAT_EQ(factor, c.velocity / 50);
    }
    EXPECT_FLOAT_EQ(vehicle::steerRange(0, 0, 10, 1), 10) << "standstill with a zero limit";
}

}  // namespace
