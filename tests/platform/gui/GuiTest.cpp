// The immediate-mode GUI: one click report per press-and-release, the rotation rule, and the
// per-component reset of skin, matrix and colour.
#include <cmath>

#include "platform/gui/Gui.h"
#include "platform/gui/GuiSystem.h"
#include "support/EngineFixture.h"

namespace {

// Draws one button (optionally rotated first) and counts the frames in which it reported a click.
class GuiButtonProbe : public eng::Component {
    CONVOY_COMPONENT(GuiButtonProbe)
public:
    eng::Rect rect{100, 100, 200, 50};
    float rotation = 0;
    int clicks = 0;
    eng::GuiMatrix matrixSeen{1};
    eng::Color colorSeen;

private:
    void onGui() override {
        matrixSeen = eng::Gui::matrix();
        colorSeen = eng::Gui::color();
        if (rotation != 0) eng::Gui::rotateAroundPivot(rotation, eng::Vec2(200, 125));
        eng::Gui::setColor(eng::Color{1, 0, 0, 1});
        if (eng::Gui::button(rect, "Go")) ++clicks;
    }
};

CONVOY_REGISTER(GuiButtonProbe) { c.field("rotation", &GuiButtonProbe::rotation); }

struct ClickCase {
    const char* what;
    std::vector<std::pair<eng::Vec2, bool>> pointer;  // one (position, held) per frame
    float rotation;
    int clicks;
};

class GuiClick : public test::EngineTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(GuiClick, ReportsOneClickPerPressAndReleaseInside) {
    const ClickCase& c = GetParam();
    auto roots = loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiButtonProbe"}]}]})");
    auto* probe = roots[0]->getComponent<GuiButtonProbe>();
    probe->rotation = c.rotation;
    frames(1);
    for (auto& [p, held] : c.pointer) {
        world.input().setPointer(p, held);
        frames(1);
    }
    frames(2);
    EXPECT_EQ(probe->clicks, c.clicks) << c.what;
}

const eng::Vec2 kIn{150, 120}, kIn2{290, 140}, kOut{50, 50};

INSTANTIATE_TEST_SUITE_P(
    Table, GuiClick,
    ::testing::Values(ClickCase{"press and release inside", {{kIn, true}, {kIn, false}}, 0, 1},
                      ClickCase{"held for many frames, then released", {{kIn, true}, {kIn, true}, {kIn2, true}, {kIn2, false}}, 0, 1},
                      ClickCase{"two clicks", {{kIn, true}, {kIn, false}, {kIn, true}, {kIn, false}}, 0, 2},
                      ClickCase{"press began outside", {{kOut, true}, {kIn, true}, {kIn, false}}, 0, 0},
                      ClickCase{"released outside", {{kIn, true}, {kOut, false}}, 0, 0},
                      ClickCase{"never pressed", {{kIn, false}, {kIn, false}}, 0, 0},
                      ClickCase{"nothing is hit-tested while rotated", {{kIn, true}, {kIn, false}}, 30, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Presses and releases between two frames: a tap is one click, in its frame, when it began
// and ended inside.
using PointerSteps = std::vector<std::pair<eng::Vec2, bool>>;  // setPointer calls before one frame
struct TapCase {
    const char* what;
    std::vector<PointerSteps> frames;
    std::vector<int> clicks;  // after each frame
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }

class GuiTap : public test::EngineTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(GuiTap, APressAndItsReleaseBeforeOneFrameIsOneClickInThatFrame) {
    const TapCase& c = GetParam();
    auto roots = loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiButtonProbe"}]}]})");
    auto* probe = roots[0]->getComponent<GuiButtonProbe>();
    frames(1);
    std::vector<int> clicks;
    for (const PointerSteps& steps : c.frames) {
        for (auto [p, held] : steps) world.input().setPointer(p, held);
        frames(1);
        clicks.push_back(probe->clicks);
    }
    EXPECT_EQ(clicks, c.clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuiTap,
    ::testing::Values(TapCase{"tap inside", {{{kIn, true}, {kIn, false}}, {}}, {1, 1}},
                      TapCase{"tap outside", {{{kOut, true}, {kOut, false}}, {}}, {0, 0}},
                      TapCase{"pressed outside, released inside", {{{kOut, true}, {kIn, false}}, {}}, {0, 0}},
                      TapCase{"pressed inside, released outside", {{{kIn, true}, {kOut, false}}, {}}, {0, 0}},
                      TapCase{"a tap outside, then one inside", {{{kOut, true}, {kOut, false}, {kIn, true}, {kIn, false}}},
                              {1}},
                      TapCase{"released inside and pressed again", {{{kIn, true}}, {{kIn, false}, {kIn2, true}}, {{kIn2, false}}},
                              {0, 1, 2}},
                      TapCase{"a held press released outside, then a tap inside",
                              {{{kIn, true}}, {{kOut, false}, {kIn, true}, {kIn, false}}}, {0, 1}},
                      TapCase{"tap by tap", {{{kIn, true}, {kIn, false}}, {{kIn2, true}, {kIn2, false}}}, {1, 2}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

class Gui : public test::EngineTest {};

TEST_F(Gui, ClickIsReportedAtTimeScaleZero) {
    auto roots = loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiButtonProbe"}]}]})");
    world.setTimeScale(0);
    frames(1);
    world.input().setPointer(kIn, true);
    frames(1);
    world.input().setPointer(kIn, false);
    frames(1);
    EXPECT_EQ(roots[0]->getComponent<GuiButtonProbe>()->clicks, 1);
}

TEST_F(Gui, EachComponentStartsWithIdentityMatrixAndWhite) {
    auto roots = loadText(R"({"objects": [{"name": "A", "components": [{"type": "GuiButtonProbe", "fields": {"rotation": 45}}]},
                                         {"name": "B", "components": [{"type": "GuiButtonProbe"}]}]})");
    frames(2);
    auto* b = roots[1]->getComponent<GuiButtonProbe>();
    EXPECT_EQ(b->matrixSeen, eng::GuiMatrix(1)) << "A's rotation leaked into B";
    EXPECT_EQ(b->colorSeen, (eng::Color{1, 1, 1, 1})) << "A's colour leaked into B";
}

// On a screen other than 1280x720 the pass lays out a screen of screenSize / uiScale() GUI
// pixels and draws it uiScale() times larger: screenWidth/Height shrink by the scale, the
// button and its caption grow by it, and the pointer is mapped back, so the same press clicks it.
struct ScaleCase {
    eng::Vec2 screen;
    float scale;
    eng::Vec2 layout;  // screenWidth, screenHeight
};

class GuiScale : public test::EngineTest, public ::testing::WithParamInterface<ScaleCase> {};

class ScreenProbe : public eng::Component {
    CONVOY_COMPONENT(ScreenProbe)
public:
    eng::Vec2 seen;
    eng::Vec2 pointer;

private:
    void onGui() override {
        seen = eng::Vec2(eng::Gui::screenWidth(), eng::Gui::screenHeight());
        pointer = eng::Gui::toLayout(world().input().pointerPosition());
    }
};

CONVOY_REGISTER(ScreenProbe) {}

TEST_P(GuiScale, LaysOutTheReferenceScreenAndDrawsItScaled) {
    const ScaleCase& c = GetParam();
    auto roots = loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiButtonProbe"}, {"type": "ScreenProbe"}]}]})");
    world.setScreenSize(c.screen);
    const eng::Vec2 press = kIn * c.scale;  // where the player sees a point of the button
    world.input().setPointer(press, true);
    frames(1);
    auto* screen = roots[0]->getComponent<ScreenProbe>();
    EXPECT_NEAR(screen->seen.x, c.layout.x, 1e-3);
    EXPECT_NEAR(screen->seen.y, c.layout.y, 1e-3);
    EXPECT_NEAR(screen->pointer.x, kIn.x, 1e-3);
    const auto& list = eng::GuiSystem::of(world)->drawList();
    ASSERT_EQ(list.commands.size(), 2u);  // the button's box and its caption
    const eng::Rect& box = list.commands[0].rect;
    EXPECT_NEAR(box.x, 100 * c.scale, 1e-3);
    EXPECT_NEAR(box.width, 200 * c.scale, 1e-3);
    EXPECT_NEAR(list.commands[1].fontSize, eng::Gui::builtinSkin().button.fontSize * c.scale, 1e-3);
    world.input().setPointer(press, false);
    frames(1);
    EXPECT_EQ(roots[0]->getComponent<GuiButtonProbe>()->clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, GuiScale,
                         ::testing::Values(ScaleCase{{1280, 720}, 1, {1280, 720}},
                                           ScaleCase{{1920, 1080}, 1.5f, {1280, 720}},
                                           // narrower than 16:9: the width sets the scale
                                           ScaleCase{{800, 600}, 0.625f, {1280, 960}},
                                           // wider: the height does
                                           ScaleCase{{2560, 1080}, 1.5f, {1706.667f, 720}},
                                           // a small window and a portrait one: no smaller than
                                           // the scale that draws 20-pixel text 12 pixels high
                                           ScaleCase{{720, 405}, 0.6f, {1200, 675}},
                                           ScaleCase{{720, 1280}, 0.6f, {1200, 2133.333f}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct RotateCase {
    float degrees;
    eng::Vec2 pivot, point, expected;
};

class GuiRotate : public test::EngineTest, public ::testing::WithParamInterface<RotateCase> {};

// Applies the rotation inside a GUI pass and maps the point through the resulting matrix.
class RotateProbe : public eng::Component {
    CONVOY_COMPONENT(RotateProbe)
public:
    static inline RotateCase current;
    static inline eng::Vec2 mapped;
    static inline eng::Vec2 twice;

private:
    void onGui() override {
        eng::Gui::rotateAroundPivot(current.degrees, current.pivot);
        mapped = eng::applyMatrix(eng::Gui::matrix(), current.point);
        eng::Gui::rotateAroundPivot(current.degrees, current.pivot);
        twice = eng::applyMatrix(eng::Gui::matrix(), current.point);
    }
};

CONVOY_REGISTER(RotateProbe) {}

TEST_P(GuiRotate, MapsPointsAboutThePivot) {
    const RotateCase& c = GetParam();
    RotateProbe::current = c;
    loadText(R"({"objects": [{"name": "R", "components": [{"type": "RotateProbe"}]}]})");
    frames(1);
    EXPECT_NEAR(RotateProbe::mapped.x, c.expected.x, 1e-3);
    EXPECT_NEAR(RotateProbe::mapped.y, c.expected.y, 1e-3);
    // A second rotation composes with the first: the matrix is T(p) R T(-p) x current.
    float a = 2 * c.degrees * eng::kDegToRad;
    eng::Vec2 d = c.point - c.pivot;
    EXPECT_NEAR(RotateProbe::twice.x, c.pivot.x + d.x * std::cos(a) - d.y * std::sin(a), 1e-3);
    EXPECT_NEAR(RotateProbe::twice.y, c.pivot.y + d.x * std::sin(a) + d.y * std::cos(a), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GuiRotate,
    ::testing::Values(
        // With y down, +90 turns clockwise: a point right of the pivot ends up below it.
        RotateCase{90, {100, 100}, {150, 100}, {100, 150}},
        RotateCase{-90, {100, 100}, {150, 100}, {100, 50}},
        RotateCase{180, {0, 0}, {10, 20}, {-10, -20}},
        RotateCase{30, {50, 50}, {50, 50}, {50, 50}},
        RotateCase{45, {0, 0}, {10, 0}, {7.0710678f, 7.0710678f}}));

TEST(GuiOutsideAPass, DrawsNothingAndReportsNoClick) {
    EXPECT_FALSE(eng::Gui::button(eng::Rect{0, 0, 10, 10}, "x"));
}

}  // namespace

// The list reuses the buffers of the last frame's texts: each frame's texts are its own, in
// the order drawn, whether longer or shorter than the ones before.
TEST(DrawListTexts, EachFrameHoldsOnlyItsOwnTexts) {
    eng::DrawList list;
    const std::vector<std::vector<std::string>> frames{
        {"a label long enough to sit on the heap", "second"},
        {"ab"},
        {"third frame, first text, also long enough", "x", "and one more text long enough to need the heap"},
        {}};
    for (auto& texts : frames) {
        list.clear();
        list.rect(eng::Rect{0, 0, 1, 1}, eng::Color{1, 1, 1, 1});
        for (auto& t : texts) list.text(eng::Rect{0, 0, 10, 10}, t, 14, eng::Color{1, 1, 1, 1}, eng::TextAnchor::UpperLeft, true);
        std::vector<std::string> seen;
        for (auto& c : list.commands)
            if (c.kind == eng::DrawCommand::Kind::Text) seen.push_back(c.text);
        EXPECT_EQ(seen, texts);
        EXPECT_EQ(list.commands.size(), texts.size() + 1);
    }
}

// Filled rectangles and outlines in the current colour, placed and rounded at the pass's scale.
class ShapeProbe : public eng::Component {
    CONVOY_COMPONENT(ShapeProbe)
private:
    void onGui() override {
        eng::Gui::setColor(eng::Color{1, 0.5f, 0, 0.8f});
        eng::Gui::fillRect(eng::Rect{100, 50, 40, 20}, 6);
        eng::Gui::frameRect(eng::Rect{10, 10, 30, 30}, 2, 4);
        eng::Gui::rotateAroundPivot(90, eng::Vec2(120, 60));
        eng::Gui::fillRect(eng::Rect{100, 50, 40, 20});
    }
};

CONVOY_REGISTER(ShapeProbe) {}

TEST_F(Gui, FillAndFrameDrawInTheCurrentColourAtThePassScale) {
    loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "ShapeProbe"}]}]})");
    world.setScreenSize(eng::Vec2(1920, 1080));  // 1.5 screen pixels per GUI pixel
    frames(1);
    const auto& list = eng::GuiSystem::of(world)->drawList();
    ASSERT_EQ(list.commands.size(), 3u);
    const eng::DrawCommand &fill = list.commands[0], &frame = list.commands[1], &turned = list.commands[2];
    EXPECT_EQ(fill.kind, eng::DrawCommand::Kind::Rect);
    EXPECT_EQ(fill.texture, nullptr);
    EXPECT_EQ(fill.rect, (eng::Rect{150, 75, 60, 30}));
    EXPECT_FLOAT_EQ(fill.rounding, 9);
    EXPECT_FLOAT_EQ(fill.color.g, 0.5f);
    EXPECT_FLOAT_EQ(fill.color.a, 0.8f);
    EXPECT_EQ(frame.kind, eng::DrawCommand::Kind::Frame);
    EXPECT_EQ(frame.rect, (eng::Rect{15, 15, 45, 45}));
    EXPECT_FLOAT_EQ(frame.thickness, 3);
    EXPECT_FLOAT_EQ(frame.rounding, 6);
    // Turned a quarter about the rectangle's middle: its corner (100, 50) lands at (130, 40),
    // 1.5 times that on the screen.
    eng::Vec2 corner = eng::applyMatrix(turned.matrix, eng::Vec2(turned.rect.x, turned.rect.y));
    EXPECT_NEAR(corner.x, 130 * 1.5f, 1e-2f);
    EXPECT_NEAR(corner.y, 40 * 1.5f, 1e-2f);
}
// A window's modal backdrop puts the immediate-mode HUD under it: the HUD draws before the
// backdrop (which dims it) and its buttons take no press while the backdrop is up; a plain
// panel over the screen, or a modal one that is hidden, leaves the HUD on top and working.
struct ModalCase {
    const char* what;
    bool modal;
    bool shown;
    bool hudOnTop;
    int clicks;
};

class GuiUnderModal : public test::EngineTest, public ::testing::WithParamInterface<ModalCase> {};

TEST_P(GuiUnderModal, TheHudSitsUnderAModalWindow) {
    const ModalCase& c = GetParam();
    const std::string window = std::string(R"({"name": "Window", "active": )") + (c.shown ? "true" : "false") +
                               R"(, "components": [{"type": "Panel", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1],
        "size": [0, 0], "color": [0, 0, 0, 0.35], "modal": )" + (c.modal ? "true" : "false") +
                               R"(}}], "children": [{"name": "Box", "components": [{"type": "Panel", "fields": {
        "anchorMin": [0.3, 0.7], "anchorMax": [0.7, 0.9], "size": [0, 0], "color": [0.1, 0.1, 0.1, 1]}}]}]})";
    auto roots = loadText(R"({"objects": [{"name": "Hud", "components": [{"type": "GuiButtonProbe"}]}, )" + window + "]}");
    auto* probe = roots[0]->getComponent<GuiButtonProbe>();
    frames(1);
    world.input().setPointer(kIn, true);
    frames(1);
    world.input().setPointer(kIn, false);
    frames(1);
    EXPECT_EQ(probe->clicks, c.clicks) << c.what;

    const auto& commands = eng::GuiSystem::of(world)->drawList().commands;
    int caption = -1, backdrop = -1;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].kind == eng::DrawCommand::Kind::Text && commands[i].text == "Go") caption = static_cast<int>(i);
        if (commands[i].kind == eng::DrawCommand::Kind::Rect && commands[i].color.a == 0.35f) backdrop = static_cast<int>(i);
    }
    ASSERT_GE(caption, 0) << c.what << ": the HUD is drawn in every case";
    if (!c.shown) {
        EXPECT_EQ(backdrop, -1) << c.what;
        return;
    }
    ASSERT_GE(backdrop, 0) << c.what;
    EXPECT_EQ(caption > backdrop, c.hudOnTop) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, GuiUnderModal,
                         ::testing::Values(ModalCase{"a modal window is up", true, true, false, 0},
                                           ModalCase{"a plain panel over the screen", false, true, true, 1},
                                           ModalCase{"a modal window that is hidden", true, false, true, 1}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
