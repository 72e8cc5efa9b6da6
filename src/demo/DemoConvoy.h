// DemoConvoy: the headless demo's campaign scene controller. Its first frame starts the
// requested level; arriving at the pick-up point boards the squad one soldier a second;
// eleven seconds after arrival the level is complete: time stops, the next level is stored
// as open and the complete window shows.
#pragma once

#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class DemoConvoy : public eng::Component {
    CONVOY_COMPONENT(DemoConvoy)
public:
    const eng::AudioClip* clickSound = nullptr;
    std::vector<eng::Ref<eng::GameObject>> levels;    // level groups 1 ... 15
    std::vector<eng::Ref<eng::GameObject>> soldiers;  // the squad, in boarding order
    eng::Ref<eng::GameObject> completeWindow;

    // The truck reached the pick-up point.
    void arrive();
    // Complete window: the next level, in a fresh copy of this scene.
    void next_Level();
    // Complete window: back to the main menu.
    void goToMenu();

private:
    void onStart() override;
    void onFrame() override;
    eng::Routine Board();

    bool dispatched_ = false;
};
