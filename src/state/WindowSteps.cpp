#include "state/WindowSteps.h"

#include "ads/AdManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "state/GameState.h"

namespace state {

void advanceCount(eng::World& world, const std::string& key) {
    int value = world.prefs().getInt(key, 0);
    if (world.sceneIndex() > value) value += 1;
    world.prefs().setInt(key, value);
}

void loadNextScene(eng::World& world) {
    int next = world.sceneIndex() + 1;
    world.loadScene(world.build().find(next) ? next : scenes::MainMenu);
}

void click(const eng::Component& handler) {
    if (auto* source = handler.getComponent<eng::AudioSource>()) source->Play();
}

void unmute(const eng::Component& handler) {
    if (auto* source = handler.getComponent<eng::AudioSource>()) source->setMute(false);
}

void requestAd() {
    if (auto* ads = AdManager::Instance()) ads->ShowSequence(0);
}

}  // namespace state
