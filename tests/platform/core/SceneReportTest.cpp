// What a designer reads when a file is wrong: each error at its file's line and column, with
// the bad value quoted and the nearest known name for a misspelling; every error of a file in
// one report, up to a cap; warnings for what loads but is nearly always a slip; strict
// material files; a build's missing scenes all at once.
#include <string>
#include <vector>

#include "platform/core/Build.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

// One row of the report table. `scene` is a std::string because most rows are put together by
// one().
struct ReportCase {
    const char* what;
    std::string scene;
    std::string error;  // the whole first error line; ASSETS stands for the test's asset folder
};

class SceneReports : public test::EngineTest, public ::testing::WithParamInterface<ReportCase> {
protected:
    SceneReports() {
        assets.write("templates/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
        assets.write("materials/red.json", R"({"color": [1, 0, 0, 1]})");
        assets.write("materials/colour.json", "{\n  \"colour\": [1, 0, 0, 1]\n}");
        // Two unknown keys, at columns 2 and 18 of the second line. "scal" has a near name to
        // suggest; "shine" has none and gets the list of known keys.
        assets.write("materials/scal.json", "{\"color\": [1, 1, 1, 1],\n \"scal\": [4, 1], \"shine\": 2}");
        assets.write("materials/bad_colour.json", R"({"color": "red"})");
    }
};

// Compares the entire first line, unlike SceneErrors, so a change of wording, quoting or column
// fails here.
TEST_P(SceneReports, TellTheLineTheValueAndTheNearestName) {
    const ReportCase& c = GetParam();
    auto errors = errorsOf(c.scene);
    ASSERT_FALSE(errors.empty()) << c.what;
    std::string expected = c.error;
    // The asset folder is known only at run time, so the table holds a placeholder; 6 is its
    // length. One occurrence is replaced, which is as many as a row contains.
    if (auto at = expected.find("ASSETS"); at != std::string::npos) expected.replace(at, 6, assets.path().string());
    EXPECT_EQ(errors.front(), expected) << c.what << "\n" << test::joined(errors);
}

// Wraps one component in a minimal scene. The text before it is 42 characters, so the component
// starts at column 43 and its "type" value at 52, the column seen in several rows. Changing this
// prefix shifts the expected columns of the rows that use it.
std::string one(const std::string& component) { return R"({"objects": [{"name": "A", "components": [)" + component + "]}]}"; }

// An unknown key is reported at the key, a bad value at the value. In one({"type": "Text",
// "fields": {"fontSzie": 20}}) the class name covers columns 52 to 57, "fields" starts at 60, its
// brace is at 70 and the misspelt key at 71. Errors in a material carry two positions: column 93
// is the path string in the scene, then come the material file's own line and column. "Spaceship"
// is like no known class, so its line must end without a suggestion.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneReports,
    ::testing::Values(
        ReportCase{"a misspelt class", one(R"({"type": "ContactLg"})"),
                   "test.json:1:52: /A: unknown component class \"ContactLg\" (did you mean \"ContactLog\"?)"},
        ReportCase{"a class in the wrong case", one(R"({"type": "rigidbody"})"),
                   "test.json:1:52: /A: unknown component class \"rigidbody\" (did you mean \"Rigidbody\"?)"},
        ReportCase{"a class far from any", one(R"({"type": "Spaceship"})"), "test.json:1:52: /A: unknown component class \"Spaceship\""},
        ReportCase{"a misspelt field", one(R"({"type": "Text", "fields": {"fontSzie": 20}})"),
                   "test.json:1:71: /A: Text.fontSzie: unknown field (did you mean \"fontSize\"?)"},
        ReportCase{"a field of a base class", one(R"({"type": "BoxCollider", "fields": {"isTriger": true}})"),
                   "test.json:1:78: /A: BoxCollider.isTriger: unknown field (did you mean \"isTrigger\"?)"},
        ReportCase{"a misspelt object key", "{\"objects\": [\n  {\"name\": \"A\",\n   \"postion\": [0, 1, 0]}]}",
                   "test.json:3:4: /A: unknown key \"postion\" (did you mean \"position\"?)"},
        ReportCase{"a misspelt component key", one(R"({"type": "Text", "feilds": {}})"),
                   "test.json:1:60: /A: Text: unknown key \"feilds\" (field values go under \"fields\") (did you mean \"fields\"?)"},
        ReportCase{"a field written beside fields", one(R"({"type": "Text", "fontSize": 20})"),
                   "test.json:1:60: /A: Text: unknown key \"fontSize\" (field values go under \"fields\") (did you mean \"fields\"?)"},
        ReportCase{"a misspelt top key", R"({"objets": []})",
                   "test.json:1:2: /: unknown key \"objets\" (expected objects, name, comment) (did you mean \"objects\"?)"},
        ReportCase{"a value of the wrong type, quoted", one("{\"type\": \"Text\", \"fields\": {\n  \"fontSize\": \"big\"}}"),
                   "test.json:2:15: /A: Text.fontSize: expected an integer, got \"big\""},
        ReportCase{"a list where a number goes", one(R"({"type": "AudioSource", "fields": {"volume": 1, "pitch": [2]}})"),
                   "test.json:1:100: /A: AudioSource.pitch: expected a number, got [2]"},
        ReportCase{"a value out of its limits, at the value", one("{\"type\": \"Text\", \"fields\": {\"fontSize\":\n -28}}"),
                   "test.json:2:2: /A: Text.fontSize: -28 is out of range (expected 1 to 500)"},
        ReportCase{"an object value of the wrong type", R"({"objects": [{"name": "A", "layer": "top"}]})",
                   "test.json:1:37: /A: \"layer\" must be an integer from 0 to 31, got \"top\""},
        ReportCase{"a misspelt template", R"({"objects": [{"template": "crat", "name": "C"}]})",
                   "test.json:1:27: /C: unknown template \"crat\" (did you mean \"crate\"?) (templates/crat.json: no such file (" +
                       std::string("ASSETS") + "/templates/crat.json))"},
        ReportCase{"a misspelt override path", R"({"objects": [{"template": "crate", "overrides": {"Lod": {"active": false}}}]})",
                   "test.json:1:50: /Crate: override path \"Lod\" is not in template \"crate\" (did you mean \"Lid\"?)"},
        ReportCase{"a misspelt key in a material", one(R"({"type": "MeshRenderer", "fields": {"materials": ["materials/colour.json"]}})"),
                   "test.json:1:93: /A: MeshRenderer.materials[0]: material materials/colour.json:2:3: unknown key \"colour\" "
                   "(did you mean \"color\"?)"},
        ReportCase{"two unknown keys in a material, both told",
                   one(R"({"type": "MeshRenderer", "fields": {"materials": ["materials/scal.json"]}})"),
                   "test.json:1:93: /A: MeshRenderer.materials[0]: material materials/scal.json:2:2: unknown key \"scal\" "
                   "(did you mean \"scale\"?); materials/scal.json:2:18: unknown key \"shine\" (expected color, mainTexture, "
                   "offset, scale, shader, comment)"},
        ReportCase{"a material value of the wrong type", one(R"({"type": "MeshRenderer", "fields": {"materials": ["materials/bad_colour.json"]}})"),
                   "test.json:1:93: /A: MeshRenderer.materials[0]: material materials/bad_colour.json:1:11: \"color\" must be "
                   "[r, g, b] or [r, g, b, a] from 0 to 1, got \"red\""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Three objects on three lines, each with one mistake found by a different check. Comparing the
// complete list fixes the order as that of the file and rules out follow-up errors.
TEST_F(SceneReports, EveryErrorOfAFileComesInOneReport) {
    auto errors = errorsOf("{\"objects\": [\n"
                           " {\"name\": \"A\", \"layer\": 40},\n"
                           " {\"name\": \"B\", \"components\": [{\"type\": \"Nope\"}]},\n"
                           " {\"name\": \"C\", \"components\": [{\"type\": \"Text\", \"fields\": {\"fontSize\": 0}}]}]}");
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "test.json:2:25: /A: \"layer\" must be an integer from 0 to 31, got 40",
                          "test.json:3:40: /B: unknown component class \"Nope\"",
                          "test.json:4:71: /C: Text.fontSize: 0 is out of range (expected 1 to 500)",
                      }));
}

TEST_F(SceneReports, AFileWrongThroughoutIsToldUpToTheCap) {
    std::string fields;
    // The separator goes before each field except the first, since a trailing comma would be a
    // syntax error and hide the 60 unknown fields.
    for (int i = 0; i < 60; ++i) fields += (i ? ", " : "") + std::string("\"nothing") + std::to_string(i) + "\": 1";
    auto errors = errorsOf(one(R"({"type": "Text", "fields": {)" + fields + "}}"));
    // 50 errors plus the closing line that counts the rest: 60 - 50 = 10.
    ASSERT_EQ(errors.size(), 51u);
    EXPECT_EQ(errors.back(), "test.json: 10 more error(s) not shown (the first 50 are above)");
}

TEST_F(SceneReports, WarningsLoadTheSceneAndNameWhatIsOdd) {
    // Calls the builder directly because the test needs the warnings and the roots as well as the
    // errors.
    auto r = eng::buildSceneText(world,
                                 "{\"objects\": [\n"
                                 " {\"name\": \"Truck\", \"scale\": [1, -1, 1], \"components\": [\n"
                                 "   {\"type\": \"Rigidbody\"}, {\"type\": \"Rigidbody\"}],\n"
                                 "  \"children\": [{\"name\": \"Wheel\"}, {\"name\": \"Wheel\"}]},\n"
                                 " {\"name\": \"Truck\"}]}",
                                 "test.json");
    EXPECT_TRUE(r.errors.empty()) << test::joined(r.errors);
    EXPECT_EQ(r.roots.size(), 2u);
    // For a pair, the position is that of the second one: column 36 is the second "Rigidbody" and
    // 4:35 the second Wheel's brace. Twins are reported under their parent, so the two Trucks at
    // the top level appear under "/".
    EXPECT_EQ(r.warnings,
              (std::vector<std::string>{
                  "test.json:2:29: /Truck: negative \"scale\" [1,-1,1] turns the object inside out (its faces and colliders "
                  "mirror); rotate it instead",
                  "test.json:3:36: /Truck: a second Rigidbody on one object: the engine uses only the first",
                  "test.json:4:35: /Truck: two objects named \"Wheel\" side by side: a path through them is ambiguous",
                  "test.json:5:2: /: two objects named \"Truck\" side by side: a path through them is ambiguous",
              }))
        << test::joined(r.warnings);
    // The builder hands the roots back and the caller activates them, so the odd scene is taken
    // through activation too.
    for (auto* root : r.roots) world.activateTree(*root);
}

// The counterpart to the material rows above: strict checking must still accept a file whose one
// key is known.
TEST_F(SceneReports, AMaterialOfKnownKeysLoads) {
    auto errors = errorsOf(one(R"({"type": "MeshRenderer", "fields": {"materials": ["materials/red.json"]}})"));
    EXPECT_TRUE(errors.empty()) << test::joined(errors);
}

// The build lists three scenes and the folder holds one, so two errors are due. A check that
// stopped at the first would not mention scene 2.
TEST(BuildReports, EveryMissingSceneAtOnceAndANameUnlikeTheFile) {
    test::TempDir dir;
    dir.write("builds/mine.json", "{\"name\": \"my-game\", \"scenes\": [\n"
                                  "  {\"index\": 0, \"name\": \"Menu\", \"file\": \"scenes/menu.json\"},\n"
                                  "  {\"index\": 1, \"name\": \"One\", \"file\": \"scenes/one.json\"},\n"
                                  "  {\"index\": 2, \"name\": \"Two\", \"file\": \"scenes/two.json\"}]}");
    dir.write("scenes/menu.json", R"({"objects": [{"name": "Menu"}]})");
    std::vector<std::string> warnings;
    // The second argument is the build's file name without its folder and extension. Warnings go
    // into the vector, apart from the errors.
    auto errors = eng::checkBuild(dir.path(), "mine", &warnings);
    std::string root = dir.path().string();
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "builds/mine.json:3:39: scene 1 \"One\": scenes/one.json: no such file (" + root + "/scenes/one.json)",
                          "builds/mine.json:4:39: scene 2 \"Two\": scenes/two.json: no such file (" + root + "/scenes/two.json)",
                      }));
    // A "name" that differs from the file is a warning and not an error, and column 10 is its
    // value. The message tells the reader which of the two names starts the build.
    EXPECT_EQ(warnings, (std::vector<std::string>{"builds/mine.json:1:10: the build is named \"my-game\" but its file is "
                                                  "builds/mine.json: it is started as \"mine\""}));
}

TEST(BuildReports, AMisspeltKeyOfABuildIsAnError) {
    test::TempDir dir;
    // The right key "file" stands next to the misspelt one, and the scene it names exists. The
    // slip is therefore the one thing wrong and has to be an error by itself.
    dir.write("builds/b.json", R"({"name": "b", "scenes": [{"index": 0, "name": "A", "flie": "scenes/a.json", "file": "scenes/a.json"}]})");
    dir.write("scenes/a.json", R"({"objects": []})");
    auto errors = eng::checkBuild(dir.path(), "b");
    EXPECT_EQ(errors, (std::vector<std::string>{"builds/b.json:1:52: unknown key \"flie\" (expected index, name, file, level, comment) "
                                                "(did you mean \"file\"?)"}));
}

// The accepted words differ by a dropped letter (postion, roation), two swapped letters (sclae),
// letter case (contactlog) or an extra letter (colour). The last two are too far from the list, so
// nothing is suggested.
TEST(NearestName, TakesSlipsNotStrangers) {
    const std::vector<std::string> known{"position", "rotation", "scale", "ContactLog", "color"};
    EXPECT_EQ(eng::nearestName("postion", known), "position");
    EXPECT_EQ(eng::nearestName("roation", known), "rotation");
    EXPECT_EQ(eng::nearestName("sclae", known), "scale");
    EXPECT_EQ(eng::nearestName("contactlog", known), "ContactLog");
    EXPECT_EQ(eng::nearestName("colour", known), "color");
    EXPECT_EQ(eng::nearestName("x", known), "");
    EXPECT_EQ(eng::nearestName("velocity", known), "");
}

}  // namespace

namespace {

// The reference tells a designer what each class does and what each field means: a class
// registered without its sentences shows up here by name. Asked of convoy-sim, whose registry
// holds the game's classes and none of the tests' own.
TEST(Reference, EveryClassSaysWhatItDoesAndEveryFieldWhatItMeans) {
    test::TempDir run;
    test::SimRun r = test::runSim(run.path(), {"--schema"});
    // Stops here if the program failed, showing what it wrote to its error stream, as its output
    // could not then be trusted to parse.
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json schema = nlohmann::json::parse(r.out);
    std::vector<std::string> missing;
    std::size_t classes = 0;
    for (auto& [def, body] : schema["$defs"].items()) {
        // Other definitions share the "$defs" table; those for component classes carry this
        // prefix. The 7 below is its length, so "fields.Text" yields "Text".
        if (!def.starts_with("fields.")) continue;
        ++classes;
        std::string cls = def.substr(7);
        if (!body.contains("description")) missing.push_back(cls);
        // A class without "properties" passes: the lookup adds a null, and the loop over a null
        // runs zero times.
        for (auto& [field, f] : body["properties"].items())
            if (!f.contains("description")) missing.push_back(cls + "." + field);
    }
    // Keeps the test from passing on nothing: if the prefix or the table's name changed, no class
    // would be visited and `missing` would stay empty.
    EXPECT_GT(classes, 100u);
    EXPECT_TRUE(missing.empty()) << test::joined(missing);
}

}  // namespace
