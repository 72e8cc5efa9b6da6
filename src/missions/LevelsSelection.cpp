/*
 * Shows one of ten level groups according to a number picked on another screen. Creation copies
 * that number from the shared Levels::levelno into var, and the start calls LevelSelection, which
 * works from the copy alone. A later change of Levels::levelno therefore has no effect on this
 * component.
 */
#include "missions/LevelsSelection.h"

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "ui/Levels.h"

namespace {
using Ref = LevelsSelection::ObjectRef LevelsSelection::*;
// The order matters: level n is looked up at index n - 1, and the registration numbers the fields
// by the same positions.
constexpr std::array<Ref, 10> kLevels{&LevelsSelection::Level1, &LevelsSelection::Level2, &LevelsSelection::Level3,
                                      &LevelsSelection::Level4, &LevelsSelection::Level5, &LevelsSelection::Level6,
                                      &LevelsSelection::Level7, &LevelsSelection::Level8, &LevelsSelection::Level9,
                                      &LevelsSelection::Level10};
}  // namespace

CONVOY_REGISTER(LevelsSelection) {
    c.summary("The level script of a scene that holds ten levels: it reads the level chosen on the selection "
              "screen, hides all ten levels' content at start, then shows the chosen one.");
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        c.field("Level" + std::to_string(i + 1), kLevels[i])
            .meaning("The content of level " + std::to_string(i + 1) + ", shown when it is the one chosen.");
    c.op("LevelSelection", &LevelsSelection::LevelSelection);
}

void LevelsSelection::onCreated() { var = Levels::levelno; }

void LevelsSelection::onStart() { LevelSelection(); }

void LevelsSelection::LevelSelection() {
    // Hiding all ten first makes a repeated call give the same result, whatever was visible
    // before.
    for (Ref level : kLevels) (this->*level)->setActive(false);
    for (int n = 1; n <= static_cast<int>(kLevels.size()); ++n) {
        // For var 3 only n = 3 passes, which activates kLevels[2] and logs "Level-3". A var of 0
        // or 11 matches no n.
        if (var != n) continue;
        (this->*kLevels[static_cast<std::size_t>(n - 1)])->setActive(true);
        eng::Log::info("Level-" + std::to_string(n));
    }
}

// The chosen level's loading dock (only the chosen level's group is shown).
bool LevelsSelection::currentTarget(state::LevelTarget& out) const {
    // Found by tag, so this relies on LevelSelection having left just the chosen group active.
    return state::taggedTarget(world(), "Finished", "loading dock", out);
}
