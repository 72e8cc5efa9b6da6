// Steps that the vehicle-selection screens share: the carousel's step forward or back through
// the display models (CarSelectionLevels, CarSelectScript), without wrap-around, recording the
// shown model's number (index + 1) only when a step is taken; the per-frame turn of every
// model by half a degree about its own vertical axis, whatever the time scale; and hiding the
// first lock images of a level panel (levels, CarSelectionLevels).
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace ui {

using TransformRef = eng::Ref<eng::Transform>;
using ObjectRef = eng::Ref<eng::GameObject>;

// Forward: nothing when `index` is below 0 or at least `lastIndex`; else shows model
// index + 1, hides model index and records the new index + 1 into `record`.
void carouselForward(const std::vector<TransformRef>& cars, int& index, int lastIndex, int& record);
// Back: nothing when `index` is below 1; else hides model index, shows model index - 1 and
// records the new index + 1.
void carouselBack(const std::vector<TransformRef>& cars, int& index, int& record);
// Turns the first five models (hidden ones too) by 0.5 degrees about their own y axis.
void turnModels(const std::vector<TransformRef>& cars);

// Hides lock images 0 ... cleared - 1, stopping at the end of the list; never shows one.
void hideLocks(const std::vector<ObjectRef>& locks, int cleared);

}  // namespace ui
