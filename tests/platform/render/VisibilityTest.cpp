// Frustum visibility: renderers entering and leaving the drawing camera's view, headless.
#include <random>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderView.h"
#include "support/EngineFixture.h"

namespace {

// Counts the visibility callbacks its object gets.
class VisibilityProbe : public eng::Component {
    CONVOY_COMPONENT(VisibilityProbe)
public:
    // Both counts run for the whole test and are never reset, so tests compare totals: a second
    // appearance makes shown 2.
    int shown = 0, hidden = 0;

private:
    void onVisible() override { ++shown; }
    void onInvisible() override { ++hidden; }
};

// Registration lets the scene text name this type in a components list. The body is empty because
// no scene sets its counters; the tests read them directly.
CONVOY_REGISTER(VisibilityProbe) {}

const char* kScene = R"({"objects": [
  {"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 100}}]},
  {"name": "Crate", "position": [0, 0, 10], "components": [
     {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "VisibilityProbe"}]}]})";

class Visibility : public test::EngineTest {
protected:
    // Looks the crate up by path on each call, so it works only while a root object named Crate
    // carrying a probe exists. A test that re-parents the crate needs its own lookup.
    VisibilityProbe* probe() { return world.findPath("/Crate")->getComponent<VisibilityProbe>(); }
};

TEST_F(Visibility, EnteringAndLeavingTheViewReportsOnceEach) {
    loadText(kScene);
    // This must happen before the first frame: the scene text puts the crate in view, and a frame
    // run there would already count as shown.
    world.findPath("/Crate")->transform().setPosition(eng::Vec3(0, 0, -10));  // behind the camera
    frames(3);
    EXPECT_EQ(probe()->shown, 0) << "renderers start invisible";
    world.findPath("/Crate")->transform().setPosition(eng::Vec3(0, 0, 10));
    // Three frames rather than one, so that a callback repeated every frame would raise the count
    // above 1.
    frames(3);
    EXPECT_EQ(probe()->shown, 1);
    EXPECT_EQ(probe()->hidden, 0);
    // At depth 10 a 60 degree view in 16:9 reaches about 10.3 to each side, so x = 50 is well out.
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

// Each case starts from a fresh scene and places the crate before its first frame, so shown is
// either 0 or 1.
class VisibilityPlace : public Visibility, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(VisibilityPlace, BoundsAgainstTheViewVolume) {
    loadText(kScene);
    world.findPath("/Crate")->transform().setPosition(GetParam().position);
    frames(1);
    EXPECT_EQ(probe()->shown, GetParam().visible ? 1 : 0) << GetParam().what;
}

// The side cases bracket the edge in 16:9. The unit box's back face is at depth 10.5, where the
// half width is 10.5 * tan 30 * 16/9, about 10.78. Centred at 11.0 its left side is at 10.5,
// inside; at 11.6 it is at 11.1, outside. A test of the centre alone would fail the first. At z =
// 0.4 the box spans -0.1 to 0.9, and at z = 120 it begins at 119.5, past the far plane of 100.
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
    // The crate stays where it is; a half turn of the camera alone must produce the hidden
    // callback.
    world.findPath("/Cam")->transform().setEulerAngles(eng::Vec3(0, 180, 0));
    frames(1);
    EXPECT_EQ(probe()->hidden, 1);
    world.findPath("/Cam")->transform().setEulerAngles(eng::Vec3(0, 0, 0));
    frames(1);
    EXPECT_EQ(probe()->shown, 2);
    // The crate is back in view here, so only the disabled renderer can account for the second
    // hidden count.
    world.findPath("/Crate")->getComponent<eng::MeshRenderer>()->setEnabled(false);
    frames(1);
    EXPECT_EQ(probe()->hidden, 2);
}

struct SizeCase {
    const char* what;
    float scale, distance;
    // Compared with worthDrawing(), which is separate from inView: a tiny item stays in the view's
    // list with inView set and only this answer turns false.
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
    // An assertion rather than an expectation, because the lines below index items[0]. The scene
    // holds one renderer, so one item is due.
    ASSERT_EQ(v.items.size(), 1u);
    EXPECT_TRUE(v.items[0].inView) << c.what;
    EXPECT_EQ(v.items[0].worthDrawing(), c.drawn) << c.what << ": " << v.items[0].pixels << " px";
    EXPECT_EQ(probe()->shown, 1) << "visibility does not depend on the size";
}

// At distance 95 a metre covers about 720 / (2 * 95 * tan 30) = 6.6 pixels, so the 0.02 buckle
// stays well below one pixel while the full crate does not. At distance 10 the buckle's edge is
// still about 1.2 pixels. The box of scale 20 at distance 1 spans z from -9 to 11 and so encloses
// the camera, where a size from distance is least reliable.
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
    // With High inactive the choice falls to Low, which is unrotated and faces the crate, although
    // its depth is negative.
    world.findPath("/High")->setActive(false);
    frames(1);
    EXPECT_EQ(probe()->shown, 1);
}

}  // namespace

// The plane-and-sphere tests give the eight-corner test's answer, also for boxes that only
// touch the view volume, under rotated, sheared and scaled models.
TEST(Frustum, TheQuickTestsAgreeWithTheCornerTest) {
    // The fixed seed repeats the same boxes on every run of a build, so the camera and box numbers
    // in a failure message lead back to the failing case.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> u(-1, 1);
    int inside = 0, outside = 0;
    for (int camera = 0; camera < 20; ++camera) {
        eng::Frustum f;
        eng::Mat4 view = glm::lookAt(eng::Vec3(u(gen), u(gen), u(gen)) * 5.0f, eng::Vec3(u(gen), u(gen), u(gen)) * 20.0f,
                                     eng::Vec3(0, 1, 0));
        f.viewProj = glm::perspective(glm::radians(40.0f + 30 * (u(gen) + 1)), 16.0f / 9, 0.3f, 60.0f) * view;
        // The planes are derived from viewProj, so this has to follow its assignment; the quick
        // tests would otherwise use planes of another view.
        f.setPlanes();
        for (int box = 0; box < 500; ++box) {
            eng::Mat4 model = glm::translate(eng::Mat4(1), eng::Vec3(u(gen), u(gen), u(gen)) * 50.0f);
            // The axis has a z between 1 and 3, so it is never zero and normalize is well defined.
            model = glm::rotate(model, u(gen) * 3.0f, glm::normalize(eng::Vec3(u(gen), u(gen), u(gen) + 2)));
            model = glm::scale(model, eng::Vec3(1.5f + u(gen), 1.5f + u(gen), 1.5f + u(gen)));
            // Every third box gets a scale after a rotation, which leaves the model's columns no
            // longer at right angles. Code that assumes perpendicular box axes would disagree
            // here.
            if (box % 3 == 0) model = model * glm::rotate(eng::Mat4(1), u(gen), eng::Vec3(0, 0, 1)) *
                                          glm::scale(eng::Mat4(1), eng::Vec3(3, 0.5f, 1));  // sheared
            // lo falls in -2 to 0 and hi in 0 to 2 on each axis, so the box is never inside out,
            // yet its centre is usually off the model's origin.
            eng::Vec3 lo(u(gen) - 1, u(gen) - 1, u(gen) - 1), hi(u(gen) + 1, u(gen) + 1, u(gen) + 1);
            bool corners = f.intersects(model, lo, hi);
            (corners ? inside : outside)++;
            EXPECT_EQ(f.intersectsFast(model, lo, hi), corners) << "camera " << camera << " box " << box;
            // The second overload takes world-space values worked out beforehand: the centre, the
            // three half axes and a radius. By the triangle inequality no corner is farther from
            // the centre than the sum of the half axes' lengths, so the sphere encloses the box
            // even when sheared.
            eng::Vec3 half = (hi - lo) * 0.5f;
            eng::Vec3 centre = eng::Vec3(model * eng::Vec4((lo + hi) * 0.5f, 1));
            eng::Vec3 axes[3] = {eng::Vec3(model[0]) * half.x, eng::Vec3(model[1]) * half.y, eng::Vec3(model[2]) * half.z};
            float radius = glm::length(axes[0]) + glm::length(axes[1]) + glm::length(axes[2]);
            EXPECT_EQ(f.intersectsFast(model, lo, hi, centre, axes, radius), corners) << "camera " << camera << " box " << box;
        }
    }
    // Of the 10000 boxes both answers must occur often; otherwise a quick test that returned a
    // constant could pass.
    EXPECT_GT(inside, 500);
    EXPECT_GT(outside, 500);
}

// What the view keeps from frame to frame follows the scene: a renderer brought into play
// later, one added at run time, one whose object is destroyed, and one re-parented.
TEST_F(Visibility, TheViewFollowsRenderersComingAndGoing) {
    loadText(R"({"objects": [
      {"name": "Cam", "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "farClipPlane": 100}}]},
      {"name": "Later", "active": false, "position": [0, 0, 10], "components": [
         {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "VisibilityProbe"}]},
      {"name": "Away", "position": [0, 0, -50]},
      {"name": "Crate", "position": [0, 0, 10], "components": [
         {"type": "MeshRenderer", "fields": {"mesh": "primitive:box"}}, {"type": "VisibilityProbe"}]}]})");
    auto probeOf = [&](const char* path) { return world.findPath(path)->getComponent<VisibilityProbe>(); };
    frames(2);
    EXPECT_EQ(probeOf("/Crate")->shown, 1);
    EXPECT_EQ(probeOf("/Later")->shown, 0);
    world.findPath("/Later")->setActive(true);
    frames(1);
    EXPECT_EQ(probeOf("/Later")->shown, 1) << "activated";
    eng::GameObject& made = world.createObject("Made");
    made.transform().setPosition(eng::Vec3(0, 0, 12));
    // The probe goes on before the renderer to show that an object in view without a renderer gets
    // no callback.
    auto& probe = made.addComponent<VisibilityProbe>();
    frames(1);
    EXPECT_EQ(probe.shown, 0) << "no renderer yet";
    std::string error;
    made.addComponent<eng::MeshRenderer>().mesh = world.assets().load<eng::Mesh>("primitive:box", error);
    ASSERT_TRUE(error.empty()) << error;
    frames(1);
    EXPECT_EQ(probe.shown, 1) << "a renderer added at run time";
    // With false the crate keeps its local position (0, 0, 10) under Away at z = -50, which puts
    // it at z = -40, behind the camera. Its path changes too, hence /Away/Crate below.
    world.findPath("/Crate")->transform().setParent(&world.findPath("/Away")->transform(), false);
    frames(1);
    EXPECT_EQ(probeOf("/Away/Crate")->hidden, 1) << "re-parented behind the camera";
    // The destroyed renderer was in view, so the view has to drop it while the others carry on;
    // the made object's count must stay at 1.
    world.destroy(*world.findPath("/Later"));
    frames(2);
    EXPECT_EQ(world.findPath("/Later"), nullptr);
    EXPECT_EQ(probe.shown, 1);
}
