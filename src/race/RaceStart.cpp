/*
 * Holds every car of a race still at creation, then runs the start countdown and lets them go.
 * RaceStart's two hooks lead into the free functions: onCreated calls holdCars, onStart starts the
 * countdown routine. The free functions take what they work on as arguments, so a start class with
 * fields of its own can call them too.
 */
#include "race/RaceStart.h"

#include "platform/core/World.h"
#include "platform/gui/LevelPause.h"
#include "platform/sdk/physics/RaceCarController.h"

namespace race {

void holdCars(eng::GameObject& self, const std::vector<eng::Ref<PathFollower>>& opponents) {
    if (auto* controller = self.getComponent<RaceCarController>()) controller->setEnabled(false);
    for (const auto& o : opponents)
        if (PathFollower* f = o.get()) f->setEnabled(false);
}

// Both parameters are taken by value: the routine outlives the call and loadCount passes a
// temporary, so a reference would dangle after the first wait.
eng::Routine countdown(eng::Ref<eng::GameObject> self, CountdownParts parts) {
    auto show = [](const eng::Ref<eng::GameObject>& hide, const eng::Ref<eng::GameObject>& next,
                   const eng::Ref<eng::AudioSource>& sound) {
        if (hide) hide->setActive(false);
        if (next) next->setActive(true);
        if (sound) sound->Play();
    };
    // The back key does not pause the race while it counts down.
    eng::LevelPause::Hold backKey = self ? eng::LevelPause::hold(self->world()) : eng::LevelPause::Hold{};
    // Five waits of 1 s put the release at 5 s, which RaceLaps' default startDelay of 5 matches;
    // change them together.
    co_await eng::seconds(1);
    show(nullptr, parts.count3, parts.sound3);
    co_await eng::seconds(1);
    show(parts.count3, parts.count2, parts.sound2);
    co_await eng::seconds(1);
    show(parts.count2, parts.count1, parts.sound1);
    co_await eng::seconds(1);
    show(parts.count1, parts.go, parts.soundGo);
    co_await eng::seconds(1);
    if (parts.go) parts.go->setActive(false);
    backKey.release();
    for (const auto& o : parts.opponents)
        if (PathFollower* f = o.get()) f->setEnabled(true);
    if (self)
        if (auto* controller = self->getComponent<RaceCarController>()) controller->setEnabled(true);
}

void RaceStart::onCreated() { holdCars(gameObject(), opponents()); }

void RaceStart::onStart() { startRoutine(loadCount()); }

eng::Routine RaceStart::loadCount() {
    return countdown(gameObject(), {Count_3, Count_2, Count_1, Go, Sound_Three, Sound_Two, Sound_One, Sound_Go, opponents()});
}

}  // namespace race
