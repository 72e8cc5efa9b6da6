// Scene files: values of every field type, references, templates, bindings, and the errors
// that name file, object, component and field.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/TestComponents.h"

using namespace eng;
using test::Holder;
using test::Recorder;

namespace {

// Smallest valid PNG header and WAV file, enough for the asset store.
std::string pngHeader(int w, int h) {
    // The length 16 is passed because the bytes hold NULs: without it the string would end after
    // the 8-byte signature. What follows is the chunk length 13 and the type IHDR.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores numbers high byte first, so a width of 64 goes out as 00 00 00 40 in hex.
    for (int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    // Zeros fill the last five of IHDR's 13 bytes (4 + 4 + 5). No checksum or pixel data follows,
    // so this suits tests that read no more than the picture's size.
    s.append(5, '\0');
    return s;
}

// A WAV file of silence; `format` 1 is integer PCM, 3 float. `claimed` replaces the data
// chunk's size in its header.
struct WavShape {
    // The defaults give 16-bit mono integer PCM, so a caller names just the property it wants to
    // differ.
    int channels = 1, bits = 16, format = 1;
    // A negative value means that the true size is written. The type is wider than the 32-bit
    // header field so that it can hold both -1 and 0xFFFFFFFF.
    long long claimed = -1;
};
// Writes a 44-byte header and then the zeroed samples. `samples` is counted per channel: wav(1000,
// 500) has frames of 2 bytes, 1000 bytes of data and half a second of sound.
std::string wav(int sampleRate, int samples, WavShape shape = {}) {
    // Appends the low n bytes of v, lowest first, as WAV requires: le(s, 1000, 4) writes E8 03 00
    // 00.
    auto le = [](std::string& s, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // Bytes for one sample of all channels together: 8 channels of 16 bits take 16, one channel of
    // 32 bits takes 4.
    const auto frame = static_cast<std::uint32_t>(shape.channels * shape.bits / 8);
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples) * frame;
    std::string s = "RIFF";
    // RIFF counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk, 8 for the data
    // chunk's header, then the samples. The true size is used even when `claimed` is set, so the
    // false number stands in the data chunk alone.
    le(s, 36 + bytes, 4);
    s += "WAVEfmt ";
    // Size of the fmt chunk's body, the six fields written next: 2 + 2 + 4 + 4 + 2 + 2. Adding a
    // field means changing this and the 36 above.
    le(s, 16, 4);
    le(s, static_cast<std::uint32_t>(shape.format), 2);
    le(s, static_cast<std::uint32_t>(shape.channels), 2);
    le(s, static_cast<std::uint32_t>(sampleRate), 4);
    le(s, static_cast<std::uint32_t>(sampleRate) * frame, 4);
    le(s, frame, 2);
    le(s, static_cast<std::uint32_t>(shape.bits), 2);
    s += "data";
    // For huge.wav this writes 4294967295 although 100 bytes follow (50 samples of 2 bytes), the
    // two numbers that its error case expects to read back.
    le(s, shape.claimed >= 0 ? static_cast<std::uint32_t>(shape.claimed) : bytes, 4);
    s.append(bytes, '\0');
    return s;
}

// gtest constructs a new fixture for each test, so the files below exist before a test body loads
// a scene that names them. SceneErrors derives from this class and relies on the same files, so
// renaming one here also affects its table.
class SceneFiles : public test::EngineTest {
protected:
    SceneFiles() {
        assets.write("textures/lock.png", pngHeader(64, 32));
        assets.write("sounds/click.wav", wav(1000, 500));
        // Three sounds that each depart from click.wav's shape in one way: channel count, sample
        // format, claimed size. Scenes in the SceneErrors table refer to them, each expecting its
        // own message.
        assets.write("sounds/eight.wav", wav(1000, 50, {.channels = 8}));
        assets.write("sounds/float.wav", wav(1000, 50, {.bits = 32, .format = 3}));
        assets.write("sounds/huge.wav", wav(1000, 50, {.claimed = 0xFFFFFFFFll}));
        // "Lid" and "." are relative to the crate itself, so each instance can resolve them to its
        // own objects. `count` is not set here, which is why an unchanged crate shows the Holder's
        // default of 7.
        assets.write("templates/crate.json", R"({"name": "Crate", "tag": "Crate", "components": [
            {"type": "Holder", "fields": {"label": "crate", "target": "Lid", "place": "."}}],
            "children": [{"name": "Lid", "position": [0, 1, 0]}]})");
        // The two templates instance each other, so expanding either would go on without end. The
        // "template cycle" case starts from loop_a.
        assets.write("templates/loop_a.json", R"({"name": "A", "children": [{"template": "loop_b"}]})");
        assets.write("templates/loop_b.json", R"({"name": "B", "children": [{"template": "loop_a"}]})");
    }
    // The path must name an object that has a Holder, as both lookups are dereferenced. The check
    // is an EXPECT because gtest's ASSERT macros need a function that returns void; it puts the
    // path into the failure message.
    Holder& holderAt(const std::string& path) {
        GameObject* o = world.findPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<Holder>();
    }
};

}  // namespace

// One scene sets each kind of field once, and the checks then compare the loaded Holder with the
// text. Target is a separate object so that references of several types can aim at it.
TEST_F(SceneFiles, ReadsEveryFieldType) {
    loadText(R"({"objects": [
      {"name": "Target", "tag": "Mines", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "Recorder", "fields": {"label": "t"}}]},
      {"name": "H", "components": [{"type": "Holder", "enabled": false, "fields": {
         "flag": true, "count": -3, "speed": 2.5, "label": "hello", "offset": [1, 0, -1],
         "tint": "#ff000080", "area": [10, 20, 300, 40], "mode": "Fast", "numbers": [1, 2, 3],
         "target": "/Target", "targets": ["/Target", null], "place": "/Target", "recorder": "/Target",
         "prefab": {"template": "crate"}, "picture": "textures/lock.png", "clip": "sounds/click.wav",
         "onClick": {"object": "/H", "component": "Holder", "op": "ping"}}}]}]})");
    Holder& h = holderAt("/H");
    GameObject* target = world.findPath("/Target");
    EXPECT_FALSE(h.enabled());
    EXPECT_TRUE(h.flag);
    EXPECT_EQ(h.count, -3);
    EXPECT_FLOAT_EQ(h.speed, 2.5f);
    EXPECT_EQ(h.label, "hello");
    EXPECT_EQ(h.offset, Vec3(1, 0, -1));
    // The last two hex digits are the alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(h.area, (Rect{10, 20, 300, 40}));
    EXPECT_EQ(h.mode, test::TestMode::Fast);
    EXPECT_EQ(h.numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(h.target.get(), target);
    // ASSERT, because the next lines index the list. A JSON null keeps its place as an empty
    // reference, so the size is 2 and not 1.
    ASSERT_EQ(h.targets.size(), 2u);
    EXPECT_EQ(h.targets[0].get(), target);
    EXPECT_EQ(h.targets[1].get(), nullptr);
    // The same path "/Target" gives a different thing for each field type: the object for
    // `target`, its transform for `place`, its Recorder for `recorder`.
    EXPECT_EQ(h.place.get(), &target->transform());
    EXPECT_EQ(h.recorder.get(), target->getComponent<Recorder>());
    // A template given as a field value is built as a prototype that the field points to. It has
    // to stay out of searches of the world, or a lookup by name could return it in place of a
    // scene object.
    ASSERT_NE(h.prefab.get(), nullptr);
    EXPECT_TRUE(h.prefab->isPrototype());
    EXPECT_EQ(world.find("Crate"), nullptr) << "a template's prototype is not in the scene";
    ASSERT_NE(h.picture, nullptr);
    EXPECT_EQ(h.picture->width, 64);
    EXPECT_EQ(h.picture->height, 32);
    ASSERT_NE(h.clip, nullptr);
    // 500 samples at 1000 per second.
    EXPECT_DOUBLE_EQ(h.clip->length, 0.5);
    ASSERT_TRUE(h.onClick);
    // The binding calls ping on H's own Holder. It works although that component was loaded with
    // "enabled": false.
    EXPECT_TRUE(h.onClick.invoke());
    EXPECT_EQ(h.pings, 1);
    EXPECT_EQ(target->tag(), "Mines");
    EXPECT_EQ(target->layer(), 8);
    // A turn of 90 degrees about y leaves the object facing along +x, which fixes both the unit
    // and the direction of the file's angles.
    EXPECT_NEAR(target->transform().forward().x, 1, 1e-5);
}

// Follows references through two kinds of copying: a template instanced twice by the file, then
// one of those instances copied at run time.
TEST_F(SceneFiles, TemplatesInstanceWithOverridesAndCopyWithReferencesRemapped) {
    loadText(R"({"objects": [
      {"name": "Yard", "children": [
        {"template": "crate", "name": "Crate1", "position": [5, 0, 0],
         "overrides": {".": {"components": {"Holder": {"fields": {"count": 42}}}},
                       "Lid": {"active": false}}},
        {"template": "crate", "name": "Crate2"}]}]})");
    Holder& c1 = holderAt("/Yard/Crate1");
    Holder& c2 = holderAt("/Yard/Crate2");
    EXPECT_EQ(c1.count, 42);
    // The second crate keeps the default, so an override changes its own instance and not the
    // shared template.
    EXPECT_EQ(c2.count, 7);
    EXPECT_EQ(c1.label, "crate");
    EXPECT_EQ(c1.target.get(), world.findPath("/Yard/Crate1/Lid")) << "template paths resolve inside the instance";
    EXPECT_FALSE(world.findPath("/Yard/Crate1/Lid")->activeSelf());
    EXPECT_EQ(c1.transform().position(), Vec3(5, 0, 0));

    // Crate2 is the source because Crate1 carries overrides, such as its inactive lid.
    GameObject& copy = world.instantiate(c2.gameObject(), Vec3(0, 0, 9), quatFromEuler({0, 180, 0}));
    Holder* cc = copy.getComponent<Holder>();
    ASSERT_NE(cc, nullptr);
    // The conditional keeps a failed find from being dereferenced. What is compared is the copy's
    // own Lid; a reference carried over unchanged would still point at Crate2's.
    EXPECT_EQ(cc->target.get(), copy.transform().find("Lid") ? &copy.transform().find("Lid")->gameObject() : nullptr)
        << "a copy's references into its own tree point at the copies";
    // "." named the crate itself, so in the copy it must mean the copy's transform.
    EXPECT_EQ(cc->place.get(), &copy.transform());
    EXPECT_NEAR(copy.transform().position().z, 9, 1e-5);
    EXPECT_TRUE(copy.isLive());
}

TEST_F(SceneFiles, APrototypeCopiesToALiveObject) {
    loadText(R"({"objects": [{"name": "H", "components": [{"type": "Holder", "fields": {"prefab": {"template": "crate"}}}]}]})");
    Holder& h = holderAt("/H");
    GameObject& made = world.instantiate(*h.prefab, Vec3(1, 2, 3), Quat(1, 0, 0, 0));
    EXPECT_FALSE(made.isPrototype());
    EXPECT_TRUE(made.isLive());
    // The prototype was loaded from the same template and has the same tag, yet the search returns
    // the new object.
    EXPECT_EQ(world.findWithTag("Crate"), &made);
    // The reference moves from the prototype's Lid to the copy's, as it does between two scene
    // objects.
    EXPECT_EQ(made.getComponent<Holder>()->target.get(), &made.transform().find("Lid")->gameObject());
}

// One row of the error table: `what` labels a failure, `scene` is the text to load.
struct ErrorCase {
    const char* what;
    const char* scene;
    std::vector<std::string> mustContain;  // all in one error line
};

// The parameter interface is added beside the fixture because SceneFiles already brings in gtest's
// Test base.
class SceneErrors : public SceneFiles, public ::testing::WithParamInterface<ErrorCase> {};

// Runs once for each row of the table below. Other errors may appear next to the expected one; a
// single match is enough.
TEST_P(SceneErrors, NameFileObjectComponentAndField) {
    const ErrorCase& c = GetParam();
    auto errors = errorsOf(c.scene);
    ASSERT_FALSE(errors.empty()) << c.what;
    bool found = false;
    for (auto& e : errors) {
        // A matching line has to start with a file: the scene text is reported as test.json, a
        // template under its own path. The parts must then all occur in this same line, so
        // fragments spread over two errors do not count.
        bool all = e.starts_with("test.json") || e.starts_with("templates/");
        for (auto& part : c.mustContain) all = all && e.find(part) != std::string::npos;
        found = found || all;
    }
    EXPECT_TRUE(found) << c.what << "\n" << test::joined(errors);
    EXPECT_TRUE(world.roots().empty()) << "a scene with errors builds nothing";
}

// Each row breaks one thing and lists fragments, not whole lines, so wording around them may
// change. The syntax row has its doubled comma after a newline, hence "test.json:2:". A list
// element is named with its index from 0: in [1, "x"] the bad one is numbers[1]. Cases are named
// by index because gtest allows no spaces in test names; `what` identifies the row when it fails.
// Inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneErrors,
    ::testing::Values(
        ErrorCase{"syntax", "{\"objects\": [\n  {\"name\": \"A\",, }]}", {"test.json:2:", "not valid JSON"}},
        ErrorCase{"no objects list", R"({"things": []})", {"unknown key \"things\""}},
        ErrorCase{"unknown class", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                  {"/A/B", "unknown component class \"Nope\""}},
        ErrorCase{"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
                  {"/A", "Holder.cuont", "unknown field"}},
        ErrorCase{"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "many"}}]}]})",
                  {"/A", "Holder.count", "expected an integer"}},
        ErrorCase{"fraction for int", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": 1.5}}]}]})",
                  {"Holder.count", "expected an integer"}},
        ErrorCase{"bad list element", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"numbers": [1, "x"]}}]}]})",
                  {"Holder.numbers[1]", "expected an integer"}},
        ErrorCase{"bad enum", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"mode": "Warp"}}]}]})",
                  {"Holder.mode", "Off, Slow, Fast"}},
        ErrorCase{"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"target": "/A/Missing"}}]}]})",
                  {"/A", "Holder.target", "nothing named \"Missing\""}},
        ErrorCase{"ambiguous path", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"target": "/B"}}]}, {"name": "B"}, {"name": "B"}]})",
                  {"Holder.target", "ambiguous", "2 objects named \"B\""}},
        ErrorCase{"component missing on object", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"recorder": "/A"}}]}]})",
                  {"Holder.recorder", "has no Recorder"}},
        ErrorCase{"unknown template instance", R"({"objects": [{"template": "nothing"}]})", {"unknown template \"nothing\""}},
        ErrorCase{"unknown template in a field", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"prefab": {"template": "nothing"}}}]}]})",
                  {"Holder.prefab", "unknown template \"nothing\""}},
        ErrorCase{"template cycle", R"({"objects": [{"template": "loop_a"}]})", {"instances itself"}},
        ErrorCase{"unknown asset", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"picture": "textures/none.png"}}]}]})",
                  {"Holder.picture", "not found"}},
        ErrorCase{"asset outside the folder", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"clip": "../../etc/passwd"}}]}]})",
                  {"Holder.clip", "without \"..\""}},
        ErrorCase{"wrong asset kind", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"picture": "sounds/click.wav"}}]}]})",
                  {"Holder.picture", "not a PNG"}},
        ErrorCase{"sound with eight channels", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"clip": "sounds/eight.wav"}}]}]})",
                  {"Holder.clip", "\"sounds/eight.wav\" has 8 channels (expected mono or stereo)"}},
        ErrorCase{"sound of float samples", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"clip": "sounds/float.wav"}}]}]})",
                  {"Holder.clip", "\"sounds/float.wav\": 32-bit float samples cannot be played"}},
        ErrorCase{"sound whose header claims 4 GiB", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"clip": "sounds/huge.wav"}}]}]})",
                  {"Holder.clip", "\"sounds/huge.wav\" is a damaged WAV file: its data claims 4294967295 bytes, the file holds 100"}},
        ErrorCase{"binding to unknown op", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": {"object": "/A", "component": "Holder", "op": "pong"}}}]}]})",
                  {"Holder.onClick", "no operation \"pong\""}},
        ErrorCase{"binding to op with arguments", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": {"object": "/A", "component": "Holder", "op": "add"}}}]}]})",
                  {"Holder.onClick", "Holder.add takes 1 argument(s); the binding gives 0"}},
        ErrorCase{"binding argument of the wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": {"object": "/A", "component": "Holder", "op": "add", "args": ["x"]}}}]}]})",
                  {"Holder.onClick", "argument 1 must be of type int"}},
        ErrorCase{"object binding to an unknown op", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": {"object": "/A", "component": "GameObject", "op": "Destroy", "args": [true]}}}]}]})",
                  {"Holder.onClick", "GameObject has no operation \"Destroy\""}},
        ErrorCase{"object binding without its argument", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"onClick": {"object": "/A", "component": "GameObject", "op": "SetActive"}}}]}]})",
                  {"Holder.onClick", "SetActive takes one argument, true or false"}},
        ErrorCase{"override of a missing path", R"({"objects": [{"template": "crate", "overrides": {"Lod": {"active": false}}}]})",
                  {"override path \"Lod\""}},
        ErrorCase{"object without a name", R"({"objects": [{"tag": "X"}]})", {"without a \"name\""}},
        ErrorCase{"bad vector", R"({"objects": [{"name": "A", "position": [1, 2]}]})", {"/A", "\"position\" must be a list of three"}},
        ErrorCase{"field values outside fields", R"({"objects": [{"name": "A", "components": [{"type": "Holder", "count": 3}]}]})",
                  {"Holder: unknown key \"count\""}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(SceneFiles, ABindingCarriesConstantArguments) {
    loadText(R"({"objects": [{"name": "H", "components": [{"type": "Holder", "fields": {
        "onClick": {"object": "/H", "component": "Holder", "op": "add", "args": [5]}}}]}]})");
    Holder& h = holderAt("/H");
    ASSERT_TRUE(h.onClick.invoke());
    ASSERT_TRUE(h.onClick.invoke());
    // The count starts at its default 7, and each call adds the stored 5: 7 + 5 + 5.
    EXPECT_EQ(h.count, 17);
}

// Two bindings act on the same object: Switch turns Off on, and Off's own Holder turns it off
// again. The second gives its argument as the number 0, which is taken as false.
TEST_F(SceneFiles, AnObjectBindingSwitchesItsObjectAndCopiesPointAtTheCopy) {
    loadText(R"({"objects": [{"name": "Switch", "components": [
        {"type": "Holder", "fields": {"onClick": {"object": "/Switch/Off", "component": "GameObject", "op": "SetActive", "args": [true]}}}],
        "children": [{"name": "Off", "active": false, "components": [
            {"type": "Holder", "fields": {"onClick": {"object": "/Switch/Off", "component": "GameObject", "op": "SetActive", "args": [0]}}}]}]}]})");
    Holder& on = holderAt("/Switch");
    GameObject& off = *world.findPath("/Switch/Off");
    ASSERT_TRUE(on.onClick.invoke());
    EXPECT_TRUE(off.activeSelf());
    ASSERT_TRUE(off.getComponent<Holder>()->onClick.invoke());
    EXPECT_FALSE(off.activeSelf());

    // The copy is made while Off is inactive, so its child starts inactive too and the next invoke
    // has a visible effect.
    GameObject& copy = world.instantiate(on.gameObject(), Vec3(0), Quat(1, 0, 0, 0));
    GameObject& copiedOff = copy.transform().find("Off")->gameObject();
    ASSERT_TRUE(copy.getComponent<Holder>()->onClick.invoke());
    EXPECT_TRUE(copiedOff.activeSelf()) << "the copy's button switches the copy's object";
    // The original has to stay off: had the copied binding kept its old target, this is the object
    // it would have switched.
    EXPECT_FALSE(off.activeSelf());

    world.destroy(copiedOff);
    // A frame runs after the destroy before the binding is tried. With its target gone, invoke
    // reports false.
    frames(1);
    EXPECT_FALSE(copy.getComponent<Holder>()->onClick.invoke()) << "the object is gone";
}

TEST_F(SceneFiles, AllErrorsOfAFileAreReportedTogether) {
    auto errors = errorsOf(R"({"objects": [
      {"name": "A", "components": [{"type": "Nope"}, {"type": "Holder", "fields": {"count": "x", "target": "/Z"}}]}]})");
    // The three are the class Nope, the text given for an integer, and the reference to "/Z". An
    // unknown class on an object must not keep its other components from being checked.
    EXPECT_EQ(errors.size(), 3u) << test::joined(errors);
}

TEST_F(SceneFiles, DeepNestingIsAnErrorNotACrash) {
    std::string deep = R"({"name": "leaf"})";
    // Built from the inside out: each pass wraps the text so far in one more parent, giving 200
    // levels above the leaf.
    for (int i = 0; i < 200; ++i) deep = R"({"name": "n", "children": [)" + deep + "]}";
    auto errors = errorsOf(R"({"objects": [)" + deep + "]}");
    ASSERT_FALSE(errors.empty());
    // The limit has to be the first error, and the test leaves its exact number open.
    EXPECT_NE(errors.front().find("nested more than"), std::string::npos);
}

TEST_F(SceneFiles, ALoadedSceneStartsInTheNextFrameAfterCreatedAndEnabled) {
    // The journal may hold entries from before this load, and the checks below compare it from
    // index 0.
    test::journal().clear();
    loadText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "fields": {"label": "a"}}]},
                             {"name": "B", "active": false, "components": [{"type": "Recorder", "fields": {"label": "b"}}]}]})");
    // B is inactive and writes nothing, not even "created". A has no "start" yet, since that waits
    // for a frame.
    EXPECT_EQ(test::journal(), (std::vector<std::string>{"a:created", "a:enabled"}));
    frames(1);
    EXPECT_EQ(test::journal()[2], "a:start");
}

// Cab is inactive and stands before Bed, so a search that ignored the active state would return
// the wrong Recorder.
TEST_F(SceneFiles, ComponentsAreFoundByTypeAndByClassName) {
    loadText(R"({"objects": [
      {"name": "Truck", "components": [{"type": "Holder"}], "children": [
        {"name": "Cab", "active": false, "components": [{"type": "Recorder", "fields": {"label": "cab"}}]},
        {"name": "Bed", "components": [{"type": "Recorder", "fields": {"label": "bed"}}]}]}]})");
    GameObject& truck = *world.findPath("/Truck");
    EXPECT_EQ(truck.getComponent("Holder"), truck.getComponent<Holder>());
    // getComponent looks at the object itself; the Recorders on the children do not count.
    EXPECT_EQ(truck.getComponent("Recorder"), nullptr);
    // The search by class name returns a base pointer, so a cast is needed to read the label.
    auto* active = dynamic_cast<Recorder*>(truck.getComponentInChildren("Recorder"));
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->label, "bed") << "inactive objects are skipped";
    // Passing true includes inactive objects, so Cab's Recorder is counted with Bed's.
    EXPECT_EQ(truck.getComponentsInChildren("Recorder", true).size(), 2u);
    EXPECT_EQ(truck.getComponentsInChildren<Recorder>(true).size(), 2u);
    EXPECT_EQ(world.findComponent("Recorder"), active);
    EXPECT_EQ(world.findComponent<Holder>(), truck.getComponent<Holder>());
    EXPECT_EQ(world.findComponent("NoSuchClass"), nullptr);
    EXPECT_EQ(world.find("Cab"), nullptr) << "find sees active objects only";
    EXPECT_NE(world.findPath("/Truck/Cab"), nullptr) << "paths reach inactive objects";
}

TEST_F(SceneFiles, DeeplyNestedValuesAreRejectedWithoutRecursion) {
    // A real template, so that the failure in the first scene comes from its "tag" value and not
    // from an unknown name.
    assets.write("templates/plain.json", R"({"name": "Plain"})");
    // 20000 balanced brackets are valid JSON, but code that called itself once per level could run
    // out of stack. The loop places them once beside a template and once in a component's field,
    // since the two are read differently.
    std::string deep(20000, '[');
    deep += std::string(20000, ']');
    for (const std::string& scene : {R"({"objects": [{"template": "plain", "name": "x", "tag": )" + deep + "}]}",
                                     R"({"objects": [{"name": "x", "components": [{"type": "Holder", "fields": {"numbers": )" +
                                         deep + "}}]}]}"}) {
        auto errors = errorsOf(scene);
        ASSERT_FALSE(errors.empty());
    }
}

TEST_F(SceneFiles, TemplateNamesStayInsideTheTemplatesFolder) {
    // An absolute path, a step upwards and a backslash. The last is escaped twice, for C++ and for
    // JSON, so the loader sees a\b.
    for (const char* name : {"/etc/passwd", "../scenes/x", "a\\\\b"}) {
        auto errors = errorsOf(std::string(R"({"objects": [{"template": ")") + name + "\"}]}");
        // Exactly one error: a refused name must not also be reported as a missing file.
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_NE(errors[0].find("bad template name"), std::string::npos) << errors[0];
    }
}
