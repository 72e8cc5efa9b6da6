// Animation clips: keyframed child transforms, looping and one-shot.
#include "platform/render/Animation.h"
#include "support/EngineFixture.h"

namespace {

// Loads small scenes from JSON and checks how clips pose their objects, both sampled at a chosen
// time and played over frames. The soldier has a looping walk that swings its Leg child and a
// one-shot reload whose empty track path moves the soldier itself. The sampling tests pose the leg
// directly without running frames; the playback test lets the component advance the clips.
const char* kSoldier = R"({"objects": [{"name": "Soldier", "components": [{"type": "Animation", "fields": {
    "clip": "walk", "clips": [
      {"name": "walk", "length": 1, "loop": true, "tracks": [{"path": "Leg", "keys": [
         {"t": 0, "rotation": [30, 0, 0]}, {"t": 0.5, "rotation": [-30, 0, 0]}, {"t": 1, "rotation": [30, 0, 0]}]}]},
      {"name": "reload", "length": 0.5, "loop": false, "tracks": [{"path": "", "keys": [
         {"t": 0, "position": [0, 0, 0]}, {"t": 0.5, "position": [0, -0.5, 0]}]}]}]}}],
   "children": [{"name": "Leg"}]}]})";

struct SampleCase {
    float t;
    float legPitch;  // degrees about x, signed
};

class AnimationSample : public test::EngineTest, public ::testing::WithParamInterface<SampleCase> {};

// Brings an angle reported in 0 to 360 back to a signed one, so 330 compares as the -30 written in
// the keys.
float signedPitch(const eng::Transform& t) {
    float x = t.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

TEST_P(AnimationSample, InterpolatesBetweenKeys) {
    auto roots = loadText(kSoldier);
    auto* anim = roots[0]->getComponent<eng::Animation>();
    anim->sample(*anim->find("walk"), GetParam().t);
    EXPECT_NEAR(signedPitch(*roots[0]->transform().find("Leg")), GetParam().legPitch, 0.05f);
}

// Times -1 and 5 lie outside the clip; its first and last keys are both 30, so the pose there is
// 30 as well.
INSTANTIATE_TEST_SUITE_P(Table, AnimationSample,
                         ::testing::Values(SampleCase{0, 30}, SampleCase{0.25f, 0}, SampleCase{0.5f, -30},
                                           SampleCase{0.75f, 0}, SampleCase{-1, 30}, SampleCase{5, 30}));

class Animations : public test::EngineTest {};

TEST_F(Animations, PlaysAutomaticallyLoopsAndAOneShotHoldsItsLastPose) {
    auto roots = loadText(kSoldier);
    auto* anim = roots[0]->getComponent<eng::Animation>();
    frames(1);
    EXPECT_TRUE(anim->isPlaying("walk"));
    frames(90, 1.0 / 60);  // 1.5 s and more: the walk loops
    EXPECT_TRUE(anim->isPlaying("walk"));
    // Over 1.5 s have passed on a clip of length 1, so a time below 1 means it wrapped round.
    EXPECT_LT(anim->time(), 1.0f);
    anim->play("reload");
    // One second, twice the length of reload, so it has ended well before the checks.
    frames(60, 1.0 / 60);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(roots[0]->transform().localPosition().y, -0.5f, 1e-4);
}

TEST_F(Animations, BadClipsAreNamedWhenTheSceneLoads) {
    // The keys run from 1 back to 0.5, and the message must name both the clip and the track.
    auto errors = errorsOf(R"({"objects": [{"name": "S", "components": [{"type": "Animation", "fields": {"clips": [
        {"name": "fire", "tracks": [{"path": "Arm", "keys": [{"t": 1}, {"t": 0.5}]}]}]}}]}]})");
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("clip fire, track Arm: keys must be in time order"), std::string::npos) << errors[0];
}

}  // namespace
