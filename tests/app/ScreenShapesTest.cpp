// Every shipped scene's screen-space UI on screens of every shape: a portrait phone, small
// landscape windows, a large screen, a wide one. Each scene of each game's build is loaded
// headless once and laid out at every size (one frame each, so that grids arrange), and every
// widget, shown or not, is checked as a player would see it once it shows:
//   - text is at least 20 GUI pixels, so never under 12 screen pixels;
//   - a text fits its rectangle (measured with the desktop's font metrics);
//   - nothing lies off the screen, and what sits in a box, a card or a button stays inside it;
//   - nothing changes shape from the 1280x720 layout unless it spans the screen (a backdrop,
//     a bar across it), and a picture spanning the screen keeps its own shape (cover or
//     contain, never stretched);
//   - buttons side by side do not overlap;
//   - everything the frame draws, the immediate-mode GUI's pieces too, lies on the screen.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Button.h"
#include "platform/gui/GridLayout.h"
#include "platform/gui/GuiSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/Panel.h"
#include "platform/gui/ScrollRect.h"
#include "platform/gui/Text.h"
#include "platform/sdk/AdRuntime.h"
#include "state/GameBuilds.h"
#include "support/TextMeasure.h"
#include "ui/GameChooser.h"

namespace {

struct Shape {
    const char* name;
    eng::Vec2 size;
};

const Shape kReference{"1280x720", {1280, 720}};
const Shape kShapes[] = {{"720x1280", {720, 1280}}, {"800x450", {800, 450}},   {"720x405", {720, 405}},
                         {"2560x1440", {2560, 1440}}, {"2400x1080", {2400, 1080}}, {"1024x1024", {1024, 1024}},
                         kReference};

constexpr float kSlack = 1.5f;  // screen pixels of rounding allowed


bool inside(const eng::Rect& inner, const eng::Rect& outer) {
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack &&
           inner.x + inner.width <= outer.x + outer.width + kSlack &&
           inner.y + inner.height <= outer.y + outer.height + kSlack;
}

bool overlap(const eng::Rect& a, const eng::Rect& b) {
    float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > kSlack && h > kSlack;
}

std::string shown(const eng::Rect& r) { return fmt::format("({:.0f}, {:.0f}, {:.0f} x {:.0f})", r.x, r.y, r.width, r.height); }

// Whether a rectangle spans the screen across (or down).
bool spansWidth(const eng::Rect& r, eng::Vec2 screen) { return r.x <= kSlack && r.x + r.width >= screen.x - kSlack; }
bool spansHeight(const eng::Rect& r, eng::Vec2 screen) { return r.y <= kSlack && r.y + r.height >= screen.y - kSlack; }

class SceneUi {
public:
    explicit SceneUi(eng::World& world) : world_(world) {
        world.forEachObject([&](eng::GameObject& o) {
            if (auto* s = o.getComponent<eng::ScrollRect>(); s && s->content) scrolled_.insert(&*s->content);
            // The chooser's selection frame goes wherever the selected card is.
            if (auto* c = o.getComponent<GameChooser>(); c && c->selectionFrame) followers_.insert(&*c->selectionFrame);
            if (o.getComponent<eng::Widget>()) objects_.push_back(&o);
        });
    }

    // Every object's first widget's rectangle at the world's screen size now.
    std::map<const eng::GameObject*, eng::Rect> rects() const {
        std::map<const eng::GameObject*, eng::Rect> out;
        for (auto* o : objects_) out[o] = o->getComponent<eng::Widget>()->screenRect();
        return out;
    }

    void check(const std::string& scene, const Shape& shape, const std::map<const eng::GameObject*, eng::Rect>& reference,
               std::vector<std::string>& problems) const {
        const eng::Vec2 screen = shape.size;
        const eng::Rect whole{0, 0, screen.x, screen.y};
        const float ui = world_.uiScale();
        const auto now = rects();
        auto say = [&](const eng::GameObject& o, const std::string& what) {
            problems.push_back(fmt::format("{} at {}: {}: {}", scene, shape.name, o.path(), what));
        };
        for (auto* o : objects_) {
            const eng::Rect r = now.at(o);
            if (r.width <= 0 || r.height <= 0 || scrolledAway(*o)) continue;
            const eng::GameObject* up = o->parent() ? parentWithWidget(*o->parent()) : nullptr;
            const eng::Rect parent = up ? now.at(up) : whole;
            // What shows: a text's own letters (its rectangle is only where they are placed),
            // any other widget's rectangle.
            const auto* text = o->getComponent<eng::Text>();
            const eng::Rect drawn = text ? letters(*text, r, ui) : r;
            if (drawn.width <= 0) continue;
            if (!inside(drawn, whole)) say(*o, "off the screen " + shown(drawn));
            else if (up && holds(*up) && !inside(drawn, parent))
                say(*o, fmt::format("sticks out of {} {}: {}", up->path(), shown(parent), shown(drawn)));
            // The shape: kept, unless it spans the screen.
            const eng::Rect ref = reference.at(o);
            const bool spans = spansWidth(r, screen) || spansHeight(r, screen);
            if (!text && shows(*o) && !spans && ref.width > 0 && ref.height > 0) {
                float before = ref.width / ref.height, after = r.width / r.height;
                if (std::abs(after / before - 1) > 0.01f)
                    say(*o, fmt::format("changes shape from {:.2f} to {:.2f} {}", before, after, shown(r)));
            }
            // On the screen itself (or a panel over all of it), a piece keeps its place in GUI
            // pixels: near one edge of the 1280x720 layout (within 6 % of it) its distance
            // to that edge; elsewhere that, or its offset from the centre (a grid that stays
            // together, a box that reaches from edge to edge).
            if (!spans && shows(*o) && !followers_.count(o) && (!up || (spansWidth(parent, screen) && spansHeight(parent, screen)))) {
                const eng::Vec2 gui = screen / ui, refScreen = eng::World::kUiReferenceSize;
                auto moved = [&](float lo, float size, float refLo, float refSize, float refExtent, float guiExtent) {
                    float toLow = std::abs(lo / ui - refLo);
                    float toHigh = std::abs((guiExtent - (lo + size) / ui) - (refExtent - refLo - refSize));
                    float toCentre = std::abs((lo + size / 2) / ui - guiExtent / 2 - (refLo + refSize / 2 - refExtent / 2));
                    const bool nearLow = refLo < refExtent * 0.06f, nearHigh = refLo + refSize > refExtent * 0.94f;
                    if (nearLow && !nearHigh) return toLow;
                    if (nearHigh && !nearLow) return toHigh;
                    return std::min({toLow, toHigh, toCentre});  // a box from edge to edge may keep the middle
                };
                float dx = moved(r.x, r.width, ref.x, ref.width, refScreen.x, gui.x);
                float dy = moved(r.y, r.height, ref.y, ref.height, refScreen.y, gui.y);
                if (dx > 2 || dy > 2)
                    say(*o, fmt::format("leaves its place by {:.0f}, {:.0f} GUI pixels {}", dx, dy, shown(r)));
            }
            auto picture = [&](const eng::Texture* t, const std::string& fit) {
                if (!t || !spans || fit != "stretch" || t->height <= 0) return;
                float own = static_cast<float>(t->width) / static_cast<float>(t->height);
                if (std::abs((r.width / r.height) / own - 1) > 0.01f)
                    say(*o, fmt::format("stretches its picture {} out of shape", t->path));
            };
            for (auto* image : o->getComponents<eng::Image>()) picture(image->picture, image->fit);
            for (auto* panel : o->getComponents<eng::Panel>()) picture(panel->picture, panel->fit);
            if (text) {
                if (static_cast<float>(text->fontSize) < eng::World::kSmallestUiText)
                    say(*o, fmt::format("text \"{}\" is {} GUI pixels, under {}", text->text, text->fontSize,
                                        eng::World::kSmallestUiText));
                if (drawn.width > r.width + kSlack || drawn.height > r.height + kSlack)
                    say(*o, fmt::format("text \"{}\" needs {:.0f} x {:.0f} in {}", text->text, drawn.width, drawn.height,
                                        shown(r)));
            }
        }
        // What the frame drew (the shown widgets, and the components' immediate-mode GUI: the
        // Brake button, the dials, the menus' pictures) lies on the screen.
        if (auto* gui = eng::GuiSystem::of(world_))
            for (const eng::DrawCommand& d : gui->drawList().commands)
                if (d.kind == eng::DrawCommand::Kind::Rect && d.matrix == eng::GuiMatrix(1) && !inside(d.rect, whole))
                    problems.push_back(fmt::format("{} at {}: something drawn off the screen at {}{}", scene, shape.name,
                                                   shown(d.rect), d.texture ? " (" + d.texture->path + ")" : ""));
        // Buttons of one parent, both shown, do not overlap.
        for (std::size_t i = 0; i < objects_.size(); ++i)
            for (std::size_t j = i + 1; j < objects_.size(); ++j) {
                const eng::GameObject *a = objects_[i], *b = objects_[j];
                if (a->parent() != b->parent() || !a->activeSelf() || !b->activeSelf()) continue;
                if (!a->getComponent<eng::Button>() || !b->getComponent<eng::Button>()) continue;
                if (overlap(now.at(a), now.at(b))) say(*a, fmt::format("overlaps {} {} {}", b->path(), shown(now.at(a)), shown(now.at(b))));
            }
    }

private:
    // Where a text's letters land in its rectangle, as the desktop places them (an empty
    // rectangle for no text).
    static eng::Rect letters(const eng::Text& text, const eng::Rect& r, float ui) {
        if (text.text.empty() || !test::TextMeasure::get()) return eng::Rect{r.x, r.y, 0, 0};
        const float pixels = std::max(eng::World::kMinTextPixels, static_cast<float>(text.fontSize) * ui);
        eng::Vec2 s = test::TextMeasure::get()->size(text.text, pixels, text.wrap ? r.width : 0);
        int anchor = static_cast<int>(eng::textAnchorFromName(text.alignment));
        int col = anchor % 3, row = anchor / 3;
        float x = r.x + (r.width - s.x) * (static_cast<float>(col) * 0.5f), y = r.y + (r.height - s.y) * (static_cast<float>(row) * 0.5f);
        if (col > 0 && s.x > r.width) x = r.x;
        return eng::Rect{x, y, s.x, s.y};
    }
    // Whether a widget draws anything of its own (not a grid or a bare scroll view).
    static bool shows(const eng::GameObject& o) {
        return !o.getComponent<eng::GridLayout>() && !o.getComponent<eng::ScrollRect>();
    }
    bool scrolledAway(const eng::GameObject& o) const {
        for (const eng::GameObject* g = &o; g; g = g->parent())
            if (scrolled_.count(g)) return true;
        return false;
    }
    static const eng::GameObject* parentWithWidget(const eng::GameObject& o) {
        for (const eng::GameObject* g = &o; g; g = g->parent())
            if (g->getComponent<eng::Widget>()) return g;
        return nullptr;
    }
    // A parent that shows a face what sits in it must stay inside: a box, a card, a button.
    static bool holds(const eng::GameObject& o) {
        return !o.getComponent<eng::GridLayout>() && !o.getComponent<eng::ScrollRect>();
    }

    eng::World& world_;
    std::vector<eng::GameObject*> objects_;
    std::set<const eng::GameObject*> scrolled_, followers_;
};

class ScreenShapes : public ::testing::TestWithParam<const char*> {
protected:
    ScreenShapes() {
        eng::Log::setStderr(false);
        eng::Registry::instance().resetClassValues();
    }
    ~ScreenShapes() override {
        sdk::AdRuntime::instance().detach();
        eng::Registry::instance().resetClassValues();
        eng::Log::setStderr(true);
    }
};

TEST_P(ScreenShapes, EveryWidgetFitsAndKeepsItsShape) {
    const std::string build = GetParam();
    const std::filesystem::path root = app::assetRoot("");
    eng::Build list = app::loadBuild(root, build, 0);
    eng::PrefStore prefs;
    auto world = app::makeWorld(root, prefs, 1, list);
    sdk::AdRuntime::instance().attach(*world);
    std::vector<std::string> problems;
    for (const auto& entry : list.scenes) {
        auto errors = world->loadSceneNow(entry.index);
        ASSERT_TRUE(errors.empty()) << errors.front();
        const std::string scene = build + "/" + entry.name;
        SceneUi ui(*world);
        world->setScreenSize(kReference.size);
        world->frame(1.0 / 60);
        const auto reference = ui.rects();
        for (const Shape& shape : kShapes) {
            world->setScreenSize(shape.size);
            world->frame(1.0 / 60);
            ui.check(scene, shape, reference, problems);
        }
    }
    std::string all;
    for (std::size_t i = 0; i < problems.size() && i < 2000; ++i) all += problems[i] + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Games, ScreenShapes,
                         ::testing::Values("hub", "campaign", "missions", "rally", "cargo", "rescue", "garage", "race"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
