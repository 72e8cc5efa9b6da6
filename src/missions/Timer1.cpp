/*
 * Looks up a number of seconds for the chosen level, counts it down by frame time and writes it to
 * a Text. The lookup runs on start and again whenever TimeSetting is called, which refills the
 * count. Reaching zero changes only the text's colour.
 */
#include "missions/Timer1.h"

#include <array>

#include "missions/MissionSteps.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Text.h"
#include "ui/level_Selection.h"

namespace {

// Seconds of levels 1 ... 10.
constexpr std::array<float, 10> kAllowance{80, 100, 80, 100, 100, 60, 750, 75, 80, 70};
// The text's colour once the allowance is used up.
constexpr eng::Color kTimeUp{1.0f, 0.25f, 0.2f, 1.0f};

}  // namespace

CONVOY_REGISTER(Timer1) {
    c.summary("A level's time allowance counted down in whole seconds (\"080\", \"079\" ... \"000\", then negative), the "
              "allowance taken from the level chosen; from zero on the text turns red. Nothing ends the level at "
              "zero.");
    c.field("game_over", &Timer1::game_over)
        .meaning("Kept for the scene; nothing uses it.");
    c.field("my_time", &Timer1::my_time)
        .meaning("Seconds left.");
    c.field("time", &Timer1::time)
        .meaning("The Text that shows them.");
    c.op("TimeSetting", &Timer1::TimeSetting);
}

float Timer1::allowance(int level) {
    // The table starts at level 1, so level 7 reads index 6 and gets 750; 0 and 11 fall outside
    // and give 0.
    if (level < 1 || level > static_cast<int>(kAllowance.size())) return 0;
    return kAllowance[static_cast<std::size_t>(level - 1)];
}

void Timer1::onStart() { TimeSetting(); }

void Timer1::TimeSetting() {
    float seconds = allowance(level_Selection::level_no);
    // A result of 0 means no allowance, and my_time then keeps the value it already has.
    if (seconds > 0) my_time = seconds;
}

void Timer1::onFrame() {
    my_time -= static_cast<float>(world().time().deltaTime);
    time->text = missions::paddedWhole(my_time, 3);
    if (my_time <= 0) time->color = kTimeUp;
}
