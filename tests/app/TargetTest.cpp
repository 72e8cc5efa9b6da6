// The targets of --watch and --value: parsing against the registry, and what they read in a
// live scene (values of every field kind, widget references, list elements).
#include "app/shared/Target.h"

#include <gtest/gtest.h>

#include "platform/core/Registry.h"
#include "support/EngineFixture.h"
#include "support/TestComponents.h"

namespace {

using app::Target;
using app::TargetError;
using eng::Json;

struct ParseCase {
    const char* text;
    Target::Use use;
    std::string error;  // empty: parses
};

// A plain Test without an engine fixture is enough, because parsing needs the component registry
// but no loaded scene.
class TargetParse : public ::testing::TestWithParam<ParseCase> {};

// A row with an empty error must parse. In the other rows the message has to begin with the option
// and the text as typed, and contain the row's error somewhere after that.
TEST_P(TargetParse, AcceptsTheFormsAndNamesTheProblem) {
    const ParseCase& c = GetParam();
    if (c.error.empty()) {
        EXPECT_NO_THROW(Target::parse(c.text, c.use)) << c.text;
        return;
    }
    try {
        Target::parse(c.text, c.use);
        // Reached only if parse did not throw. ADD_FAILURE records the failure, so a bad target
        // that is accepted cannot pass unnoticed.
        ADD_FAILURE() << c.text << " parsed";
    } catch (const TargetError& e) {
        std::string option = c.use == Target::Use::Watch ? "--watch " : "--value ";
        // rfind with position 0 can match only at the start, so this is a prefix test. For the row
        // "Holder" with W the message must begin with "--watch Holder: ".
        EXPECT_EQ(std::string(e.what()).rfind(option + c.text + ": ", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
    }
}

// Short names keep the table rows readable; the TargetRead helpers below use them too.
constexpr auto W = Target::Use::Watch;
constexpr auto V = Target::Use::Value;

// The accepted forms come first, then malformed text, then well-formed targets that the registry
// refuses. The use matters: Holder.count parses as a value but is refused as a watch, since an int
// names no object. The index of 23 digits does not fit in 64 bits and must be refused like other
// bad syntax. Test names come from the row's position, so a row inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, TargetParse,
    ::testing::Values(
        ParseCase{"/Canvas/Panel", W, ""}, ParseCase{"tag:Player", W, ""}, ParseCase{"Holder.target", W, ""},
        ParseCase{"/A/B:Holder.targets[3]", W, ""}, ParseCase{"Gauges.bars[1]", W, ""},
        ParseCase{"Holder.staticCount", V, ""}, ParseCase{"Holder.count", V, ""}, ParseCase{"/A:Holder.numbers[12]", V, ""},
        ParseCase{"Gauges.captions[0]", V, ""}, ParseCase{"Holder.onClick", V, ""},
        ParseCase{"Holder", W, "expected an object"}, ParseCase{"Holder.", V, "expected a field"},
        ParseCase{".count", V, "expected a field"}, ParseCase{"/A:", V, "expected a field"},
        ParseCase{"Holder.count.x", V, "expected a field"}, ParseCase{"Holder.numbers[", V, "expected a field"},
        ParseCase{"Holder.numbers[]", V, "expected a field"}, ParseCase{"Holder.numbers[x]", V, "expected a field"},
        ParseCase{"Holder.numbers[-1]", V, "expected a field"}, ParseCase{"Holder.numbers[1][2]", V, "expected a field"},
        ParseCase{"Holder.numbers]1[", V, "expected a field"}, ParseCase{"Holder.numbers[1]x", V, "expected a field"},
        ParseCase{"Holder.numbers[99999999999999999999999]", V, "expected a field"},
        ParseCase{"tag:Player", V, "expected a field"}, ParseCase{"/Canvas", V, "expected a field"},
        ParseCase{"Nobody.count", V, "unknown component class \"Nobody\""},
        ParseCase{"Holder.nothing", W, "Holder has no field \"nothing\""},
        ParseCase{"Holder.count[0]", V, "Holder.count (int) is not a list"},
        ParseCase{"Holder.staticCount[0]", V, "Holder.staticCount (int) is not a list"},
        ParseCase{"/A:Holder.staticCount", V, "is a class-level value; name it without an object"},
        ParseCase{"Holder.staticCount", W, "is a class-level value, not a field that references a scene object"},
        ParseCase{"Holder.count", W, "Holder.count (int) is not a reference to a scene object"},
        ParseCase{"Holder.numbers[0]", W, "Holder.numbers[0] (int) is not a reference"},
        ParseCase{"AdManager.adSequences", V, "has no form to report as a value"},
        ParseCase{"AdManager.adSequences[0]", V, "has no form to report as a value"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Several tests depend on details of this scene: the null entries in bars and targets, the three
// numbers, and the Slider on /Hud/Bar standing before the one on /Hud/Fuel. Changing any of these
// changes expected values below.
constexpr const char* kScene = R"({"objects": [
  {"name": "Hud", "components": [{"type": "Panel"}], "children": [
    {"name": "Caption", "components": [{"type": "Text", "fields": {"text": "Level 3"}}]},
    {"name": "Second", "components": [{"type": "Text", "fields": {"text": "Go"}}]},
    {"name": "Bar", "components": [{"type": "Slider", "fields": {"maxValue": 10, "value": 2.5}}]},
    {"name": "Fuel", "components": [{"type": "Slider", "fields": {"value": 0.1}}]},
    {"name": "Scroll", "components": [{"type": "Scrollbar", "fields": {"value": 0.25}}]}]},
  {"name": "Gauges", "components": [{"type": "Gauges", "fields": {"caption": "/Hud/Caption", "bar": "/Hud/Bar",
    "scroll": "/Hud/Scroll", "captions": ["/Hud/Second", "/Hud/Caption"], "bars": ["/Hud/Fuel", null]}}]},
  {"name": "Box", "components": [{"type": "Recorder"}]},
  {"name": "Things", "components": [{"type": "Holder", "fields": {"flag": true, "count": 3, "speed": 0.1,
    "label": "crate", "offset": [1, 2.5, -3], "tint": "#ff0000", "area": [0, 0, 64, 32], "mode": "Fast",
    "numbers": [4, 5, 6], "target": "/Box", "targets": ["/Box", null, "/Hud/Bar"], "place": "/Hud",
    "recorder": "/Box", "onClick": {"object": "/Box", "component": "Recorder", "op": "ping"}}}]}
]})";

class TargetRead : public test::EngineTest {
protected:
    // Parses afresh and reads the current world on each call. The result has two kinds of absence:
    // nullopt when the target does not resolve, and a Json null when it does but the reference is
    // empty.
    std::optional<Json> value(const std::string& text) { return Target::parse(text, V).value(world); }
    // Returns a plain pointer, so an empty reference and an index past the end both come back as
    // nullptr; value() can tell them apart.
    eng::GameObject* object(const std::string& text) { return Target::parse(text, W).object(world); }
};

// The form read back can differ from the one written. The tint "#ff0000" comes back as [1, 0, 0,
// 1], and onClick gains an empty args array that the scene leaves out.
TEST_F(TargetRead, FieldsReadInTheirSceneFileForm) {
    loadText(kScene);
    // The scene text has no entry for this class-level value, so the test sets it directly.
    test::Holder::staticCount = 9;
    // prefab and picture are not set in the scene and must read as null, not as unresolved.
    // Slider.value names no object though the scene has two sliders; the expected 2.5 is that of
    // /Hud/Bar, the first, and not the 0.1 of /Hud/Fuel.
    struct Case {
        const char* target;
        Json want;
    } cases[] = {
        {"Holder.flag", true},
        {"Holder.count", 3},
        {"Holder.speed", 0.1},  // the float as written, not 0.100000001...
        {"/Things:Holder.label", "crate"},
        {"Holder.offset", Json::array({1, 2.5, -3})},
        {"Holder.tint", Json::array({1, 0, 0, 1})},
        {"Holder.area", Json::array({0, 0, 64, 32})},
        {"Holder.mode", "Fast"},
        {"Holder.numbers", Json::array({4, 5, 6})},
        {"Holder.numbers[1]", 5},
        {"Holder.target", "/Box"},
        {"Holder.targets", Json::array({"/Box", nullptr, "/Hud/Bar"})},
        {"Holder.targets[1]", nullptr},
        {"Holder.place", "/Hud"},
        {"Holder.recorder", "/Box"},
        {"Holder.prefab", nullptr},
        {"Holder.picture", nullptr},
        {"Holder.onClick", Json{{"object", "/Box"}, {"component", "Recorder"}, {"op", "ping"}, {"args", Json::array()}}},
        {"Holder.staticCount", 9},
        // References to widgets read as the widget's own value.
        {"Gauges.caption", "Level 3"},
        {"Gauges.bar", 2.5},
        {"Gauges.scroll", 0.25},
        {"Gauges.captions", Json::array({"Go", "Level 3"})},
        {"Gauges.captions[1]", "Level 3"},
        {"Gauges.bars", Json::array({0.1, nullptr})},
        {"Slider.value", 2.5},
    };
    for (auto& c : cases) {
        auto v = value(c.target);
        // Guards the dereference below. A target that reads as null passes here, because the
        // optional still holds a Json.
        ASSERT_TRUE(v) << c.target;
        EXPECT_EQ(*v, c.want) << c.target << ": " << v->dump();
    }
}

// Changes the widgets and not the Gauges fields that refer to them, so the new readings show that
// the value is fetched through the reference at the time of the read.
TEST_F(TargetRead, WidgetValuesFollowTheWidgets) {
    loadText(kScene);
    world.findPath("/Hud/Caption")->getComponent<eng::Text>()->text = "Level 4";
    // The scene gives this slider a maxValue of 10, so 40 is cut to 10, which is what the read
    // below expects.
    world.findPath("/Hud/Bar")->getComponent<eng::Slider>()->setValue(40);  // kept within the range
    world.findPath("/Hud/Scroll")->getComponent<eng::Scrollbar>()->setValue(0.5f);
    EXPECT_EQ(value("Gauges.caption"), Json("Level 4"));
    EXPECT_EQ(value("Gauges.bar"), Json(10));
    EXPECT_EQ(value("Gauges.scroll"), Json(0.5));
    world.destroy(*world.findPath("/Hud/Second"));
    // One frame passes between destroy and the read, so the test says nothing about what the
    // reference reads before that frame.
    frames(1);
    EXPECT_EQ(value("Gauges.captions[0]"), Json(nullptr)) << "a reference whose target is gone reads as null";
}

// A target can parse and still find nothing. Parsing checks the class and field; whether the
// object, component or element exists is decided at the read.
TEST_F(TargetRead, NothingResolvesWithoutTheComponentOrPastTheEnd) {
    EXPECT_EQ(value("Holder.count"), std::nullopt);
    EXPECT_NE(value("Holder.staticCount"), std::nullopt) << "class-level values need no scene";
    loadText(kScene);
    // The scene fills indices 0 to 2, so [3] is one past the end. It is a valid target all the
    // same, and after the push_back below the same text reads 7.
    EXPECT_EQ(value("Holder.numbers[3]"), std::nullopt);
    EXPECT_EQ(value("/Box:Holder.count"), std::nullopt) << "the object has no Holder";
    EXPECT_EQ(value("/Nowhere:Holder.count"), std::nullopt);
    EXPECT_EQ(object("Holder.targets[3]"), nullptr);
    world.findPath("/Things")->getComponent<test::Holder>()->numbers.push_back(7);
    EXPECT_EQ(value("Holder.numbers[3]"), Json(7)) << "the element exists once the list grows";
}

// Covers the ways a watch reaches an object: by path, through an object field, and through a list
// element that holds an object or a component.
TEST_F(TargetRead, WatchesReadTheObjectAFieldOrElementNames) {
    loadText(kScene);
    EXPECT_EQ(object("/Hud/Bar"), world.findPath("/Hud/Bar"));
    EXPECT_EQ(object("Holder.target"), world.findPath("/Box"));
    EXPECT_EQ(object("Holder.targets[2]"), world.findPath("/Hud/Bar"));
    EXPECT_EQ(object("Holder.targets[1]"), nullptr);
    EXPECT_EQ(object("Gauges.bars[0]"), world.findPath("/Hud/Fuel")) << "a component reference names its object";
    EXPECT_EQ(object("/Gauges:Gauges.captions[1]"), world.findPath("/Hud/Caption"));
}

}  // namespace
