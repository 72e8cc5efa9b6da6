// Scene values beyond their types: ranges, fixed sets and rules declared beside the
// registrations, keys given twice, numbers too large, and the build file's scene list.
#include <string>
#include <vector>

#include "platform/core/Build.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/render/ParticleSystem.h"
#include "support/EngineFixture.h"

namespace {

// Feeds scene and build files that break one rule each to the loaders and checks that the refusal
// names the place and the reason. Scene cases go through the engine fixture and must also leave
// the world empty, while build cases are written to a temporary folder and passed to checkBuild.
// Between the two tables, further tests load unusual values that are allowed and compare the
// registry's descriptions of limits with the wording used in the errors.
struct LimitCase {
    const char* what;
    std::string scene;
    std::vector<std::string> mustContain;  // in one error line
};

// Both arguments are pasted in unescaped, so fields must be a complete JSON object. The fixed text
// also decides the columns in the expected errors: with type Rigidbody and fields {"mass": 0}, the
// object opens at column 75 and the 0 stands at column 84, hence test.json:1:84. Changing the
// spacing here breaks that row.
std::string component(const std::string& type, const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}]}";
}

class SceneLimits : public test::EngineTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(SceneLimits, RefusedWithFileObjectComponentAndField) {
    const LimitCase& c = GetParam();
    auto errors = errorsOf(c.scene);
    ASSERT_FALSE(errors.empty()) << c.what;
    // One line has to satisfy everything: the file name at its start and each fragment somewhere
    // in it. Fragments spread over several errors do not count, though unrelated extra errors are
    // tolerated.
    bool found = false;
    for (auto& e : errors) {
        bool all = e.starts_with("test.json");
        for (auto& part : c.mustContain) all = all && e.find(part) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << c.what << "\n" << test::joined(errors);
    // A refusal is complete: even the object that holds the bad component must not appear in the
    // world.
    EXPECT_TRUE(world.roots().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SceneLimits,
    ::testing::Values(
        LimitCase{"mass of 0 on a dynamic body", component("Rigidbody", R"({"mass": 0})"),
                  {"test.json:1:84: /A: Rigidbody.mass: 0.0 must be above 0 on a body that is not kinematic"}},
        LimitCase{"negative mass", component("Rigidbody", R"({"mass": -3})"), {"/A: Rigidbody.mass", "must be above 0"}},
        LimitCase{"negative drag", component("Rigidbody", R"({"drag": -1})"), {"Rigidbody.drag: -1 is out of range (expected at least 0)"}},
        LimitCase{"negative font size", component("Text", R"({"fontSize": -28})"),
                  {"/A: Text.fontSize: -28 is out of range (expected 1 to 500)"}},
        LimitCase{"alignment outside its set", component("Text", R"({"alignment": "Middle"})"),
                  {"Text.alignment: \"Middle\" is not allowed (expected one of upper-left,", "lower-right)"}},
        LimitCase{"negative emission rate", component("ParticleSystem", R"({"emissionRate": -5})"),
                  {"ParticleSystem.emissionRate: -5 is out of range"}},
        LimitCase{"particle count beyond the limit", component("ParticleSystem", R"({"maxParticles": 2000000000})"),
                  {"ParticleSystem.maxParticles: 2000000000 is out of range (expected 0 to 100000)"}},
        LimitCase{"one coordinate of a box out of range", component("BoxCollider", R"({"size": [1, -2, 1]})"),
                  {"BoxCollider.size[1]: -2 is out of range"}},
        LimitCase{"wheel without a radius", component("WheelCollider", R"({"radius": 0})"),
                  {"WheelCollider.radius: 0 is out of range (expected above 0)"}},
        LimitCase{"camera angle", component("Camera", R"({"fieldOfView": 180})"), {"Camera.fieldOfView: 180 is out of range"}},
        LimitCase{"a key given twice", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"BoxCollider\",\n"
                                       "  \"fields\": {\"isTrigger\": true, \"isTrigger\": false}}]}]}",
                  {"test.json:2:33: key \"isTrigger\" given twice in one object"}},
        LimitCase{"a key given twice, once with an escape", "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"BoxCollider\",\n"
                                       "  \"fields\": {\"isTrigger\": true, \"is\\u0054rigger\": false}}]}]}",
                  {"test.json:2:33: key \"isTrigger\" given twice in one object"}},
        LimitCase{"a number too large", "{\"objects\": [\n {\"name\": \"A\", \"position\": [0, 1e999, 0]}]}",
                  {"test.json:2:32: number 1e999 is too large"}},
        // Finite doubles that put an object out of any world, or overflow once stored as floats.
        LimitCase{"a position far out of the world", R"({"objects": [{"name": "A", "position": [0, 1e308, 0]}]})",
                  {"test.json:1:40: /A: \"position\" must be a list of three finite numbers from -1000000 to 1000000, got [0,1e+308,0]"}},
        LimitCase{"a scale beyond a float", R"({"objects": [{"name": "A", "scale": [1e39, 1, 1]}]})",
                  {"/A: \"scale\" must be a list of three finite numbers from -1000000 to 1000000, got [1e+39,1,1]"}},
        LimitCase{"a rotation just out of range", R"({"objects": [{"name": "A", "rotation": [0, -1000001, 0]}]})",
                  {"/A: \"rotation\" must be a list"}},
        LimitCase{"a float field beyond a float", component("Rigidbody", R"({"drag": 1e39})"),
                  {"/A: Rigidbody.drag", "expected a finite number"}},
        LimitCase{"a vector field beyond a float", component("BoxCollider", R"({"center": [0, 1e39, 0]})"),
                  {"/A: BoxCollider.center"}},
        LimitCase{"unknown template inside an object", R"({"objects": [{"name": "A", "children": [{"template": "nothing", "name": "Crate"}]}]})",
                  {"test.json:1:54: /A/Crate: unknown template \"nothing\""}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class SceneValues : public test::EngineTest {};

// The mass of 0 is the value refused in the table above; here isKinematic lifts the rule, so the
// check has to look at both fields together. The position uses both ends of the permitted range,
// which shows that the bounds are inclusive.
TEST_F(SceneValues, UnusualValuesWithinTheRulesLoad) {
    // A kinematic body is moved by its owner: no mass needed. A huge rate is only a lot of particles.
    // A position at the edge of the range loads where it says.
    loadText(R"({"objects": [{"name": "A", "position": [-1e6, 0, 1e6], "components": [
        {"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 0}},
        {"type": "Text", "fields": {"fontSize": 400, "alignment": "lower-right"}}]}]})");
    ASSERT_NE(world.findPath("/A"), nullptr);
    // Exact comparison works because one million is a whole number below 2^24 and so has an exact
    // float value.
    EXPECT_EQ(world.findPath("/A")->transform().position(), eng::Vec3(-1e6f, 0, 1e6f));
}

// At a sixtieth of a second per frame, this rate asks for over 33 million particles a frame. The
// work has to be bounded by maxParticles, not by the rate, or the frames would take far too long.
TEST_F(SceneValues, AnyEmissionRateFinishesItsFrames) {
    loadText(R"({"objects": [{"name": "Smoke", "components": [
        {"type": "ParticleSystem", "fields": {"emissionRate": 2000000000, "maxParticles": 300, "startLifetime": 5}}]}]})");
    frames(3);
    auto* ps = world.findPath("/Smoke")->getComponent<eng::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    // The system fills to exactly its cap, and the five-second lifetime keeps particles from
    // expiring within these three frames.
    EXPECT_EQ(ps->particles().size(), 300u);
}

// The three fields cover a closed range, an inclusive lower bound and an exclusive one. The texts
// match the "expected" part of the refusals in the table, so rewording a limit affects both
// places.
TEST_F(SceneValues, EveryLimitReadsInTheReference) {
    const eng::ClassInfo* text = eng::Registry::instance().find("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->findField("fontSize")->describeLimits(), "1 to 500");
    EXPECT_EQ(eng::Registry::instance().find("Rigidbody")->findField("drag")->describeLimits(), "at least 0");
    // "above 0" excludes zero itself, which is why a radius of 0 is refused, while a drag of 0
    // satisfies "at least 0".
    EXPECT_EQ(eng::Registry::instance().find("WheelCollider")->findField("radius")->describeLimits(), "above 0");
}

struct BuildCase {
    const char* what;
    std::string build;
    std::string message;
};

// No engine fixture is needed, since checkBuild works from a folder on disk and takes no world.
class BuildFiles : public ::testing::TestWithParam<BuildCase> {};

TEST_P(BuildFiles, CheckRefusesThem) {
    const BuildCase& c = GetParam();
    test::TempDir dir;
    dir.write("builds/b.json", c.build);
    // This scene is valid and present in each case, so an error has to come from the build file or
    // from another scene that it lists.
    dir.write("scenes/one.json", R"({"objects": [{"name": "A"}]})");
    auto errors = eng::checkBuild(dir.path(), "b");
    // A single matching error is enough, as one bad build file may produce several.
    bool found = false;
    for (auto& e : errors) found = found || e.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.what << "\n" << test::joined(errors);
}

// Line breaks and indentation inside the raw strings are part of the JSON, so reindenting the
// table changes the expected columns. In the row that lists a position twice, 18 spaces put the
// second entry's brace at column 19 and its 0 at column 29, hence 2:29. In the missing-file row,
// 2:56 is the start of the file value. The out-of-range rows lie just outside 32 bits: -2147483649
// is one below the smallest signed value and would wrap to 2147483647, so the check must come
// before narrowing.
INSTANTIATE_TEST_SUITE_P(
    Table, BuildFiles,
    ::testing::Values(
        BuildCase{"no position 0", R"({"name": "b", "scenes": [{"index": 1, "name": "One", "file": "scenes/one.json"}]})",
                  "builds/b.json: no scene at position 0"},
        BuildCase{"a position twice", R"({"name": "b", "scenes": [{"index": 0, "name": "One", "file": "scenes/one.json"},
                  {"index": 0, "name": "Two", "file": "scenes/one.json"}]})", "builds/b.json:2:29: position 0 listed twice"},
        BuildCase{"a name twice", R"({"name": "b", "scenes": [{"index": 0, "name": "One", "file": "scenes/one.json"},
                  {"index": 1, "name": "One", "file": "scenes/one.json"}]})", "scene name \"One\" listed twice"},
        BuildCase{"a missing scene file", R"({"name": "b", "scenes": [{"index": 0, "name": "One", "file": "scenes/one.json"},
                  {"index": 1, "name": "Gone", "file": "scenes/gone.json"}]})", "builds/b.json:2:56: scene 1 \"Gone\": scenes/gone.json: no such file"},
        BuildCase{"a position beyond the index's type (2^32 would wrap to 0)",
                  R"({"name": "b", "scenes": [{"index": 4294967296, "name": "One", "file": "scenes/one.json"}]})",
                  "builds/b.json:1:36: position 4294967296 is out of range"},
        BuildCase{"a negative position beyond the index's type",
                  R"({"name": "b", "scenes": [{"index": -2147483649, "name": "One", "file": "scenes/one.json"}]})",
                  "builds/b.json:1:36: position -2147483649 is out of range"},
        BuildCase{"a key twice", "{\"name\": \"b\",\n \"name\": \"c\", \"scenes\": []}", "builds/b.json:2:2: key \"name\" given twice"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
