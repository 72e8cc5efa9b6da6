// Shared game state: the preference keys and scene-list positions through which scenes
// hand progress and settings to each other. Class-level values live as static members of
// their owner classes (Level_Selection, Play_Level, LiveMenu, Levels, Levelselection,
// level_Selection, levels, CarSelectionLevels, AdManager); this header only names the keys
// and positions.
#pragma once

namespace state {

// Preference-store keys. Case matters: "unLock", "count" and "LevelsCleared" are three
// unrelated progress records of three families of selection screens.
namespace keys {
inline constexpr const char* unLock = "unLock";                // int: highest campaign level open
inline constexpr const char* val = "val";                      // int: 1 = music off
inline constexpr const char* count = "count";                  // int: levels cleared (scene N screens)
inline constexpr const char* LevelsCleared = "LevelsCleared";  // int: levels cleared on the Levels screen
inline constexpr const char* selectedBody = "selectedBody";    // int: body material index (read with 0)
inline constexpr const char* selectedWheel = "selectedWheel";  // int: wheel material index (read with 4)
inline constexpr const char* SoundOn = "SoundOn";              // string: only "True" counts as on
// The settings screen's keys (their kinds, ranges and defaults: Settings.h).
inline constexpr const char* renderQuality = "renderQuality";  // string: low / medium / high
inline constexpr const char* fullscreen = "fullscreen";        // int: 1 = full screen
inline constexpr const char* renderScale = "renderScale";      // float: 3D resolution, 0.5 ... 1
inline constexpr const char* controlMode = "controlMode";      // string: keyboard / touch
inline constexpr const char* padDeadzone = "padDeadzone";      // float: gamepad stick dead zone
inline constexpr const char* tiltSensitivity = "tiltSensitivity";  // float: tilt multiplier
inline constexpr const char* showAds = "showAds";              // int: 1 = the desktop draws its test ads
inline constexpr const char* minimap = "minimap";              // int: 1 = the HUD shows the minimap
inline constexpr const char* minimapNorthUp = "minimapNorthUp";  // int: 1 = north up, 0 = turns with the player
inline constexpr const char* targetMarker = "targetMarker";    // int: 1 = the HUD marks the current target
inline constexpr const char* speedUnit = "speedUnit";          // string: kmh / mph
inline constexpr const char* liveReload = "liveReload";        // int: 1 = the desktop reloads a saved scene
inline constexpr const char* ghosts = "ghosts";                // int: 1 = a level shows its best run's ghost
// Key bindings: "bind." and the binding's name (eng::Controls); keys joined by commas.
inline constexpr const char* bindPrefix = "bind.";
// Pad buttons of the bindings that have one: "padbind." and the binding's name; a pad button's name.
inline constexpr const char* padBindPrefix = "padbind.";
inline constexpr const char* lastGame = "lastGame";            // string: the game the chooser started last
inline constexpr int selectedBodyDefault = 0;
inline constexpr int selectedWheelDefault = 4;

// The settings keys: the player's choices that hold for every build, kept in one settings
// store that all builds share. Every other key is progress, which each build keeps in a store
// of its own (several builds count their levels in "count"). A new settings key joins here.
inline constexpr const char* settings[] = {val,
                                           SoundOn,
                                           renderQuality,
                                           fullscreen,
                                           renderScale,
                                           controlMode,
                                           padDeadzone,
                                           tiltSensitivity,
                                           showAds,
                                           minimap,
                                           minimapNorthUp,
                                           targetMarker,
                                           speedUnit,
                                           liveReload,
                                           ghosts,
                                           "bind.Horizontal+",
                                           "bind.Horizontal-",
                                           "bind.Vertical+",
                                           "bind.Vertical-",
                                           "bind.Jump",
                                           "bind.Cancel",
                                           "bind.TiltLeft",
                                           "bind.TiltRight",
                                           "bind.Reset",
                                           "padbind.Jump",
                                           "padbind.Reset",
                                           lastGame};
}  // namespace keys

// Scene-list positions and names.
namespace scenes {
inline constexpr int MainMenu = 0;           // the main menu
inline constexpr int AfterMenu = 1;          // campaign level selection, or a family's first level scene
inline constexpr int CampaignScene = 2;      // the campaign scene with all fifteen level layouts
inline constexpr const char* CarSelectionScene = "CarSelectionScene";
inline constexpr const char* main_menu = "main_menu";
}  // namespace scenes

inline constexpr int kCampaignLevels = 15;

}  // namespace state
