// Components used by the engine's tests.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"
#include "platform/gui/Scrollbar.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"

namespace test {

// Everything the recorders saw, as "label:moment" strings, in order.
std::vector<std::string>& journal();

// Records every moment it gets.
class Recorder : public eng::Component {
    CONVOY_COMPONENT(Recorder)
public:
    std::string label = "r";
    int frames = 0;

    void ping();

private:
    void note(const char* moment);
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void onStart() override { note("start"); }
    void onFrame() override {
        ++frames;
        note("frame");
    }
    void onPhysicsStep() override { note("physics"); }
    void onAfterFrame() override { note("after"); }
    void onGui() override { note("gui"); }
    void onTriggerEnter(const eng::ContactInfo&) override { note("triggerEnter"); }
    void onDestroyed() override { note("destroyed"); }
};

enum class TestMode { Off = 0, Slow = 1, Fast = 2 };

// Holds one field of every kind the scene loader reads.
class Holder : public eng::Component {
    CONVOY_COMPONENT(Holder)
public:
    bool flag = false;
    int count = 7;
    float speed = 1.5f;
    std::string label = "default";
    eng::Vec3 offset{0, 0, 0};
    eng::Color tint;
    eng::Rect area;
    TestMode mode = TestMode::Off;
    std::vector<int> numbers;
    eng::Ref<eng::GameObject> target;
    std::vector<eng::Ref<eng::GameObject>> targets;
    eng::Ref<eng::Transform> place;
    eng::Ref<Recorder> recorder;
    eng::Ref<eng::GameObject> prefab;
    const eng::Texture* picture = nullptr;
    const eng::AudioClip* clip = nullptr;
    eng::OpBinding onClick;

    static int staticCount;
    static bool staticFlag;

    int pings = 0;
    void ping() { ++pings; }
    void add(int n) { count += n; }
    void setLabel(std::string s) { label = std::move(s); }
    void scale(float f) { speed *= f; }
};

// Holds references to widgets, alone and in lists, as a game's HUD classes do.
class Gauges : public eng::Component {
    CONVOY_COMPONENT(Gauges)
public:
    eng::Ref<eng::Text> caption;
    eng::Ref<eng::Slider> bar;
    eng::Ref<eng::Scrollbar> scroll;
    std::vector<eng::Ref<eng::Text>> captions;
    std::array<eng::Ref<eng::Slider>, 2> bars;
};

}  // namespace test
