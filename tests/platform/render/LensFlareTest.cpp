// Lens flares: where on the screen they land, how big, and their on-off switch, headless.
#include <cmath>
#include <string>

#include "platform/render/LensFlare.h"
#include "platform/render/RenderView.h"
#include "support/EngineFixture.h"

namespace {

// A camera at the origin looking along +z (60° vertical), and a flare on /Lamp.
const char* kScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
  {"name": "Lamp", "position": [0, 0, 10], "components": [
     {"type": "LensFlare", "fields": {"brightness": 0.5, "color": [1, 0.5, 0.25, 1], "texture": "textures/flare.png"}}]}]})";

const eng::Vec2 kScreen(1280, 720);
const float kTan30 = std::tan(glm::radians(30.0f));

struct PlaceCase {
    const char* name;
    eng::Vec3 position;
    bool shown;
    eng::Vec2 centre;
};

// The scene with its flare picture in the scratch asset folder: a PNG signature and header
// are all the loader reads, and only the path matters here.
class FlareTest : public test::EngineTest {
protected:
    void load() {
        assets.write("textures/flare.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01", 24));
        loadText(kScene);
    }
};

class FlarePlacement : public FlareTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(FlarePlacement, SitsWhereItsObjectProjects) {
    const PlaceCase& c = GetParam();
    load();
    world.findPath("/Lamp")->transform().setPosition(c.position);
    auto flares = eng::placeLensFlares(world, eng::buildFrameView(world, kScreen));
    ASSERT_EQ(flares.size(), c.shown ? 1u : 0u);
    if (!c.shown) return;
    EXPECT_NEAR(flares[0].centre.x, c.centre.x, 0.05f);
    EXPECT_NEAR(flares[0].centre.y, c.centre.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    LensFlare, FlarePlacement,
    ::testing::Values(
        PlaceCase{"StraightAheadIsTheCentre", {0, 0, 10}, true, {640, 360}},
        // Half way to the view's right and top edges: three quarters across, a quarter down.
        PlaceCase{"UpAndRight", {10 * kTan30 * (1280.0f / 720) * 0.5f, 10 * kTan30 * 0.5f, 10}, true, {960, 180}},
        PlaceCase{"DownAndLeft", {-10 * kTan30 * (1280.0f / 720) * 0.5f, -10 * kTan30 * 0.5f, 10}, true, {320, 540}},
        PlaceCase{"BehindTheCameraIsHidden", {0, 0, -10}, false, {}},
        PlaceCase{"PastTheRightEdgeIsHidden", {10 * kTan30 * (1280.0f / 720) * 1.1f, 0, 10}, false, {}},
        PlaceCase{"AboveTheTopEdgeIsHidden", {0, 10 * kTan30 * 1.1f, 10}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

class LensFlare : public FlareTest {
protected:
    eng::LensFlare* flare() { return world.findPath("/Lamp")->getComponent<eng::LensFlare>(); }
    std::size_t shown() { return eng::placeLensFlares(world, eng::buildFrameView(world, kScreen)).size(); }
};

TEST_F(LensFlare, SizeFollowsBrightnessAndTheScreenHeightAndCarriesColourAndTexture) {
    load();
    auto flares = eng::placeLensFlares(world, eng::buildFrameView(world, kScreen));
    ASSERT_EQ(flares.size(), 1u);
    EXPECT_FLOAT_EQ(flares[0].size, eng::LensFlare::kSizeAtFull * 0.5f * 720);
    EXPECT_FLOAT_EQ(flares[0].color.g, 0.5f);
    ASSERT_NE(flares[0].texture, nullptr);
    EXPECT_EQ(flares[0].texture->path, "textures/flare.png");
    auto half = eng::placeLensFlares(world, eng::buildFrameView(world, eng::Vec2(640, 360)));
    ASSERT_EQ(half.size(), 1u);
    EXPECT_FLOAT_EQ(half[0].size, flares[0].size / 2);
}

TEST_F(LensFlare, TheSwitchTheObjectAndBrightnessZeroEachTurnItOff) {
    load();
    EXPECT_EQ(shown(), 1u);
    flare()->setEnabled(false);
    EXPECT_EQ(shown(), 0u);
    flare()->setEnabled(true);
    EXPECT_EQ(shown(), 1u);
    world.findPath("/Lamp")->setActive(false);
    EXPECT_EQ(shown(), 0u);
    world.findPath("/Lamp")->setActive(true);
    flare()->brightness = 0;
    EXPECT_EQ(shown(), 0u);
}

TEST_F(LensFlare, NothingShowsWithoutADrawingCamera) {
    load();
    world.findPath("/Cam")->setActive(false);
    EXPECT_EQ(shown(), 0u);
}

}  // namespace
