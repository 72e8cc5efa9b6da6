// Animation: named clips of keyframed child transforms (a soldier of primitives walking,
// firing standing, reloading squatting).
//
// A clip has a length, a loop switch and tracks; a track names a descendant by its relative
// path ("Body/ArmR", or "" for the object itself) and lists keys in time order, each with a
// local position and/or local Euler angles. Between keys positions are interpolated
// linearly and rotations spherically; before the first key and after the last one the
// nearest key holds. Clips advance with scaled time in the frame update; a clip that does
// not loop stops at its end, holding its last pose.
//   scene form: {"name": "walk", "length": 1, "loop": true, "tracks": [{"path": "LegL",
//                 "keys": [{"t": 0, "rotation": [30, 0, 0]}, {"t": 0.5, "rotation": [-30, 0, 0]}]}]}
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace eng {

struct AnimationKey {
    float time = 0;
    std::optional<Vec3> position;
    std::optional<Vec3> rotation;  // Euler degrees
};

struct AnimationTrack {
    std::string path;
    std::vector<AnimationKey> keys;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationTrack> tracks;
};

template <> struct FieldCodec<AnimationClip> {
    static std::string typeName() { return "animation clip"; }
    static Json schema();
    static bool load(AnimationClip& out, const Json& v, FieldLoadContext& ctx);
};

class Animation : public Component {
    CONVOY_COMPONENT(Animation)
public:
    std::vector<AnimationClip> clips;
    std::string clip;               // played at start when playAutomatically
    bool playAutomatically = true;

    // Starts a clip from its beginning; an unknown name logs a warning.
    void play(std::string name);
    void stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool isPlaying(const std::string& name) const;
    // Poses the tracks of a clip at a time (seconds), as the frame update does.
    void sample(const AnimationClip& c, float t);
    const AnimationClip* find(const std::string& name) const;
    float time() const { return time_; }

private:
    void onStart() override;
    void onFrame() override;

    int playing_ = -1;
    float time_ = 0;
};

}  // namespace eng
