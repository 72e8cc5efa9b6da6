// GuiRect: a scene's rectangle for the immediate-mode GUI keeps its size and its distance to
// the corner, edge or centre it is held to on a GUI screen of any shape, in both scene-file
// forms; a bad value is refused with what was expected.
#include "platform/gui/Gui.h"
#include "platform/gui/GuiRect.h"
#include "support/EngineFixture.h"

namespace {

// Reads its rectangle where a component's GUI pass would.
class GuiRectProbe : public eng::Component {
    CONVOY_COMPONENT(GuiRectProbe)
public:
    eng::GuiRect place;
    eng::Rect seen;

private:
    void onGui() override { seen = place.now(); }
};

CONVOY_REGISTER(GuiRectProbe) { c.field("place", &GuiRectProbe::place); }

struct PlaceCase {
    const char* name;
    const char* value;  // the scene's value
    eng::Vec2 screen;   // pixels
    eng::Rect expected; // GUI pixels
};

class GuiRectPlace : public test::EngineTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(GuiRectPlace, KeepsItsSizeAndItsDistanceToItsAnchor) {
    const PlaceCase& c = GetParam();
    auto roots = loadText(std::string(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiRectProbe",
        "fields": {"place": )") + c.value + "}}]}]}");
    world.setScreenSize(c.screen);
    frames(1);
    const eng::Rect seen = roots[0]->getComponent<GuiRectProbe>()->seen;
    EXPECT_NEAR(seen.x, c.expected.x, 1e-2);
    EXPECT_NEAR(seen.y, c.expected.y, 1e-2);
    EXPECT_NEAR(seen.width, c.expected.width, 1e-2);
    EXPECT_NEAR(seen.height, c.expected.height, 1e-2);
}

// The Brake button of the cars: 140 x 120, 20 in from the left, 40 up from the bottom.
constexpr const char* kBrake = R"({"rect": [20, 560, 140, 120], "anchor": "lower-left"})";

INSTANTIATE_TEST_SUITE_P(
    Shapes, GuiRectPlace,
    ::testing::Values(
        PlaceCase{"ReferenceScreen", kBrake, {1280, 720}, {20, 560, 140, 120}},
        PlaceCase{"LargeScreenSameGuiPixels", kBrake, {2560, 1440}, {20, 560, 140, 120}},
        // 1200 x 2133 GUI pixels: still 40 above the bottom, not in the middle
        PlaceCase{"PortraitStaysInItsCorner", kBrake, {720, 1280}, {20, 1973.333f, 140, 120}},
        PlaceCase{"WideStaysInItsCorner", kBrake, {2400, 1080}, {20, 560, 140, 120}},
        PlaceCase{"SmallWindow", kBrake, {720, 405}, {20, 515, 140, 120}},
        PlaceCase{"PlainRectangleHoldsToTheUpperLeft", "[100, 50, 300, 100]", {720, 1280}, {100, 50, 300, 100}},
        PlaceCase{"RightEdgeMiddle", R"({"rect": [1180, 310, 80, 100], "anchor": "middle-right"})", {2400, 1080},
                  {1500, 310, 80, 100}},
        PlaceCase{"Centre", R"({"rect": [590, 310, 100, 100], "anchor": "middle-center"})", {720, 1280},
                  {550, 1016.667f, 100, 100}},
        PlaceCase{"AnchorAsFractions", R"({"rect": [0, 0, 10, 10], "anchor": [0.25, 1]})", {720, 1280},
                  {-20, 1413.333f, 10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* value;
    const char* error;
};

class GuiRectErrors : public test::EngineTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(GuiRectErrors, NameTheFieldAndWhatWasExpected) {
    const BadCase& c = GetParam();
    auto errors = errorsOf(std::string(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiRectProbe",
        "fields": {"place": )") + c.value + "}}]}]}");
    ASSERT_EQ(errors.size(), 1u) << test::joined(errors);
    EXPECT_NE(errors[0].find("GuiRectProbe.place"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Values, GuiRectErrors,
    ::testing::Values(BadCase{"[1, 2, 3]", "expected [x, y, width, height] or {\"rect\""},
                      BadCase{R"({"anchor": "lower-left"})", "expected [x, y, width, height] or {\"rect\""},
                      BadCase{R"({"rect": [1, 2, 3, 4], "anchor": "bottom-left"})",
                              "\"anchor\": \"bottom-left\" is none of upper-left, upper-center"},
                      BadCase{R"({"rect": [1, 2, 3, 4], "anchor": [0.5, 2]})", "is outside the screen"},
                      BadCase{R"({"rect": [1, 2, 3, 4], "corner": "lower-left"})", "unknown key \"corner\""},
                      BadCase{R"({"rect": [1, 2, "3", 4]})", "\"rect\": [x, y, width, height]"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// What a scene file reads back as (the trace's values): a plain rectangle stays a list.
TEST(GuiRectSave, WritesThePlainFormForTheUpperLeftCorner) {
    eng::FieldSaveContext ctx;
    EXPECT_EQ(eng::FieldCodec<eng::GuiRect>::save(eng::GuiRect{eng::Rect{1, 2, 3, 4}, eng::Vec2(0, 0)}, ctx),
              eng::Json::parse("[1, 2, 3, 4]"));
    EXPECT_EQ(eng::FieldCodec<eng::GuiRect>::save(eng::GuiRect{eng::Rect{1, 2, 3, 4}, eng::Vec2(0, 1)}, ctx),
              eng::Json::parse(R"({"rect": [1, 2, 3, 4], "anchor": "lower-left"})"));
    EXPECT_EQ(eng::FieldCodec<eng::GuiRect>::save(eng::GuiRect{eng::Rect{1, 2, 3, 4}, eng::Vec2(0.25f, 1)}, ctx),
              eng::Json::parse(R"({"rect": [1, 2, 3, 4], "anchor": [0.25, 1]})"));
}

}  // namespace
