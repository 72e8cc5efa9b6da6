/*
 * Loads keyframe clips from JSON and plays one at a time on the object and its descendants.
 * playing_ is the index of the running clip, or -1 for none, and time_ is the position within it.
 * play sets both and shows the first pose; onFrame then moves the time on and hands it to sample,
 * which blends the keys around that time for each track. Stopping leaves the objects in the pose
 * they last had.
 */
#include "platform/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace eng {

CONVOY_REGISTER(Animation) {
    c.summary("Plays named clips that move and turn its object's descendants by keyframes (a soldier of primitives "
              "walking, firing, reloading). Each frame it advances the playing clip by scaled time and sets the "
              "local positions and rotations its tracks name; a clip that does not loop holds its last pose.");
    c.field("clips", &Animation::clips)
        .meaning("The clips: each {\"name\", \"length\" (seconds), \"loop\", \"tracks\"}, a track naming a descendant by path "
                 "(\"Body/ArmR\", \"\" for the object itself) with keys in time order, each {\"t\", \"position\", \"rotation\"}.");
    c.field("clip", &Animation::clip)
        .meaning("The clip played from the start when playAutomatically is on; scripts and bindings start others with "
                 "Play.");
    c.field("playAutomatically", &Animation::playAutomatically)
        .meaning("Whether `clip` starts by itself when the scene starts.");
    c.op("Play", &Animation::play);
    c.op("Stop", &Animation::stop);
}

// The order of keys in time is not expressed in this schema; load checks it.
Json FieldCodec<AnimationClip>::schema() {
    Json vec3 = detail::numbersSchema(3, 3);
    Json key = {{"type", "object"},
                {"required", {"t"}},
                {"properties", {{"t", {{"type", "number"}}}, {"position", vec3}, {"rotation", vec3}}}};
    Json track = {{"type", "object"},
                  {"required", {"path", "keys"}},
                  {"properties", {{"path", {{"type", "string"}}}, {"keys", {{"type", "array"}, {"items", key}}}}}};
    return {{"type", "object"},
            {"required", {"name"}},
            {"properties",
             {{"name", {{"type", "string"}}},
              {"length", {{"type", "number"}, {"exclusiveMinimum", 0}}},
              {"loop", {{"type", "boolean"}}},
              {"tracks", {{"type", "array"}, {"items", track}}}}}};
}

// Fills a local clip and moves it into out at the very end, so a failed load leaves out as it was.
bool FieldCodec<AnimationClip>::load(AnimationClip& out, const Json& v, FieldLoadContext& ctx) {
    auto fail = [&](const std::string& m) {
        ctx.error(m);
        return false;
    };
    if (!v.is_object()) return fail("expected an animation clip {\"name\", \"length\", \"loop\", \"tracks\"}");
    AnimationClip c;
    if (!v.contains("name") || !v["name"].is_string()) return fail("an animation clip needs a \"name\"");
    c.name = v["name"].get<std::string>();
    if (v.contains("length")) {
        // A zero length has to be refused because onFrame divides by it when the clip loops.
        if (!v["length"].is_number() || v["length"].get<float>() <= 0) return fail("clip " + c.name + ": \"length\" must be a positive number");
        c.length = v["length"].get<float>();
    }
    if (v.contains("loop")) {
        if (!v["loop"].is_boolean()) return fail("clip " + c.name + ": \"loop\" must be true or false");
        c.loop = v["loop"].get<bool>();
    }
    if (v.contains("tracks")) {
        if (!v["tracks"].is_array()) return fail("clip " + c.name + ": \"tracks\" must be a list");
        for (auto& t : v["tracks"]) {
            AnimationTrack track;
            if (!t.is_object() || !t.contains("path") || !t["path"].is_string() || !t.contains("keys") || !t["keys"].is_array())
                return fail("clip " + c.name + ": a track is {\"path\": \"Child/Path\", \"keys\": [...]}");
            track.path = t["path"].get<std::string>();
            float last = -1;
            for (auto& k : t["keys"]) {
                AnimationKey key;
                if (!k.is_object() || !k.contains("t") || !k["t"].is_number())
                    return fail("clip " + c.name + ", track " + track.path + ": a key needs a time \"t\"");
                key.time = k["t"].get<float>();
                // Equal times are accepted and make a sudden jump: of two keys at 1, times just
                // before blend towards the first, and from 1 on the second counts.
                if (key.time < last) return fail("clip " + c.name + ", track " + track.path + ": keys must be in time order");
                last = key.time;
                // The two channels are independent. A key that lacks one leaves its slot empty,
                // and sampling passes over that key for that channel.
                for (auto [name, slot] : {std::pair{"position", &key.position}, {"rotation", &key.rotation}}) {
                    if (!k.contains(name)) continue;
                    float f[3];
                    if (!detail::loadFloats(k[name], f, 3, ctx, nullptr)) return false;
                    *slot = Vec3(f[0], f[1], f[2]);
                }
                track.keys.push_back(key);
            }
            c.tracks.push_back(std::move(track));
        }
    }
    out = std::move(c);
    return true;
}

// The first clip wins when names repeat, as in play. The pointer leads into clips, so it holds
// only until that list changes.
const AnimationClip* Animation::find(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Turns false once a clip that does not loop reaches its end, as onFrame then resets playing_.
bool Animation::isPlaying(const std::string& name) const {
    return playing_ >= 0 && clips[static_cast<std::size_t>(playing_)].name == name;
}

// Restarts the clip even if it is already running. An unknown name logs a warning and leaves the
// current clip playing.
void Animation::play(std::string name) {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            // Shows the opening pose at once instead of waiting for the next frame.
            sample(clips[i], 0);
            return;
        }
    Log::warning("Animation on " + gameObject().path() + ": no clip \"" + name + "\"");
}

void Animation::stop() { playing_ = -1; }

void Animation::onStart() {
    // A clip already started by a script before this point is not replaced.
    if (playAutomatically && !clip.empty() && playing_ < 0) play(clip);
}

void Animation::onFrame() {
    if (playing_ < 0) return;
    const AnimationClip& c = clips[static_cast<std::size_t>(playing_)];
    time_ += world().time().deltaTime;
    if (c.loop) {
        // Keeps the overshoot, so loops do not drift: with length 2, a time of 2.3 becomes 0.3. A
        // frame longer than the whole clip also works.
        time_ = std::fmod(time_, c.length);
    } else if (time_ >= c.length) {
        // Clamping before the last sample makes the clip end on its exact final pose, however far
        // the frame overshot.
        time_ = c.length;
        sample(c, time_);
        playing_ = -1;
        return;
    }
    sample(c, time_);
}

namespace {
// The two keys around t that carry the given channel, and the blend between them.
template <class Get>
bool around(const std::vector<AnimationKey>& keys, float t, Get get, Vec3& a, Vec3& b, float& u) {
    // Keys without the channel are skipped. With positions at 0 and 2 and only a rotation at 1,
    // asking for the position at 0.5 picks 0 and 2 and gives u = 0.25.
    const AnimationKey* before = nullptr;
    const AnimationKey* after = nullptr;
    for (auto& k : keys) {
        if (!get(k)) continue;
        if (k.time <= t) before = &k;
        if (k.time >= t && !after) after = &k;
    }
    if (!before && !after) return false;
    // Before the first key or after the last, the one neighbour serves as both ends; the span is
    // then 0 and its value is held.
    if (!before) before = after;
    if (!after) after = before;
    a = *get(*before);
    b = *get(*after);
    float span = after->time - before->time;
    u = span > 0 ? (t - before->time) / span : 0.0f;
    return true;
}
}  // namespace

void Animation::sample(const AnimationClip& c, float t) {
    for (auto& track : c.tracks) {
        Transform* tr = track.path.empty() ? &transform() : transform().find(track.path);
        // A track whose path matches no descendant is skipped, and the others still play. Paths
        // are looked up at each sample, so a child added later is picked up.
        if (!tr) continue;
        Vec3 a, b;
        float u;
        if (around(track.keys, t, [](const AnimationKey& k) { return k.position ? &*k.position : nullptr; }, a, b, u))
            tr->setLocalPosition(a + (b - a) * u);
        // Blending quaternions takes the short way round: from 350 to 10 degrees about one axis it
        // turns 20 degrees, not 340 back.
        if (around(track.keys, t, [](const AnimationKey& k) { return k.rotation ? &*k.rotation : nullptr; }, a, b, u))
            tr->setLocalRotation(glm::slerp(quatFromEuler(a), quatFromEuler(b), u));
    }
}

}  // namespace eng
