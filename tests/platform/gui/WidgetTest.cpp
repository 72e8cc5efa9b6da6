// Widgets: placement, hit-testing (what covers a button takes its press) and kept ranges.
#include <cmath>
#include <limits>

#include "platform/gui/Button.h"
#include "platform/gui/GridLayout.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Scrollbar.h"
#include "platform/gui/ScrollRect.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"
#include "support/EngineFixture.h"
#include "support/TestComponents.h"

namespace {

// A level button at the screen's centre (200 x 100) and a lock picture that may cover it.
const char* kLevelScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Holder"}]},
  {"name": "Canvas", "components": [{"type": "Panel", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
      "size": [0, 0], "takesPresses": false}}],
   "children": [
     {"name": "Level3", "components": [{"type": "Button", "fields": {"size": [200, 100],
         "onClick": {"object": "/Counter", "component": "Holder", "op": "ping"}}}],
      "children": [{"name": "Caption", "components": [{"type": "Text", "fields": {"anchorMin": [0, 0],
         "anchorMax": [1, 1], "size": [0, 0], "text": "3"}}]}]},
     {"name": "Lock", "components": [{"type": "Image", "fields": {"size": [80, 80]}}]}]}]})";

// One press and one release on kLevelScene. `clicks` is the ping count that the button's onClick
// leaves on the Holder of /Counter, so a case tells a blocked press from a delivered one without
// asking the button itself.
struct PressCase {
    const char* what;
    bool lockActive;
    bool lockTakesPresses;
    float timeScale;
    eng::Vec2 pressAt, releaseAt;
    int clicks;
};

class WidgetPress : public test::EngineTest, public ::testing::WithParamInterface<PressCase> {};

// Loads the scene afresh for its case, sets up the lock, then plays the press and the release as
// two separate steps. The button is bound to /Counter, so one completed click is exactly one ping
// there.
TEST_P(WidgetPress, TheTopmostWidgetUnderThePointerTakesThePress) {
    const PressCase& c = GetParam();
    loadText(kLevelScene);
    eng::GameObject* lock = world.findPath("/Canvas/Lock");
    lock->setActive(c.lockActive);
    // The lock is an Image, reached here through the base type eng::Widget. An active widget that
    // takes no presses is still in the scene, but the hit-test has to pass through it to the
    // button beneath.
    lock->getComponent<eng::Widget>()->takesPresses = c.lockTakesPresses;
    world.setTimeScale(c.timeScale);
    frames(1);
    // The press is held over two frames before the release is set, so the GUI sees the button held
    // first and let go later. WidgetTap below covers the other order, where both fall before one
    // frame.
    world.input().setPointer(c.pressAt, true);
    frames(2);
    world.input().setPointer(c.releaseAt, false);
    frames(2);
    EXPECT_EQ(world.findPath("/Counter")->getComponent<test::Holder>()->pings, c.clicks) << c.what;
}

// On the 1280 x 720 screen the button spans 540 to 740 across and 310 to 410 down, and the lock
// 600 to 680 and 320 to 400. So kCentre lies on both, kButtonEdge (560, 330) on the button but
// left of the lock, and kOutside on neither.
const eng::Vec2 kCentre{640, 360}, kButtonEdge{560, 330}, kOutside{100, 100};

// The second and third cases differ just in the point pressed, which shows that the lock blocks
// its own rectangle and not the whole button. The last two show that a click needs both ends on
// the button: a press or a release there alone counts nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, WidgetPress,
    ::testing::Values(PressCase{"uncovered button fires", false, true, 1, kCentre, kCentre, 1},
                      PressCase{"active lock over the button takes the press", true, true, 1, kCentre, kCentre, 0},
                      PressCase{"the button's uncovered edge still fires", true, true, 1, kButtonEdge, kButtonEdge, 1},
                      PressCase{"inactive lock does not block", false, true, 1, kCentre, kCentre, 1},
                      PressCase{"a picture that takes no presses does not block", true, false, 1, kCentre, kCentre, 1},
                      PressCase{"presses work at time scale 0", false, true, 0, kCentre, kCentre, 1},
                      PressCase{"released outside the button does not fire", false, true, 1, kCentre, kOutside, 0},
                      PressCase{"a press that began outside does not fire", false, true, 1, kOutside, kCentre, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Presses and releases between two frames, on the same scene: a tap (pressed and released
// before one frame) is one click, in that frame, where it began and ended on the button.
using PointerSteps = std::vector<std::pair<eng::Vec2, bool>>;  // setPointer calls before one frame
// An entry of `frames` holds the pointer changes made before one frame, and an empty entry is a
// frame in which the pointer is left alone. `clicks` is the running total, not the clicks of that
// frame, and needs as many entries as `frames` because the two vectors are compared whole.
struct TapCase {
    const char* what;
    std::vector<PointerSteps> frames;
    std::vector<int> clicks;  // after each frame
};
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// of a failing case. The comparison in the test adds no text of its own, so this is what names the
// case.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }

class WidgetTap : public test::EngineTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(WidgetTap, APressAndItsReleaseBeforeOneFrameIsOneClickInThatFrame) {
    const TapCase& c = GetParam();
    loadText(kLevelScene);
    // The lock sits over the button's centre and would take the taps at kCentre, so it has to go
    // before the first step.
    world.findPath("/Canvas/Lock")->setActive(false);
    frames(1);
    std::vector<int> clicks;
    for (const PointerSteps& steps : c.frames) {
        // Several calls may come before a single frame, so the last pointer state is not enough to
        // go by. In "tapped and moved away before the frame" the pointer ends outside and
        // released, yet the click on the button must still be counted.
        for (auto [p, held] : steps) world.input().setPointer(p, held);
        frames(1);
        clicks.push_back(world.findPath("/Counter")->getComponent<test::Holder>()->pings);
    }
    EXPECT_EQ(clicks, c.clicks);
}

// The first case adds an empty frame to show that a tap is not counted again later: the total
// stays {1, 1}. In "released on the button and pressed again" the first frame has just a press
// (0), the second ends it and starts another (1), and the third ends that one (2).
INSTANTIATE_TEST_SUITE_P(
    Table, WidgetTap,
    ::testing::Values(
        TapCase{"tap on the button", {{{kCentre, true}, {kCentre, false}}, {}}, {1, 1}},
        TapCase{"tap outside", {{{kOutside, true}, {kOutside, false}}, {}}, {0, 0}},
        TapCase{"pressed outside, released on the button", {{{kOutside, true}, {kCentre, false}}, {}}, {0, 0}},
        TapCase{"pressed on the button, released outside", {{{kCentre, true}, {kOutside, false}}, {}}, {0, 0}},
        TapCase{"tapped and moved away before the frame", {{{kCentre, true}, {kCentre, false}, {kOutside, false}}},
                {1}},
        TapCase{"a tap outside, then one on the button", {{{kOutside, true}, {kOutside, false}, {kCentre, true},
                                                            {kCentre, false}}},
                {1}},
        TapCase{"released on the button and pressed again", {{{kCentre, true}}, {{kCentre, false}, {kCentre, true}},
                                                              {{kCentre, false}}},
                {0, 1, 2}},
        TapCase{"tap by tap", {{{kCentre, true}, {kCentre, false}}, {{kCentre, true}, {kCentre, false}}}, {1, 2}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class Widgets : public test::EngineTest {};

// Widget sizes and offsets are pixels of a 1280x720 screen, scaled on any other by
// min(width / 1280, height / 720): the layout keeps its proportions and still fits.
struct ScreenCase {
    // Both rectangles are expected in pixels of this screen, as x, y, width, height with y growing
    // downward, and not in the 1280x720 units that the scene is written in.
    eng::Vec2 screen;
    eng::Rect bar, icon;
};

class WidgetPlacement : public test::EngineTest, public ::testing::WithParamInterface<ScreenCase> {};

// The rectangles are read straight after the screen size is set, with no frame in between, so
// screenRect must already follow the new size.
TEST_P(WidgetPlacement, FollowsAnchorsPivotParentAndTheScreensScale) {
    const ScreenCase& c = GetParam();
    // At 1280x720 the bar stretches between its side anchors, so its width is 1280 - 20 = 1260
    // from x = 10. Its pivot is its bottom edge, 10 above the screen's, which gives y = 720 - 10 -
    // 50 = 660. The icon hangs by its right middle on the bar's: x = 1270 - 30 = 1240, y = 685 -
    // 15 = 670.
    loadText(R"({"objects": [{"name": "Bar", "components": [{"type": "Panel", "fields": {"anchorMin": [0, 1],
        "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-20, 50], "position": [0, -10]}}],
        "children": [{"name": "Icon", "components": [{"type": "Image", "fields": {"anchorMin": [1, 0.5],
        "anchorMax": [1, 0.5], "pivot": [1, 0.5], "size": [30, 30]}}]}]}]})");
    world.setScreenSize(c.screen);
    EXPECT_EQ(world.findPath("/Bar")->getComponent<eng::Widget>()->screenRect(), c.bar);
    EXPECT_EQ(world.findPath("/Bar/Icon")->getComponent<eng::Widget>()->screenRect(), c.icon);
}

// At 1920x1080 the numbers of the first case are simply multiplied by 1.5. At 800x600 they are
// not, as the anchors follow the real height: the bar's bottom is 600 - 6.25 = 593.75, and less
// its height of 31.25 that gives 562.5.
INSTANTIATE_TEST_SUITE_P(Screens, WidgetPlacement,
                         ::testing::Values(ScreenCase{{1280, 720}, {10, 660, 1260, 50}, {1240, 670, 30, 30}},
                                           ScreenCase{{1920, 1080}, {15, 990, 1890, 75}, {1860, 1005, 45, 45}},
                                           // narrower than 16:9: the width sets the scale (0.625)
                                           ScreenCase{{800, 600}, {6.25f, 562.5f, 787.5f, 31.25f},
                                                      {775, 568.75f, 18.75f, 18.75f}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(Widgets, TextAndScrolledContentScaleWithTheScreen) {
    loadText(R"({"objects": [{"name": "View", "components": [{"type": "ScrollRect", "fields": {"anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 100], "content": "/View/Strip", "horizontalPosition": 1}}],
        "children": [{"name": "Strip", "components": [{"type": "Panel", "fields": {"size": [1000, 100]}}]}]},
      {"name": "Label", "components": [{"type": "Text", "fields": {"size": [200, 40], "fontSize": 20, "text": "Go"}}]}]})");
    // This makes the scale 1.5. The frame after it lets the scroll view place its strip before the
    // position is read.
    world.setScreenSize(eng::Vec2(1920, 1080));
    frames(1);
    // The strip (1500 px) slides left by its overflow past the view (600 px).
    EXPECT_FLOAT_EQ(world.findPath("/View/Strip")->getComponent<eng::Widget>()->screenRect().x, -900);
    // The label is drawn by hand into a list of its own, so the last command in it belongs to the
    // label. The check for an empty list has to be an ASSERT, since back() on an empty vector is
    // undefined. The font size expected is 20 * 1.5 = 30.
    eng::DrawList list;
    auto* label = world.findPath("/Label")->getComponent<eng::Text>();
    label->draw(list, label->screenRect());
    ASSERT_FALSE(list.commands.empty());
    EXPECT_FLOAT_EQ(list.commands.back().fontSize, 30);
}

// A grid of 200 x 200 cells, 20 apart, up to four to a row, cell scale 0.75 ... 3: the column
// count whose cells can be largest wins (the most columns on a tie), the cells keep their
// shape, each row is centred, the grid too (or from the top when it runs over), a hidden child
// takes no cell.
struct GridCase {
    // The name becomes part of the test's name, so it may hold letters and digits but no spaces.
    // `cells` counts the visible children, and `expected` lists columns, rows and cell scale in
    // that order.
    const char* name;
    int cells;
    eng::Vec2 screen;
    eng::GridLayout::Arrangement expected;
};

class GridPlacement : public test::EngineTest, public ::testing::WithParamInterface<GridCase> {};

// Checks the arrangement that the grid reports, then works out each visible cell's rectangle again
// from those numbers and compares it with where the child really is. A grid that reports well but
// places wrongly fails on the second part.
TEST_P(GridPlacement, TakesTheColumnsThatGiveTheLargestCells) {
    const GridCase& c = GetParam();
    std::string children;
    // Makes cells + 1 children. C0 is inactive and comes first, so if it took a cell, the visible
    // ones C1 to Cn would all be one place off. That is also why the loop over the rectangles
    // starts at 1.
    for (int i = 0; i <= c.cells; ++i)  // one more, hidden, first
        children += std::string(i ? "," : "") + R"({"name": "C)" + std::to_string(i) + R"(", )" +
                    (i == 0 ? R"("active": false, )" : "") + R"("components": [{"type": "Panel"}]})";
    loadText(R"({"objects": [{"name": "Grid", "components": [{"type": "GridLayout", "fields": {"anchorMin": [0, 0],
        "anchorMax": [1, 1], "size": [0, 0], "cellSize": [200, 200], "spacing": [20, 20], "maxColumns": 4,
        "minCellScale": 0.75, "maxCellScale": 3}}], "children": [)" + children + "]}]}");
    world.setScreenSize(c.screen);
    frames(1);
    const auto& a = world.findPath("/Grid")->getComponent<eng::GridLayout>()->arrangement();
    EXPECT_EQ(a.columns, c.expected.columns);
    EXPECT_EQ(a.rows, c.expected.rows);
    // The expected scales are written to three decimals (1.714 for 720 / 420), so the comparison
    // needs this tolerance.
    EXPECT_NEAR(a.cellScale, c.expected.cellScale, 1e-3);
    // Where the cells are, in GUI pixels of this screen.
    const float ui = world.uiScale(), k = a.cellScale, cell = 200 * k, gap = 20 * k;
    // Dividing by the UI scale turns screen pixels into the units of cellSize and spacing. The
    // rectangles below are multiplied by it again, because screenRect answers in screen pixels.
    const eng::Vec2 area = c.screen / ui;
    // Rows that are too high start at the top instead of at a negative offset. In the smallest
    // case two rows need 2 * 150 + 15 = 315 of 167 units, so centring alone would give -74 and cut
    // the first row off.
    const float top = std::max(0.0f, (area.y - (a.rows * cell + (a.rows - 1) * gap)) / 2);
    for (int i = 1; i <= c.cells; ++i) {
        eng::Rect r = world.findPath("/Grid/C" + std::to_string(i))->getComponent<eng::Widget>()->screenRect();
        int row = (i - 1) / a.columns, col = (i - 1) % a.columns;
        // The last row may be shorter and is centred by its own length. Seven cells in four
        // columns leave min(4, 7 - 4) = 3 in the second row; at scale 1.714 they take about 1097
        // of 2000 units, so that row starts near 451.
        int inRow = std::min(a.columns, c.cells - row * a.columns);
        float left = (area.x - (inRow * cell + (inRow - 1) * gap)) / 2;
        EXPECT_NEAR(r.width, cell * ui, 1e-2) << "cell " << i;
        EXPECT_NEAR(r.height, cell * ui, 1e-2) << "cell " << i;
        EXPECT_NEAR(r.x, (left + col * (cell + gap)) * ui, 1e-2) << "cell " << i;
        EXPECT_NEAR(r.y, (top + row * (cell + gap)) * ui, 1e-2) << "cell " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, GridPlacement,
    ::testing::Values(
        // four across are 2.33 wide and 1.71 high; three across would be 1.13 high
        GridCase{"WideScreenFillsRows", 7, {2000, 720}, {4, 2, 1.714f}},
        // four across: 1.49; three: 2; two: 2.33 (four rows of 2.33 fit 2000 pixels)
        GridCase{"TallScreenTakesFewerLargerColumns", 7, {1280, 2000}, {2, 4, 2.326f}},
        GridCase{"FewCellsStayInARow", 3, {1280, 720}, {3, 1, 2}},
        // 833 x 167 GUI pixels hold no two rows at the least scale: it runs over the bottom
        GridCase{"TooSmallKeepsTheLeastScale", 8, {500, 100}, {4, 2, 0.75f}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 16:9 picture (480 x 270) in rectangles of other shapes: stretched over the whole of it,
// covering it at its own shape (the overhang cut off evenly, from the sides of a portrait
// screen), or contained in it.
struct FitCase {
    // `drawn` is the rectangle the picture fills, and `uv` the part of the picture shown in it, as
    // left, top, right and bottom fractions. Cover leaves the rectangle whole and narrows the uv,
    // while contain does the reverse.
    const char* name;
    const char* fit;
    eng::Rect rect;
    eng::Rect drawn;
    eng::Vec4 uv;
};

class PictureFit : public ::testing::TestWithParam<FitCase> {};

// Needs no world and no image data: the texture has just its width and height set, since the
// placement depends on the shape alone.
TEST_P(PictureFit, PlacesThePictureByItsFit) {
    const FitCase& c = GetParam();
    eng::Texture picture;
    picture.width = 480, picture.height = 270;
    eng::PicturePlacement p = eng::placePicture(c.rect, &picture, c.fit);
    EXPECT_EQ(p.rect, c.drawn);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p.uv[i], c.uv[i], 1e-4) << "uv " << i;
}

// The contained pictures keep 16:9 and share the free space equally. A width of 720 gives a height
// of 405 and a top of (1280 - 405) / 2 = 437.5; a height of 1080 gives a width of 1920 and a left
// of (2400 - 1920) / 2 = 240.
INSTANTIATE_TEST_SUITE_P(
    Fits, PictureFit,
    ::testing::Values(
        FitCase{"StretchIgnoresTheShape", "stretch", {0, 0, 720, 1280}, {0, 0, 720, 1280}, {0, 0, 1, 1}},
        // 720 x 1280 shows 720 / 1280 / (16 / 9) = 0.316 of the width, its middle
        FitCase{"CoverOnAPortraitScreenCutsTheSides", "cover", {0, 0, 720, 1280}, {0, 0, 720, 1280},
                {0.341797f, 0, 0.658203f, 1}},
        // 2400 x 1080 (20:9) shows 0.8 of the height
        FitCase{"CoverOnAWideScreenCutsTopAndBottom", "cover", {0, 0, 2400, 1080}, {0, 0, 2400, 1080},
                {0, 0.1f, 1, 0.9f}},
        FitCase{"CoverOfItsOwnShapeShowsItAll", "cover", {10, 20, 1600, 900}, {10, 20, 1600, 900}, {0, 0, 1, 1}},
        FitCase{"ContainOnAPortraitScreenCentresIt", "contain", {0, 0, 720, 1280}, {0, 437.5f, 720, 405},
                {0, 0, 1, 1}},
        FitCase{"ContainOnAWideScreenCentresIt", "contain", {0, 0, 2400, 1080}, {240, 0, 1920, 1080}, {0, 0, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// Text is drawn at its size times the screen's scale, but never under 12 screen pixels: a
// scene's small print on a small screen, and a label drawn under a shrinking matrix, too.
struct TextFloorCase {
    const char* name;
    eng::Vec2 screen;
    float fontSize;
    float matrixScale;  // of the drawing matrix the text goes through
    float drawn;        // screen pixels
};

class TextFloor : public ::testing::TestWithParam<TextFloorCase> {};

// The font size in a draw command is the size before its matrix, so what reaches the screen is
// that size times the matrix scale, and the floor must hold for the product. At a matrix scale of
// 0.5 the command has to carry 24 for the text to come out at 12.
TEST_P(TextFloor, NoTextUnderTwelvePixels) {
    const TextFloorCase& c = GetParam();
    eng::World world;
    world.setScreenSize(c.screen);
    eng::GuiMatrix m(1);
    m[0][0] = m[1][1] = c.matrixScale;
    eng::DrawList list;
    // The text call is given a size already in screen pixels, so the test multiplies by the UI
    // scale itself, and the raising to the floor is left to the draw list.
    list.text(eng::Rect{0, 0, 100, 40}, "Go", c.fontSize * world.uiScale(), eng::Color{1, 1, 1, 1},
              eng::TextAnchor::UpperLeft, false, m);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NEAR(list.commands[0].fontSize * c.matrixScale, c.drawn, 1e-3);
}

// The portrait case expects 18 from 30, a UI scale of 0.6, although 720 / 1280 is 0.5625: the
// scale does not follow the plain ratio down on so narrow a screen. "GrownByTheMatrix" shows that
// a size of 10 is left alone when the matrix doubles it, as the 20 on screen is above the floor.
INSTANTIATE_TEST_SUITE_P(
    Sizes, TextFloor,
    ::testing::Values(TextFloorCase{"ReferenceScreen", {1280, 720}, 20, 1, 20},
                      TextFloorCase{"SmallPrintRaised", {1280, 720}, 9, 1, 12},
                      TextFloorCase{"LargeScreenScalesUp", {2560, 1440}, 20, 1, 40},
                      // the smallest text the game uses lands exactly on the floor
                      TextFloorCase{"SmallWindow", {720, 405}, 20, 1, 12},
                      TextFloorCase{"Portrait", {720, 1280}, 30, 1, 18},
                      TextFloorCase{"SmallPrintOnASmallWindow", {800, 450}, 14, 1, 12},
                      TextFloorCase{"ShrunkByTheMatrix", {1280, 720}, 20, 0.5f, 12},
                      TextFloorCase{"GrownByTheMatrix", {1280, 720}, 10, 2, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Given an object, pressPoint answers with the centre of its widget. Given none, it looks for an
// active button bound to the named "Component.op". The button is found here although the lock lies
// over its centre, so the answer says where to press and not whether the press would get through.
TEST_F(Widgets, PressPointIsTheWidgetCentreOrTheFirstActiveBoundButton) {
    loadText(kLevelScene);
    eng::Vec2 p;
    ASSERT_TRUE(world.gui()->pressPoint(world, world.findPath("/Canvas/Lock"), "", p));
    EXPECT_EQ(p, kCentre);
    ASSERT_TRUE(world.gui()->pressPoint(world, nullptr, "Holder.ping", p));
    EXPECT_EQ(p, kCentre);
    // No button in the scene is bound to this operation, and a failed search is reported by the
    // return value. The same goes for a bound button once it is inactive.
    EXPECT_FALSE(world.gui()->pressPoint(world, nullptr, "Holder.add", p));
    world.findPath("/Canvas/Level3")->setActive(false);
    EXPECT_FALSE(world.gui()->pressPoint(world, nullptr, "Holder.ping", p));
    EXPECT_FALSE(world.gui()->pressPoint(world, world.findPath("/Counter"), "", p)) << "no widget there";
}

struct RangeCase {
    const char* what;
    float lo, hi, set;
    bool whole;
    float expected;
};

class SliderRange : public ::testing::TestWithParam<RangeCase> {};

// The slider stands alone here, without a scene. The rounding flag and the range are set before
// the value, so that setValue works under both. The normalized value is checked in every case, the
// reversed range and NAN included, where a careless division could leave 0 to 1.
TEST_P(SliderRange, ValueStaysWithinMinAndMax) {
    const RangeCase& c = GetParam();
    eng::Slider s;
    s.wholeNumbers = c.whole;
    s.setRange(c.lo, c.hi);
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expected) << c.what;
    EXPECT_GE(s.normalizedValue(), 0.0f);
    EXPECT_LE(s.normalizedValue(), 1.0f);
}

// NAN must end at the minimum; a plain clamp would let it through, because every ordering
// comparison with NAN is false. In the reversed range 9 ends at 5, the larger of the two bounds,
// though it was passed as the lower one.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderRange,
    ::testing::Values(RangeCase{"inside", 0, 100, 40, false, 40}, RangeCase{"above", 0, 100, 140, false, 100},
                      RangeCase{"below", 10, 20, -5, false, 10}, RangeCase{"not a number", 10, 20, NAN, false, 10},
                      RangeCase{"whole numbers round", 0, 10, 3.6f, true, 4},
                      RangeCase{"reversed range", 5, -5, 9, false, 5}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// setRange has to clamp the value already stored, not just those set later: 80 becomes 50 with no
// further call to setValue.
TEST(SliderRangeChange, NarrowingTheRangePullsTheValueIn) {
    eng::Slider s;
    s.setRange(0, 100);
    s.setValue(80);
    s.setRange(0, 50);
    EXPECT_FLOAT_EQ(s.value(), 50);
}

struct UnitCase {
    float set, expected;
};

class ScrollRange : public ::testing::TestWithParam<UnitCase> {};

// The scrollbar and the scroll view are held to the same table, since the position of one drives
// the other when they are linked.
TEST_P(ScrollRange, HorizontalValuesStayWithinZeroAndOne) {
    eng::Scrollbar bar;
    bar.setValue(GetParam().set);
    EXPECT_FLOAT_EQ(bar.value(), GetParam().expected);
    eng::ScrollRect view;
    view.setHorizontalPosition(GetParam().set);
    EXPECT_FLOAT_EQ(view.horizontalPosition(), GetParam().expected);
}

// Infinity is not treated as a very large number: 7 is clamped to 1, but infinity goes to 0.
INSTANTIATE_TEST_SUITE_P(Table, ScrollRange,
                         ::testing::Values(UnitCase{0.25f, 0.25f}, UnitCase{-1, 0}, UnitCase{7, 1},
                                           UnitCase{std::numeric_limits<float>::infinity(), 0}));

TEST_F(Widgets, DraggingTheScrollbarSlidesTheContent) {
    // At value 0 the handle covers half of the 400 pixel bar, from 0 to 200, so its centre is at
    // 100 and it can travel 200. The strip is 1000 wide in a view of 400, which leaves 600 to
    // scroll.
    loadText(R"({"objects": [{"name": "View", "components": [{"type": "ScrollRect", "fields": {"anchorMin": [0, 0],
        "anchorMax": [0, 0], "pivot": [0, 0], "size": [400, 100], "content": "/View/Strip", "scrollbar": "/Bar"}}],
        "children": [{"name": "Strip", "components": [{"type": "Panel", "fields": {"size": [1000, 100]}}]}]},
      {"name": "Bar", "components": [{"type": "Scrollbar", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0],
        "pivot": [0, 0], "position": [0, 200], "size": [400, 20], "handleSize": 0.5}}]}]})");
    frames(1);
    world.input().setPointer(eng::Vec2(100, 210), true);  // handle centre at value 0
    // The press needs a frame of its own, so that the drag begins on the handle before the pointer
    // moves.
    frames(1);
    // The pointer moves by 400, twice the handle's travel, so the value has to stop at 1 instead
    // of reaching 2.
    world.input().setPointer(eng::Vec2(500, 210), true);  // far past the right end
    frames(1);
    world.input().setPointer(eng::Vec2(500, 210), false);
    frames(2);
    // Read after the release, so the value must also survive letting go. The view takes the same
    // position, and its strip ends at 400 - 1000 = -600, with its right edge on the view's.
    EXPECT_FLOAT_EQ(world.findPath("/Bar")->getComponent<eng::Scrollbar>()->value(), 1);
    EXPECT_FLOAT_EQ(world.findPath("/View")->getComponent<eng::ScrollRect>()->horizontalPosition(), 1);
    EXPECT_FLOAT_EQ(world.findPath("/View/Strip")->getComponent<eng::Widget>()->screenRect().x, -600);
}

}  // namespace
