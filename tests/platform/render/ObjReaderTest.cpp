// Mesh files: OBJ text into vertices and triangles, and a bad file's error through the scene loader.
#include "platform/render/ObjReader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

// One accepted OBJ text and what must come out of it. A face of n corners is cut into a fan of n -
// 2 triangles, so the hexagon gives 4. The vertex count is that of distinct corners, not of "v"
// lines: the row with a shared position has 4 positions but 5 vertices, because 1/1 and 1/5 differ
// in their texture coordinate.
struct GoodCase {
    const char* what;
    const char* text;
    std::size_t vertices, triangles;
    eng::Vec3 boundsMin, boundsMax;
};

constexpr const char* kQuadCorners = "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\n";

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct. Without it a failing row is printed as raw bytes.
void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.what; }

class ObjGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(ObjGood, CountsAndBounds) {
    const auto& c = GetParam();
    std::string error;
    auto m = eng::readObj(c.text, error);
    ASSERT_TRUE(m) << c.what << ": " << error;
    EXPECT_EQ(m->vertices.size(), c.vertices) << c.what;
    EXPECT_EQ(m->indices.size(), c.triangles * 3) << c.what;
    // An assertion, not an expectation, so that one broken mesh stops at its first bad index.
    for (auto i : m->indices) ASSERT_LT(i, m->vertices.size()) << c.what;
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(m->boundsMin[k], c.boundsMin[k]) << c.what;
        EXPECT_FLOAT_EQ(m->boundsMax[k], c.boundsMax[k]) << c.what;
    }
}

// Negative indices count from the latest position: after four of them, -4 -3 -2 -1 means 1 2 3 4,
// so that row expects the same result as the plain quad. Numbers after the third on a position
// line, a colour or a weight, must not move the bounds.
INSTANTIATE_TEST_SUITE_P(Table, ObjGood, ::testing::Values(
    GoodCase{"triangle", "v 0 0 0\nv 1 0 0\nv 0 2 0\nf 1 2 3\n", 3, 1, {0, 0, 0}, {1, 2, 0}},
    GoodCase{"quad as a fan", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n", 4, 2, {0, 0, 0}, {1, 0, 1}},
    GoodCase{"hexagon as a fan", "v 1 0 0\nv 2 0 0\nv 3 0 1\nv 2 0 2\nv 1 0 2\nv 0 0 1\nf 1 2 3 4 5 6\n", 6, 4,
             {0, 0, 0}, {3, 0, 2}},
    GoodCase{"negative indices count back", "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf -4 -3 -2 -1\n", 4, 2, {0, 0, 0},
             {1, 0, 1}},
    // Two faces share a position but not a texture coordinate: the corners stay apart.
    GoodCase{"shared position, other uv", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\n"
                                          "f 1/1 2/2 3/3\nf 1/5 3/3 4/4\n", 5, 2, {0, 0, 0}, {1, 1, 0}},
    GoodCase{"v//vn corners, comments, groups and CRLF",
             "# a comment\r\nmtllib car.mtl\r\no Body\r\ng side\r\nusemtl paint\r\ns 1\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 0 1 # tip\r\n"
             "vn 0 1 0\r\nf 1//1 3//1 2//1\r\n", 3, 1, {0, 0, 0}, {1, 0, 1}},
    GoodCase{"coloured positions and a weight", "v 0 0 0 0.1 0.2 0.3\nv 1 0 0 1\nv 0 1 0\nf 1 2 3\n", 3, 1, {0, 0, 0},
             {1, 1, 0}},
    GoodCase{"no newline at the end", "v 0 0 0\nv 1 0 0\nv 0 -1 0\nf 1 2 3", 3, 1, {0, -1, 0}, {1, 0, 0}}));

// A text that must be refused. It is a std::string because many rows are joined from the shared
// corners at run time, and the expected message is a fragment, so the rest of the wording can
// change freely.
struct BadCase {
    const char* what;
    std::string text;
    const char* mustContain;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

class ObjBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ObjBad, NamesTheLineAndTheFault) {
    const auto& c = GetParam();
    std::string error;
    EXPECT_FALSE(eng::readObj(c.text, error)) << c.what;
    EXPECT_NE(error.find(c.mustContain), std::string::npos) << c.what << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(Table, ObjBad, ::testing::Values(
    BadCase{"index past the end", std::string(kQuadCorners) + "f 1 2 5\n", "line 5: position index 5 out of range (4"},
    BadCase{"index before the start", std::string(kQuadCorners) + "f -5 1 2\n", "line 5: position index -5 out of range"},
    BadCase{"index zero", std::string(kQuadCorners) + "f 0 1 2\n", "line 5: position bad index \"0\""},
    BadCase{"index to a later position", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", "line 3: position index 3 out of range"},
    BadCase{"uv index out of range", std::string(kQuadCorners) + "vt 0 0\nf 1/1 2/2 3/1\n", "line 6: texture coordinate index 2"},
    BadCase{"normal index out of range", std::string(kQuadCorners) + "f 1//1 2//1 3//1\n", "line 5: normal index 1"},
    BadCase{"bad number", "v 0 0 0\nv 1 zero 0\n", "line 2: bad number in a position"},
    BadCase{"number with trailing junk", "v 0 0 0\nvn 0 1x 0\n", "line 2: bad number in a normal"},
    BadCase{"not a finite number", "v 0 0 inf\n", "line 1: bad number"},
    BadCase{"too few numbers", "v 0 0\n", "line 1: a position has 3 numbers"},
    BadCase{"face of two corners", std::string(kQuadCorners) + "f 1 2\n", "line 5: a face needs at least 3 corners"},
    BadCase{"corner with four parts", std::string(kQuadCorners) + "f 1/1/1/1 2 3\n", "line 5: bad face corner"},
    BadCase{"unknown statement", "v 0 0 0\nvp 1 2\n", "line 2: unknown statement \"vp\""},
    BadCase{"no faces", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", "no triangles"},
    BadCase{"empty file", "", "no triangles"}));

TEST(ObjNormals, GivenNormalsStayAndMissingOnesFollowTheWinding) {
    std::string error;
    // Anticlockwise seen from +y: the face looks up.
    auto up = eng::readObj("v 0 0 0\nv 0 0 1\nv 1 0 0\nf 1 2 3\n", error);
    ASSERT_TRUE(up) << error;
    // The edges from the first corner are (0,0,1) and (1,0,0), and their cross product is (0,1,0).
    for (auto& v : up->vertices) EXPECT_NEAR(v.normal.y, 1, 1e-6f);
    // The given normal contradicts the winding, which would yield +y, and has length 2. A result
    // of z = -1 therefore shows both that it was kept and that it was scaled.
    auto given = eng::readObj("v 0 0 0\nv 0 0 1\nv 1 0 0\nvn 0 0 -2\nf 1//1 2//1 3//1\n", error);
    ASSERT_TRUE(given) << error;
    for (auto& v : given->vertices) EXPECT_NEAR(v.normal.z, -1, 1e-6f) << "normalised, not recomputed";
    // A roof of two faces: the shared ridge corners average both slopes, the eaves keep their own.
    auto roof = eng::readObj("v -1 0 0\nv 0 1 0\nv 1 0 0\nv -1 0 1\nv 0 1 1\nv 1 0 1\n"
                             "f 1 4 5 2\nf 2 5 6 3\n", error);
    ASSERT_TRUE(roof) << error;
    // Six, not eight: without normals in the file, both faces share the ridge corners, which is
    // what lets their slopes average.
    ASSERT_EQ(roof->vertices.size(), 6u);
    // The slopes face (-1,1,0) and (1,1,0), each divided by the root of 2. On the ridge the x
    // parts cancel and leave straight up, while an eave keeps y = sqrt(0.5). Ridge corners lie at
    // y = 1 and eaves at 0, so 0.5 tells them apart.
    for (auto& v : roof->vertices) {
        if (v.position.y > 0.5f) EXPECT_NEAR(glm::length(v.normal - eng::Vec3(0, 1, 0)), 0, 1e-5f);
        else EXPECT_NEAR(v.normal.y, std::sqrt(0.5f), 1e-5f);
    }
}

TEST(ObjNormals, NormalsTooBigToMeasureFallBackToUp) {
    // Huge coordinates overflow the face's cross products: to infinity, and to not-a-number
    // where two infinities meet (the second file, a fuzzer's find).
    for (const char* text : {"v 0 0 0\nv 3e38 0 0\nv 0 0 -3e38\nvn 3e38 3e38 0\nf 1 2 3\nf 1//1 2//1 3//1\n",
                             "v 5.6e35 800 3\nv 0 0 -1.\nv 0 0 0\nv 0. 8 0\nv 0 0 3\nvn 0 -1 0\nf 1/ 3//1 2 5\n"}) {
        std::string error;
        auto m = eng::readObj(text, error);
        ASSERT_TRUE(m) << error;
        // A not-a-number length fails here too, because its difference from 1 never compares as
        // within the tolerance.
        for (auto& v : m->vertices) EXPECT_NEAR(glm::length(v.normal), 1, 1e-5f) << v.normal.x << " " << v.normal.y;
    }
}

TEST(ObjColours, PositionColoursReachTheVertices) {
    std::string error;
    auto m = eng::readObj("v 0 0 0 0.25 0.5 0.75\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", error);
    ASSERT_TRUE(m) << error;
    // Three colour numbers get an alpha of 1, and a position without a colour becomes opaque white
    // even when its neighbour has one. Quarters are exact in binary, so plain equality works.
    EXPECT_EQ(m->vertices[0].color, eng::Vec4(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(m->vertices[1].color, eng::Vec4(1, 1, 1, 1));
}

// The shipped meshes read, and every face looks the way its normals say: a face wound against
// its normals is lit from behind (a dark patch on a car).
TEST(ShippedMeshes, ReadAndFaceTheWayTheirNormalsSay) {
    namespace fs = std::filesystem;
    // Counted so that a folder without meshes fails the test instead of passing with nothing
    // checked.
    int files = 0;
    for (auto& entry : fs::directory_iterator(fs::path(CONVOY_DEFAULT_ASSET_DIR) / "meshes")) {
        if (entry.path().extension() != ".obj") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto m = eng::readObj(text.str(), error);
        ASSERT_TRUE(m) << entry.path().filename() << ": " << error;
        int against = 0;
        for (std::size_t i = 0; i < m->indices.size(); i += 3) {
            const auto &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                       &c = m->vertices[m->indices[i + 2]];
            // Points to the side from which the corners run anticlockwise, with twice the
            // triangle's area as its length. A sliver of almost no area has no usable direction
            // and is skipped.
            eng::Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-7f) continue;  // the point of a cone
            // The corner normals are summed because smooth shading may tilt a single one far from
            // the face. A sum at right angles to the face counts as against it too.
            if (glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++against;
        }
        EXPECT_EQ(against, 0) << entry.path().filename();
    }
    EXPECT_GT(files, 0);
}

class MeshFiles : public test::EngineTest {};

TEST_F(MeshFiles, ARendererDrawsTheFileAndABadFileIsASceneError) {
    assets.write("meshes/wedge.obj", "v 0 0 0\nv 2 0 0\nv 0 1 0\nv 0 0 3\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n");
    assets.write("meshes/broken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 7\n");
    auto roots = loadText(R"({"objects": [{"name": "Wedge", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "meshes/wedge.obj"}}]}]})");
    const eng::MeshData* m = roots[0]->getComponent<eng::MeshRenderer>()->meshData();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->indices.size(), 12u);
    // Each maximum comes from a different corner: x from the second, y from the third, z from the
    // fourth.
    EXPECT_EQ(m->boundsMax, eng::Vec3(2, 1, 3));

    auto errors = errorsOf(R"({"objects": [{"name": "Broken", "components": [
        {"type": "MeshRenderer", "fields": {"mesh": "meshes/broken.obj"}}]}]})");
    ASSERT_EQ(errors.size(), 1u) << test::joined(errors);
    for (const char* part : {"Broken", "MeshRenderer", "mesh", "meshes/broken.obj", "line 4", "out of range"})
        EXPECT_NE(errors[0].find(part), std::string::npos) << part << " in " << errors[0];
}

}  // namespace
