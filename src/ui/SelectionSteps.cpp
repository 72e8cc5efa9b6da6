/*
 * Moves a carousel of display models one step at a time, turns the models and hides level locks.
 * The functions keep no state of their own: the caller owns the index and the record, and both
 * change only when a step is taken.
 */
#include "ui/SelectionSteps.h"

#include <algorithm>

#include "platform/core/GameObject.h"

namespace ui {

namespace {
constexpr int kModels = 5;
constexpr float kTurnDegrees = 0.5f;

// Tolerates an empty reference but does not check i, so callers must keep it inside the list.
void show(const std::vector<TransformRef>& cars, int i, bool active) {
    const TransformRef& t = cars[static_cast<std::size_t>(i)];
    if (t) t->gameObject().setActive(active);
}
}  // namespace

void carouselForward(const std::vector<TransformRef>& cars, int& index, int lastIndex, int& record) {
    // lastIndex is the last position reachable and must be below the list's size. With lastIndex
    // 4, index 3 moves to 4 and records 5; index 4 stays.
    if (index < 0 || index >= lastIndex) return;
    ++index;
    show(cars, index, true);
    show(cars, index - 1, false);
    record = index + 1;
}

void carouselBack(const std::vector<TransformRef>& cars, int& index, int& record) {
    if (index < 1) return;
    show(cars, index, false);
    --index;
    show(cars, index, true);
    record = index + 1;
}

void turnModels(const std::vector<TransformRef>& cars) {
    int n = std::min(kModels, static_cast<int>(cars.size()));
    for (int i = 0; i < n; ++i)
        if (const TransformRef& t = cars[static_cast<std::size_t>(i)]) t->rotate(eng::Vec3(0, kTurnDegrees, 0));
}

void hideLocks(const std::vector<ObjectRef>& locks, int cleared) {
    int hidden = std::clamp(cleared, 0, static_cast<int>(locks.size()));
    for (int i = 0; i < hidden; ++i)
        if (const ObjectRef& lock = locks[static_cast<std::size_t>(i)]) lock->setActive(false);
}

}  // namespace ui
