// Steps that the level windows, finish detectors and panel menus of the mission builds share:
// advancing a "count"-style progress key, the next scene of the list, the click and unmute of
// the audio source on a script's own object, opening a link, and the request for the next ad.
#pragma once

#include <string>

namespace eng {
class Component;
class World;
}  // namespace eng

namespace state {

// Advance count: reads the key (default 0) and the index of the scene being played; stores the
// value + 1 when the index is greater than the value, else stores the value unchanged.
void advanceCount(eng::World& world, const std::string& key);
// The value advanceCount would store, without storing it.
int advancedCount(eng::World& world, const std::string& key);

// Loads the scene after the current one in the scene list. The last scene of a build has no
// follower: its Next leads back to the build's menu (scene 0).
void loadNextScene(eng::World& world);

// Click: plays the audio source on the handler's own object (nothing without one).
void click(const eng::Component& handler);

// Unmute: clears the mute flag of the audio source on the handler's own object.
void unmute(const eng::Component& handler);

// Opens a store or chooser link through the world; an unset (empty) link opens nothing.
void openLink(eng::World& world, const std::string& url);

// Asks the ad manager for the next ad of sequence 0 (nothing when no manager exists).
void requestAd();

}  // namespace state
