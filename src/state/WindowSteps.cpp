/*
 * Gives level windows their common steps: counting progress, moving to the next scene, sound,
 * links and ads. A step that finds no audio source, link or ad manager does nothing.
 */
#include "state/WindowSteps.h"

#include "ads/AdManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "state/GameState.h"

namespace state {

int advancedCount(eng::World& world, const std::string& key) {
    int value = world.prefs().getInt(key, 0);
    // Scene 3 with a stored 2 gives 3; scene 2 with a stored 5 leaves 5, so replaying an earlier
    // level adds nothing.
    return world.sceneIndex() > value ? value + 1 : value;
}

void advanceCount(eng::World& world, const std::string& key) { world.prefs().setInt(key, advancedCount(world, key)); }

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

void openLink(eng::World& world, const std::string& url) {
    if (!url.empty()) world.openUrl(url);
}

void requestAd() {
    if (auto* ads = AdManager::Instance()) ads->ShowSequence(0);
}

}  // namespace state
