// Live reload on the headless engine: a saved scene, template or material loads the scene
// again in place (camera and vehicle kept), a broken save keeps the running scene and reports
// every error with its file:line:col, and many reloads hold the same bodies and sounds.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/shared/LiveReload.h"
#include "platform/audio/AudioSource.h"
#include "platform/gui/GuiSystem.h"
#include "platform/physics/BulletPhysics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "support/EngineFixture.h"
#include "support/TestComponents.h"

namespace {

using namespace eng;
namespace fs = std::filesystem;

// A one-second WAV of silence.
std::string silentWav() {
    // Samples are 16-bit mono, two bytes each, so one second at 8000 samples a second takes 16000
    // bytes.
    const std::uint32_t rate = 8000, bytes = rate * 2;
    // Gives the low n bytes of v, lowest first, as WAV numbers are stored: le(16000, 4) is 80 3e
    // 00 00.
    auto le = [](std::uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
        return s;
    };
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of headers after them plus 16000 of
    // samples gives 16036. The fmt chunk is 16 bytes long: PCM, one channel, the rate, bytes per
    // second, 2 bytes per sample frame, 16 bits.
    return "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) + le(rate * 2, 4) +
           le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\0');
}

// Keeps every source handed to it until it is stopped or forgotten, as the desktop's does.
class KeepingDevice : public AudioDevice {
public:
    // Holds the test's set by reference, so the set has to outlive the device.
    explicit KeepingDevice(std::set<const AudioSource*>& kept) : kept_(kept) {}
    void play(const AudioSource& s) override { kept_.insert(&s); }
    void unpause(const AudioSource& s) override { kept_.insert(&s); }
    // Stopping and forgetting both erase, and erasing a source already gone does nothing, so a
    // source may go through both in either order.
    void stop(const AudioSource& s) override { kept_.erase(&s); }
    void forget(const AudioSource& s) override { kept_.erase(&s); }

private:
    std::set<const AudioSource*>& kept_;
};

constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40], "components": [
    {"type": "MeshRenderer", "fields": {"mesh": "primitive:box", "materials": ["materials/ground.json"]}},
    {"type": "BoxCollider"}]},
  {"template": "cart", "name": "Cart", "position": [0, 2, 0]},
  {"name": "Spawner", "components": [{"type": "Holder", "fields": {"prefab": {"template": "crate"}}}]},
  {"name": "Camera", "position": [0, 3, -8], "components": [{"type": "Camera"}]}
]})";
// With gravity off the cart stays clear of the ground, so a speed given by a test shows as travel.
// The looping sound starts by itself, which puts one source in `sounding`. The first "100" must
// remain the mass, because the template test replaces it by searching for that text.
constexpr const char* kCart = R"({"name": "cart", "tag": "Player", "components": [
  {"type": "Rigidbody", "fields": {"mass": 100, "useGravity": false}},
  {"type": "BoxCollider", "fields": {"size": [1, 1, 2]}},
  {"type": "AudioSource", "fields": {"clip": "sounds/hum.wav", "loop": true, "playOnAwake": true}}]})";

// Writes a small project to the asset folder, loads its one scene and then plays both editor and
// main loop: save() changes a file, run() steps the world and hands it to the reload after every
// frame.
class LiveReloadTest : public test::EngineTest {
protected:
    // The files have to exist before the build is loaded, and the device has to be in place before
    // the scene is, or the cart's hum would start without being recorded in `sounding`.
    LiveReloadTest() {
        assets.write("builds/t.json", R"({"name": "t", "scenes": [{"index": 0, "name": "Yard", "file": "scenes/yard.json"}]})");
        assets.write("scenes/yard.json", kScene);
        assets.write("templates/cart.json", kCart);
        assets.write("templates/crate.json", R"({"name": "crate", "components": [{"type": "Holder", "fields": {"count": 1}}]})");
        assets.write("materials/ground.json", R"({"color": [0.2, 0.6, 0.2, 1]})");
        assets.write("sounds/hum.wav", silentWav());
        std::vector<std::string> errors;
        world.setBuild(Build::load(assets.path(), "t", errors));
        EXPECT_TRUE(errors.empty()) << test::joined(errors);
        world.audio().setDevice(std::make_unique<KeepingDevice>(sounding));
        auto loadErrors = world.loadSceneNow(0);
        EXPECT_TRUE(loadErrors.empty()) << test::joined(loadErrors);
        // Gives the reload a look at the files as first written, so what a test saves later counts
        // as a change.
        reload.afterFrame(world, clock, true);
        // The report is static and outlives a world, so it is cleared at both ends to keep one
        // test's errors out of the next.
        GuiSystem::clearReport();
    }
    ~LiveReloadTest() override {
        GuiSystem::clearReport();
        world.unloadSceneNow(true);  // the sources leave the device while `sounding` lives
        // The world comes from the base class and is destroyed after this fixture's members, so
        // the device is taken away here, before the set it refers to goes.
        world.audio().setDevice(nullptr);
    }

    // Saves a file as an editor that renames a new file over the old one does.
    void save(const std::string& relative, const std::string& text) {
        // The temporary file lies in the same folder, so the rename stays on one file system and
        // swaps the whole text in at once.
        auto p = assets.path() / relative;
        auto tmp = p.parent_path() / (p.filename().string() + "~");
        // The unnamed stream closes at the end of this statement, so the text is fully written
        // before the rename.
        std::ofstream(tmp, std::ios::binary) << text;
        fs::rename(tmp, p);
    }
    // Runs frames of a sixtieth for `seconds`, telling the reload after each; returns how
    // many reloads took place.
    int run(double seconds) {
        // Seconds become whole frames: run(0.6) is 36 frames and run(0.3) is 18.
        int reloads = 0;
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            frames(1);
            // The reload is told this counted time rather than the wall clock, and it moves on
            // even when the world's time scale is 0.
            clock += 1.0 / 60;
            reloads += reload.afterFrame(world, clock, true);
        }
        return reloads;
    }
    // Looks the ground up afresh on every call, because a reload destroys the object and its
    // renderer.
    Color groundColor() {
        return world.findPath("/Ground")->getComponent<MeshRenderer>()->materials.at(0)->color;
    }
    // Counts every collision object in Bullet's world, static ones included, so a body left behind
    // by an unloaded scene would show.
    int bodies() { return BulletPhysics::of(world)->dynamics().getNumCollisionObjects(); }
    int objects() {
        int n = 0;
        world.forEachObject([&](GameObject&) { ++n; });
        return n;
    }

    // The sources the device holds at the moment; a source from an unloaded scene that stayed here
    // would be a leak.
    std::set<const AudioSource*> sounding;
    app::LiveReload reload;
    // Runs on across all the run() calls of one test, so the reload sees time go forward only.
    double clock = 0;
};

TEST_F(LiveReloadTest, ASavedMaterialShowsInPlaceWithTheCameraAndTheMovingCartKept) {
    run(0.5);
    // A Ref turns false once its object is destroyed, which later tells a rebuilt scene from one
    // patched in place.
    Ref<GameObject> oldGround(world.findPath("/Ground"));
    // This pointer dies with the old cart at the reload, so the checks after the save look the
    // body up again.
    Rigidbody* body = world.findPath("/Cart")->getComponent<Rigidbody>();
    body->setVelocity({0, 0, 3});
    // Lets the cart leave its start at z 0, so that keeping its place differs from starting over.
    run(0.5);
    const Vec3 cartAt = world.findPath("/Cart")->transform().position();
    // Far from the file's (0, 3, -8), so a camera put back to its start would be noticed.
    world.findPath("/Camera")->transform().setPosition({5, 6, 7});
    const int bodiesBefore = bodies();
    ASSERT_EQ(sounding.size(), 1u);

    save("materials/ground.json", R"({"color": [0.9, 0.1, 0.1, 1]})");
    // Exactly one: 0 would be a missed save, 2 the same save acted on twice.
    ASSERT_EQ(run(0.6), 1) << test::joined(reload.errors());
    EXPECT_FALSE(oldGround) << "the scene was built again";
    EXPECT_NEAR(groundColor().r, 0.9f, 1e-6);
    EXPECT_EQ(world.findPath("/Camera")->transform().position(), Vec3(5, 6, 7)) << "the camera stays where it was";
    const Vec3 cartNow = world.findPath("/Cart")->transform().position();
    EXPECT_GT(cartNow.z, cartAt.z) << "the cart goes on from where it was, moving";
    EXPECT_GT(world.findPath("/Cart")->getComponent<Rigidbody>()->velocity().z, 1.0f);
    EXPECT_EQ(bodies(), bodiesBefore);
    EXPECT_EQ(sounding.size(), 1u) << "the old cart's sound left the device, the new one's plays";
    EXPECT_TRUE(log.contains(LogLevel::Info, "live reload: materials/ground.json changed; scenes/yard.json loaded again"));
    EXPECT_EQ(run(1.0), 0) << "nothing more changed";
}

// The counterpart of the test above: a kept position gives way when the saved file gives the
// object a new start. The cart drives along z, so an x near 10 can come only from the file.
TEST_F(LiveReloadTest, ACartWhoseStartTheSaveMovedStartsWhereTheFileNowSays) {
    run(0.5);
    world.findPath("/Cart")->getComponent<Rigidbody>()->setVelocity({0, 0, 3});
    run(0.5);
    std::string moved = kScene;
    // 9 is the length of "[0, 2, 0]".
    moved.replace(moved.find("[0, 2, 0]"), 9, "[10, 2, 0]");
    save("scenes/yard.json", moved);
    ASSERT_EQ(run(0.6), 1) << test::joined(reload.errors());
    EXPECT_NEAR(world.findPath("/Cart")->transform().position().x, 10.0f, 0.01f);
}

TEST_F(LiveReloadTest, ABrokenSaveKeepsTheSceneAndReportsEveryErrorUntilAGoodOne) {
    run(0.5);
    Ref<GameObject> ground(world.findPath("/Ground"));
    // Two mistakes: a misspelt field (line 3) and a value of the wrong type (line 6).
    std::string broken = kScene;
    broken.replace(broken.find("\"materials\""), 11, "\"materails\"");
    broken.replace(broken.find("{\"template\": \"crate\"}"), 21, "12");
    // Loading a scene sets the time scale back to 1 and unpauses the sound, so a pause that
    // survives the broken save shows that nothing of the running level was reset.
    world.setTimeScale(0);  // the designer paused the level
    world.audio().setListenerPaused(true);
    save("scenes/yard.json", broken);
    EXPECT_EQ(run(0.6), 0);
    EXPECT_TRUE(ground) << "the running scene stays";
    EXPECT_EQ(world.time().timeScale, 0.0f) << "paused, as it was";
    EXPECT_TRUE(world.audio().listenerPaused());
    ASSERT_EQ(reload.errors().size(), 2u) << test::joined(reload.errors());
    EXPECT_NE(reload.errors()[0].find("scenes/yard.json:3:"), std::string::npos) << reload.errors()[0];
    EXPECT_NE(reload.errors()[0].find("(did you mean \"materials\"?)"), std::string::npos) << reload.errors()[0];
    EXPECT_NE(reload.errors()[1].find("scenes/yard.json:6:"), std::string::npos) << reload.errors()[1];
    EXPECT_EQ(GuiSystem::reportLines(), reload.errors()) << "the errors stay on screen";
    EXPECT_NE(GuiSystem::reportTitle().find("scenes/yard.json has 2 error(s)"), std::string::npos) << GuiSystem::reportTitle();
    EXPECT_TRUE(log.contains(LogLevel::Error, "scenes/yard.json:6:"));
    // Another 120 frames without a save, so a report that faded with time would be gone by the
    // check.
    run(2.0);
    EXPECT_FALSE(GuiSystem::reportLines().empty()) << "the report stays until a good save";

    save("scenes/yard.json", kScene);
    EXPECT_EQ(run(0.6), 1);
    // The same Ref that held through the broken save is empty now, so this time the scene really
    // was replaced.
    EXPECT_FALSE(ground);
    EXPECT_EQ(world.time().timeScale, 1.0f) << "the new scene starts unpaused";
    EXPECT_FALSE(world.audio().listenerPaused());
    EXPECT_TRUE(reload.errors().empty());
    EXPECT_TRUE(GuiSystem::reportLines().empty() && GuiSystem::reportTitle().empty());
}

// A file wrong throughout: the loader's first 50 and its count of the rest, all in the report.
TEST_F(LiveReloadTest, AFileWithMoreErrorsThanTheLoaderTellsSaysSo) {
    run(0.3);
    std::string many = R"({"objects": [)";
    // Doubled braces are literal ones to fmt, and every object but the first gets a comma before
    // it. Each names an unknown component type, which makes 60 errors.
    for (int i = 0; i < 60; ++i) many += fmt::format(R"({}{{"name": "O{}", "components": [{{"type": "Nope"}}]}})", i ? ", " : "", i);
    save("scenes/yard.json", many + "]}");
    EXPECT_EQ(run(0.6), 0);
    // 50 errors plus one closing line for the other 60 - 50 = 10.
    ASSERT_EQ(reload.errors().size(), 51u);
    EXPECT_EQ(GuiSystem::reportLines().size(), 51u);
    EXPECT_NE(GuiSystem::reportLines().back().find("10 more error(s) not shown"), std::string::npos);
    EXPECT_NE(GuiSystem::reportTitle().find("has over 50 error(s)"), std::string::npos) << GuiSystem::reportTitle();
}

TEST_F(LiveReloadTest, SavedTemplatesAreBuiltAgainAndABrokenOneKeepsTheOld) {
    run(0.3);
    Ref<GameObject> oldCrate(world.findPath("/Spawner")->getComponent<test::Holder>()->prefab.get());
    // Without a live template here, the later check that the old one is gone would pass for
    // nothing.
    ASSERT_TRUE(oldCrate);
    save("templates/crate.json", R"({"name": "crate", "components": [{"type": "Holder", "fields": {"count": 2}}]})");
    // Both saves fall between two frames, and the one reload expected below has to take in both
    // templates.
    save("templates/cart.json", std::string(kCart).replace(std::string(kCart).find("100"), 3, "250"));
    ASSERT_EQ(run(0.6), 1) << test::joined(reload.errors());
    EXPECT_FLOAT_EQ(world.findPath("/Cart")->getComponent<Rigidbody>()->mass(), 250.0f) << "an instanced template";
    GameObject* crate = world.findPath("/Spawner")->getComponent<test::Holder>()->prefab.get();
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->getComponent<test::Holder>()->count, 2) << "a template a field names";
    EXPECT_FALSE(oldCrate) << "the old template's objects are gone";

    // Follows the rebuilt template through the next, broken save, where it has to stay alive.
    Ref<GameObject> goodCrate(crate);
    save("templates/crate.json", R"({"name": "crate", "components": [{"type": "Holder", "fields": {"count": "two"}}]})");
    EXPECT_EQ(run(0.6), 0);
    ASSERT_EQ(reload.errors().size(), 1u);
    EXPECT_NE(reload.errors()[0].find("templates/crate.json:1:"), std::string::npos) << reload.errors()[0];
    EXPECT_TRUE(goodCrate) << "the running scene keeps the template it was built with";
    save("templates/crate.json", R"({"name": "crate", "components": [{"type": "Holder", "fields": {"count": 3}}]})");
    ASSERT_EQ(run(0.6), 1) << test::joined(reload.errors());
    EXPECT_EQ(world.findPath("/Spawner")->getComponent<test::Holder>()->prefab->getComponent<test::Holder>()->count, 3);
}

TEST_F(LiveReloadTest, ABrokenMaterialKeepsItsLastGoodValuesAndIsReadAgainWhenMended) {
    run(0.3);
    // The text breaks off inside the array, so it is not even valid JSON. Its green would be 0.1,
    // so the 0.6 checked below can only be the earlier value.
    save("materials/ground.json", R"({"color": [0.9, 0.1)");
    EXPECT_EQ(run(0.6), 0);
    ASSERT_FALSE(reload.errors().empty());
    EXPECT_NE(reload.errors()[0].find("materials/ground.json"), std::string::npos) << reload.errors()[0];
    EXPECT_NEAR(groundColor().g, 0.6f, 1e-6) << "the running scene's material is as it was";
    save("materials/ground.json", R"({"color": [0.1, 0.1, 0.9, 1]})");
    EXPECT_EQ(run(0.6), 1) << test::joined(reload.errors());
    EXPECT_NEAR(groundColor().b, 0.9f, 1e-6);
}

TEST_F(LiveReloadTest, ManyReloadsHoldTheSameObjectsBodiesAndSounds) {
    run(0.3);
    const int objectsBefore = objects(), bodiesBefore = bodies();
    for (int i = 0; i < 12; ++i) {
        // The red differs on every pass, from 0 to 0.55, so each save changes the file's text and
        // has to bring one reload.
        save("materials/ground.json", fmt::format(R"({{"color": [{}, 0.5, 0.5, 1]}})", 0.05 * i));
        ASSERT_EQ(run(0.6), 1) << "save " << i << ": " << test::joined(reload.errors());
    }
    // One object, body or sound left behind per reload would add up to 12 by now.
    EXPECT_EQ(objects(), objectsBefore);
    EXPECT_EQ(bodies(), bodiesBefore);
    EXPECT_EQ(sounding.size(), 1u);
}

TEST_F(LiveReloadTest, SwitchedOffItWatchesNothing) {
    run(0.3);
    Ref<GameObject> ground(world.findPath("/Ground"));
    save("materials/ground.json", R"({"color": [0.9, 0.1, 0.1, 1]})");
    // Sixty frames are longer than the 0.6 seconds in which the other tests see a reload, and the
    // clock runs on as usual, so the switch alone accounts for the silence.
    for (int i = 0; i < 60; ++i) {
        frames(1);
        clock += 1.0 / 60;
        EXPECT_FALSE(reload.afterFrame(world, clock, false));
    }
    EXPECT_TRUE(ground);
    EXPECT_EQ(run(0.6), 0) << "switched on again, it starts from the files as they are";
}

}  // namespace
