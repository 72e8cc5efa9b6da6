// The desktop renderer's picture: the sun's shadow falls on the side away from the sun, fog
// pales distant things towards the sky, and a car darkens the ground under it even without
// the shadow map. Each case renders a small scene with convoy under xvfb-run and reads pixels
// of the screenshot. The quality setting is kept between runs.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include "platform/physics/PhysicsScenes.h"
#include "support/DesktopRun.h"
#include "support/Needs.h"
#include "support/EngineFixture.h"
#include "support/SceneJson.h"

namespace {

using test::convoyPath;

using test::scene::comp;
using test::scene::Json;
using test::scene::obj;


Json placed(Json o, Json rotation, Json scale) {
    o["rotation"] = rotation;
    o["scale"] = scale;
    return o;
}

Json mesh(const std::string& primitive, const std::string& material) {
    return comp("MeshRenderer", {{"mesh", "primitive:" + primitive}, {"materials", {material}}});
}

// The camera stands 3 m up at z = -12 looking along +z (far plane 200 m); a grey ground; a
// wall 4 m high and 3 m deep at the origin; two dark red boxes at the horizon's height, one
// 20 m away on the left, one 162 m away on the right (sized to look alike). The sun stands 30
// degrees up, shining along +x turned by `sunYaw` - 90 degrees.
// The camera, the sun and the drawn ground that every picture here has.
Json stage(float sunYaw) {
    Json objects = Json::array();
    objects.push_back(obj("Camera", {0, 3, -12},
                          Json::array({comp("Camera", {{"fieldOfView", 60}, {"farClipPlane", 200},
                                                       {"backgroundColor", {0.45, 0.65, 0.9, 1}}})})));
    objects.push_back(placed(obj("Sun", {0, 0, 0}, Json::array({comp("Light", {{"intensity", 1}})})), {30, sunYaw, 0},
                             {1, 1, 1}));
    objects.push_back(placed(obj("Ground", {0, 0, 0}, Json::array({mesh("plane", "materials/grey.json")})), {0, 0, 0},
                             {40, 1, 40}));
    return objects;
}

std::string sceneText(float sunYaw) {
    Json objects = stage(sunYaw);
    objects.push_back(placed(obj("Wall", {0, 2, 0}, Json::array({mesh("box", "materials/grey.json")})), {0, 0, 0},
                             {0.5, 4, 3}));
    objects.push_back(placed(obj("Near", {-3, 3, 8}, Json::array({mesh("box", "materials/dark_red.json")})), {0, 0, 0},
                             {2, 2, 2}));
    objects.push_back(placed(obj("Far", {30, 3, 150}, Json::array({mesh("box", "materials/dark_red.json")})), {0, 0, 0},
                             {16, 16, 2}));
    return Json{{"name", "Shade"}, {"objects", objects}}.dump(1);
}

struct Pixel {
    int r, g, b;
    int sum() const { return r + g + b; }
};

class RenderPicture : public ::testing::Test {
protected:
    // Renders the scene at the high setting and keeps the screenshot's pixels.
    void shoot(float sunYaw) { shootScene(sceneText(sunYaw), "high"); }
    void shootScene(const std::string& text, const std::string& quality, const std::string& extra = "--frames 3") {
        if (px_) stbi_image_free(px_), px_ = nullptr;
        dir_.write("builds/shade.json", R"({"name": "shade", "scenes": [{"index": 0, "name": "Shade", "file": "scenes/shade.json"}]})");
        dir_.write("scenes/shade.json", text);
        dir_.write("materials/grey.json", R"({"color": [0.6, 0.6, 0.6, 1]})");
        dir_.write("materials/dark_red.json", R"({"color": [0.6, 0.1, 0.1, 1]})");
        dir_.write("materials/sand.json", R"({"color": [0.8, 0.7, 0.45, 1]})");
        auto png = dir_.path() / "shot.png";
        std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                          convoyPath() + " --assets " + dir_.path().string() + " --build shade --quality " + quality + " --prefs " +
                          (dir_.path() / "prefs.sqlite3").string() + " --screenshot " + png.string() + " " + extra +
                          " > " + (dir_.path() / "err.txt").string() + " 2>&1";
        int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "convoy failed: see " << cmd;
        int n = 0;
        px_ = stbi_load(png.string().c_str(), &w_, &h_, &n, 3);
        ASSERT_NE(px_, nullptr) << "no PNG written";
        ASSERT_EQ(w_, 1280);
    }
    ~RenderPicture() override {
        if (px_) stbi_image_free(px_);
    }
    // The pixel where a world point lands (the camera above: 60 degrees high, 16:9).
    Pixel at(float x, float y, float z) const {
        float depth = z + 12, half = std::tan(30 * 3.14159265f / 180);
        int sx = static_cast<int>(w_ / 2.0f + (x / depth) / (half * w_ / h_) * (w_ / 2.0f));
        int sy = static_cast<int>(h_ / 2.0f - ((y - 3) / depth) / half * (h_ / 2.0f));
        const unsigned char* p = px_ + (static_cast<std::size_t>(sy) * w_ + sx) * 3;
        return Pixel{p[0], p[1], p[2]};
    }

    test::TempDir dir_;
    unsigned char* px_ = nullptr;
    int w_ = 0, h_ = 0;
};

struct SunCase {
    const char* name;
    float yaw;
    float shadowSide;  // +1: the shadow falls towards +x
};

class RenderShadow : public RenderPicture, public ::testing::WithParamInterface<SunCase> {};

TEST_P(RenderShadow, FallsOnTheGroundAwayFromTheSun) {
    CONVOY_NEEDS_XVFB();
    ASSERT_NO_FATAL_FAILURE(shoot(GetParam().yaw));
    float side = GetParam().shadowSide;
    // The ground beside the wall, 3 m out on either side, level with its middle.
    Pixel shaded = at(3 * side, 0, 0), lit = at(-3 * side, 0, 0);
    EXPECT_LT(shaded.sum() * 10, lit.sum() * 7) << "shaded " << shaded.sum() << ", lit " << lit.sum();
    // Well past the shadow's tip (4 m / tan 30 = 6.9 m) the ground is lit again on that side too.
    Pixel beyond = at(11 * side, 0, 0);
    EXPECT_GT(beyond.sum() * 10, lit.sum() * 8) << "beyond " << beyond.sum() << ", lit " << lit.sum();
}

INSTANTIATE_TEST_SUITE_P(Sun, RenderShadow,
                         ::testing::Values(SunCase{"FromTheLeft", 90, 1}, SunCase{"FromTheRight", -90, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderPicture, FogPalesTheFarBoxTowardsTheSky) {
    CONVOY_NEEDS_XVFB();
    ASSERT_NO_FATAL_FAILURE(shoot(90));
    // Both boxes show the same dark red face; the far one's is mostly haze.
    Pixel near = at(-3, 3, 7), far = at(30, 3, 149);
    EXPECT_GT(near.r, 2 * near.b) << near.r << "," << near.g << "," << near.b;
    EXPECT_GT(far.b, near.b + 80) << far.r << "," << far.g << "," << far.b;
    EXPECT_GT(far.b, far.r) << far.r << "," << far.g << "," << far.b;
}

TEST_F(RenderPicture, ACarDarkensTheGroundUnderItWithoutTheShadowMap) {
    CONVOY_NEEDS_XVFB();
    // An undrawn four-wheeled car on a ground collider, the sun overhead; at the low setting
    // nothing else could darken the ground under it.
    Json objects = stage(0);
    objects[1]["rotation"] = Json::array({90, 0, 0});
    objects.push_back(test::scene::ground());
    objects.push_back(test::physics::car());
    ASSERT_NO_FATAL_FAILURE(shootScene(Json{{"name", "Shade"}, {"objects", objects}}.dump(1), "low"));
    Pixel open = at(3, 0, 0), underBody = at(0, 0, 0), underWheel = at(-0.8f, 0, -1.3f);
    EXPECT_LT(underBody.sum() * 10, open.sum() * 9) << "under the body " << underBody.sum() << ", open " << open.sum();
    EXPECT_LT(underWheel.sum(), underBody.sum()) << "under a wheel " << underWheel.sum() << ", under the body "
                                                  << underBody.sum();
    // The darkening stays under the car: 1.5 m beyond its side the ground is as open.
    Pixel beside = at(2.4f, 0, 0);
    EXPECT_GT(beside.sum() * 100, open.sum() * 97) << "beside " << beside.sum() << ", open " << open.sum();
}

// A level group of still boxes in three materials, rows of them from 4 m to 60 m ahead.
std::string boxFieldText() {
    Json objects = stage(60);
    Json boxes = Json::array();
    const char* materials[] = {"materials/grey.json", "materials/dark_red.json", "materials/sand.json"};
    for (int i = 0; i < 48; ++i) {
        float x = -14.0f + static_cast<float>(i % 8) * 4, z = 4.0f + static_cast<float>(i / 8) * 11;
        boxes.push_back(placed(obj("Box" + std::to_string(i), {x, 0.75f, z},
                                   Json::array({mesh(i % 5 == 0 ? "sphere" : "box", materials[i % 3])})),
                               {0, static_cast<float>(i * 17 % 90), 0}, {1.5, 1.5, 1.5}));
    }
    Json level = obj("Level", {0, 0, 0}, Json::array());
    level["children"] = boxes;
    objects.push_back(level);
    return Json{{"name", "Shade"}, {"objects", objects}}.dump(1);
}

// The same scene drawn two ways differs in a few pixels at most.
void expectSamePicture(const std::vector<unsigned char>& a, const unsigned char* b, const char* what) {
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); i += 3) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        worst = std::max(worst, d);
        differing += d > 6;
    }
    EXPECT_LT(differing, a.size() / 3 / 1000) << what << ": " << differing << " pixels differ by more than 6 (worst "
                                               << worst << ")";
}

TEST_F(RenderPicture, StaticBatchesDrawTheSamePictureInFewCalls) {
    CONVOY_NEEDS_XVFB();
    // Enough frames for the still boxes to settle into their batches.
    ASSERT_NO_FATAL_FAILURE(shootScene(boxFieldText(), "high", "--frames 20 --no-batching"));
    std::vector<unsigned char> alone(px_, px_ + static_cast<std::size_t>(w_) * h_ * 3);
    ASSERT_NO_FATAL_FAILURE(shootScene(boxFieldText(), "high", "--frames 20"));
    // Merged vertices round a little differently: a few edge pixels at most.
    expectSamePicture(alone, px_, "batched");
}

// Shadow lookups limited to where the casters' shadows can reach lose none of them: a field
// of boxes with shadows across the view, and a sun behind one box that throws its shadow
// towards the camera, past the screen's bottom edge.
TEST_F(RenderPicture, ShadowsLookedUpOnlyWhereTheyCanFallDrawTheSamePicture) {
    CONVOY_NEEDS_XVFB();
    ASSERT_NO_FATAL_FAILURE(shootScene(boxFieldText(), "high", "--frames 20 --shadows-everywhere"));
    std::vector<unsigned char> everywhere(px_, px_ + static_cast<std::size_t>(w_) * h_ * 3);
    ASSERT_NO_FATAL_FAILURE(shootScene(boxFieldText(), "high", "--frames 20"));
    expectSamePicture(everywhere, px_, "box field");
    ASSERT_NO_FATAL_FAILURE(shootScene(sceneText(180), "high", "--frames 3 --shadows-everywhere"));
    everywhere.assign(px_, px_ + static_cast<std::size_t>(w_) * h_ * 3);
    ASSERT_NO_FATAL_FAILURE(shootScene(sceneText(180), "high", "--frames 3"));
    expectSamePicture(everywhere, px_, "sun ahead");
}

TEST_F(RenderPicture, ALevelGroupsDrawCallsAreBoundedByItsMaterials) {
    CONVOY_NEEDS_XVFB();
    dir_.write("builds/shade.json", R"({"name": "shade", "scenes": [{"index": 0, "name": "Shade", "file": "scenes/shade.json"}]})");
    dir_.write("scenes/shade.json", boxFieldText());
    dir_.write("materials/grey.json", R"({"color": [0.6, 0.6, 0.6, 1]})");
    dir_.write("materials/dark_red.json", R"({"color": [0.6, 0.1, 0.1, 1]})");
    dir_.write("materials/sand.json", R"({"color": [0.8, 0.7, 0.45, 1]})");
    auto out = dir_.path() / "bench.txt";
    // Still renderers join a batch after ten frames: three seconds give the sanitizer build on
    // a busy machine those frames too (one second gave it nine).
    std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                      convoyPath() + " --assets " + dir_.path().string() + " --build shade --quality high --prefs " +
                      (dir_.path() / "prefs.sqlite3").string() + " --bench 3 > " + out.string() + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(out);
    std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto at = line.find("last frame ");
    ASSERT_NE(at, std::string::npos) << line;
    int draws = std::stoi(line.substr(at + 11));
    // The 48 renderers of the group: one draw per material (three) in each of the two 128 m
    // cells the rows straddle (x = 0 is a border), plus the ground and the sky, and the
    // ground's shadowed draws: once in each of at most twelve screen rectangles.
    EXPECT_LE(draws, 2 * 3 + 2 + 12) << line;
    EXPECT_NE(line.find("49 batched renderers"), std::string::npos) << line;
}

// What `convoy --bench` printed, run on the render test scene with extra arguments.
std::string benchLine(const test::TempDir& dir, const std::string& args) {
    auto out = dir.path() / "bench.txt";
    std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0 " +
                      convoyPath() + " --build render-test --bench 0.2 --prefs " + (dir.path() / "prefs.sqlite3").string() +
                      " " + args + " > " + out.string() + " 2>/dev/null";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(RenderQualitySetting, AChosenSettingIsStoredAndUsedByTheNextRun) {
    CONVOY_NEEDS_XVFB();
    test::TempDir dir;
    // Without a stored choice a benchmark draws at high.
    EXPECT_NE(benchLine(dir, "").find("(high)"), std::string::npos);
    EXPECT_NE(benchLine(dir, "--quality medium").find("(medium)"), std::string::npos);
    std::string next = benchLine(dir, "");
    EXPECT_NE(next.find("(medium)"), std::string::npos) << next;
    EXPECT_NE(benchLine(dir, "--quality low").find("(low)"), std::string::npos);
    next = benchLine(dir, "");
    EXPECT_NE(next.find("(low)"), std::string::npos) << next;
    EXPECT_NE(next.find("0 shadow draws"), std::string::npos) << next;
}

}  // namespace
