// Frustum visibility: renderers entering and leaving the drawing camera's view, headless.
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderView.h"
#include "support/EngineFixture.h"

namespace {

// Counts the visibility callbacks its object gets.
class VisibilityProbe : public eng::Component {
    CONVOY_COMPONENT(VisibilityProbe)
public:
    int shown = 0, hidden = 0;

private:
    void onVisible() override { ++shown; }
    void onInvisible() override { ++hidden; }
};

CONVOY_REGISTER(VisibilityProbe) {}

const char* kScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 100}}]},
  {"name": "Crate", "position": [0, 0, 10], "components": [
     {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "VisibilityProbe"}]}]})";

class Visibility : public test::EngineTest {
protected:
    VisibilityProbe* probe() { return world.findPath("/Crate")->getComponent<VisibilityProbe>(); }
};

TEST_F(Visibility, EnteringAndLeavingTheViewReportsOnceEach) {
    loadText(kScene);
    world.findPath("/Crate")->transform().setPosition(eng::Vec3(0, 0, -10));  // behind the camera
    frames(3);
    EXPECT_EQ(probe()->shown, 0) << "renderers start invisible";
    world.findPath("/Crate")->transform().setPosition(eng::Vec3(0, 0, 10));
    frames(3);
    EXPECT_EQ(probe()->shown, 1);
    EXPECT_EQ(probe()->hidden, 0);
    world.findPath("/Crate")->transform().setPosition(eng::Vec3(50, 0, 10));  // far to the right
    frames(3);
    EXPECT_EQ(probe()->shown, 1);
    EXPECT_EQ(probe()->hidden, 1);
}

struct PlaceCase {
    const char* what;
    eng::Vec3 position;
    bool visible;
};

class VisibilityPlace : public Visibility, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(VisibilityPlace, BoundsAgainstTheViewVolume) {
    loadText(kScene);
    world.findPath("/Crate")->transform().setPosition(GetParam().position);
    frames(1);
    EXPECT_EQ(probe()->shown, GetParam().visible ? 1 : 0) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VisibilityPlace,
    ::testing::Values(PlaceCase{"straight ahead", {0, 0, 10}, true}, PlaceCase{"behind", {0, 0, -10}, false},
                      PlaceCase{"beyond the far plane", {0, 0, 120}, false},
                      PlaceCase{"only a corner pokes into the view", {11.0f, 0, 10}, true},
                      PlaceCase{"just outside the side", {11.6f, 0, 10}, false},
                      PlaceCase{"closer than the near plane but overlapping it", {0, 0, 0.4f}, true}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Visibility, TurningTheCameraAwayHidesAndDisablingTheRendererHides) {
    loadText(kScene);
    frames(1);
    ASSERT_EQ(probe()->shown, 1);
    world.findPath("/Cam")->transform().setEulerAngles(eng::Vec3(0, 180, 0));
    frames(1);
    EXPECT_EQ(probe()->hidden, 1);
    world.findPath("/Cam")->transform().setEulerAngles(eng::Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(probe()->shown, 2);
    world.findPath("/Crate")->getComponent<eng::MeshRenderer>()->setEnabled(false);
    frames(1);
    EXPECT_EQ(probe()->hidden, 2);
}

struct SizeCase {
    const char* what;
    float scale, distance;
    bool drawn;  // worth drawing (it is in view either way)
};

class DrawSize : public Visibility, public ::testing::WithParamInterface<SizeCase> {};

// 60 degrees of view over 720 pixels: a 1 m box 10 m ahead is about 108 pixels high.
TEST_P(DrawSize, InViewItemsBelowAPixelAreNotWorthDrawingButStayVisible) {
    const SizeCase& c = GetParam();
    loadText(kScene);
    auto& crate = world.findPath("/Crate")->transform();
    crate.setPosition(eng::Vec3(0, 0, c.distance));
    crate.setLocalScale(eng::Vec3(c.scale));
    frames(1);
    eng::FrameView v = eng::buildFrameView(world, eng::Vec2(1280, 720));
    ASSERT_EQ(v.items.size(), 1u);
    EXPECT_TRUE(v.items[0].inView) << c.what;
    EXPECT_EQ(v.items[0].worthDrawing(), c.drawn) << c.what << ": " << v.items[0].pixels << " px";
    EXPECT_EQ(probe()->shown, 1) << "visibility does not depend on the size";
}

INSTANTIATE_TEST_SUITE_P(Table, DrawSize,
                         ::testing::Values(SizeCase{"a crate nearby", 1, 10, true},
                                           SizeCase{"a crate at the far end", 1, 95, true},
                                           SizeCase{"a buckle nearby", 0.02f, 10, true},
                                           SizeCase{"a buckle at the far end", 0.02f, 95, false},
                                           SizeCase{"the camera inside a big box", 20, 1, true}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Visibility, TheHighestDepthCameraDraws) {
    loadText(R"({"objects": [
      {"name": "Low", "components": [{"type": "Camera", "fields": {"depth": -1}}]},
      {"name": "High", "rotation": [0, 180, 0], "components": [{"type": "Camera", "fields": {"depth": 3}}]},
      {"name": "Crate", "position": [0, 0, 10], "components": [
         {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "VisibilityProbe"}]}]})");
    frames(1);
    EXPECT_EQ(eng::Camera::drawing(world)->gameObject().name(), "High");
    EXPECT_EQ(probe()->shown, 0) << "the drawing camera looks away from the crate";
    world.findPath("/High")->setActive(false);
    frames(1);
    EXPECT_EQ(probe()->shown, 1);
}

}  // namespace
