// Settings: every setting stored and read back, bad stored values of each kind falling back
// to the default with one warning per key, checked writes, the first run's "SoundOn", and
// the control settings as the input takes them.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "state/GameState.h"
#include "state/Settings.h"

namespace {

using state::Settings;
using Value = eng::PrefValue;

class SettingsTest : public ::testing::Test {
protected:
    // The record of keys already warned about is shared by the whole process, not kept per store.
    // Without a reset on both sides, a warning given in one test would silence the same key in the
    // next.
    SettingsTest() { Settings::resetWarnings(); }
    ~SettingsTest() override { Settings::resetWarnings(); }

    // Reads a setting through the getter of its kind and returns it as a variant. Comparing
    // variants also compares the type held, so an int 1 does not equal a float 1. The key must be
    // in the settings table, as the result of find is used without a null check.
    Value read(const std::string& key) {
        switch (Settings::find(key)->kind) {
            case state::SettingInfo::Kind::Int: return Settings::getInt(store, key);
            case state::SettingInfo::Kind::Float: return Settings::getFloat(store, key);
            case state::SettingInfo::Kind::String: return Settings::getString(store, key);
        }
        return 0;
    }
    int warnings(const std::string& key) const {
        int n = 0;
        // The key is searched for with its quotes, so a warning about "minimapNorthUp" is not
        // counted for "minimap". Each match adds 1, as the condition is a bool.
        for (auto& l : log.lines()) n += l.level == eng::LogLevel::Warning && l.text.find('"' + key + '"') != std::string::npos;
        return n;
    }

    eng::PrefStore store;
    eng::LogCapture log;
};

struct StoredCase {
    const char* key;
    Value value;  // a valid value other than the default
};

class SettingsStored : public SettingsTest, public ::testing::WithParamInterface<StoredCase> {};

// Follows a setting from default to stored value and back by restore. The value must differ from
// the default, or a set that did nothing would pass unnoticed.
TEST_P(SettingsStored, ReadsBackWhatWasStored) {
    const StoredCase& c = GetParam();
    EXPECT_EQ(read(c.key), Settings::find(c.key)->def) << "missing: the default";
    ASSERT_TRUE(Settings::set(store, c.key, c.value));
    EXPECT_EQ(read(c.key), c.value);
    Settings::restore(store, c.key);
    EXPECT_EQ(read(c.key), Settings::find(c.key)->def);
    EXPECT_TRUE(log.lines().empty()) << "valid values warn of nothing";
}

// Some rows sit near the edge of what is taken: a padDeadzone of 0.9 is valid while 0.95 is
// refused further down. "south" is also the default button of Jump, so giving it to Reset shows
// that two actions may share a button. Cases are named by index because the keys hold characters
// such as "." and "+", which test names may not.
INSTANTIATE_TEST_SUITE_P(Table, SettingsStored,
                         ::testing::Values(StoredCase{"val", 1}, StoredCase{"SoundOn", std::string("False")},
                                           StoredCase{"renderQuality", std::string("low")}, StoredCase{"fullscreen", 1},
                                           StoredCase{"renderScale", 0.5f}, StoredCase{"controlMode", std::string("touch")},
                                           StoredCase{"padDeadzone", 0.9f}, StoredCase{"tiltSensitivity", 0.25f},
                                           StoredCase{"bind.Horizontal+", std::string("L")},
                                           StoredCase{"bind.Cancel", std::string("Backspace,Q")},
                                           StoredCase{"minimap", 0}, StoredCase{"minimapNorthUp", 1},
                                           StoredCase{"targetMarker", 0}, StoredCase{"speedUnit", std::string("mph")},
                                           StoredCase{"padbind.Reset", std::string("west")},
                                           StoredCase{"padbind.Reset", std::string("south")},
                                           StoredCase{"padbind.Jump", std::string("dpup")},
                                           StoredCase{"padbind.Jump", std::string("leftshoulder")}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// Every table key being in the set, together with equal sizes, makes the two lists match in both
// directions. A setting added to one list only fails here.
TEST_F(SettingsTest, EverySettingIsForwardedToTheSharedStore) {
    std::set<std::string> forwarded(std::begin(state::keys::settings), std::end(state::keys::settings));
    for (auto& s : Settings::table()) EXPECT_TRUE(forwarded.contains(s.key)) << s.key << " would stay in one build's store";
    EXPECT_EQ(forwarded.size(), Settings::table().size()) << "and every forwarded key is a setting";
}

// Walks the bindings of the input code, not the settings table, so a new binding without a setting
// fails. The default is compared as text because the setting stores its keys in the form that
// format writes.
TEST_F(SettingsTest, EveryBindingHasASettingWithItsDefaultKeys) {
    for (auto& [name, keys] : eng::Controls::defaultBindings()) {
        const state::SettingInfo* s = Settings::find(Settings::bindingKey(name));
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->def, Value(eng::Controls::format(keys)));
    }
}

struct BadCase {
    const char* key;
    Value stored;
};

class SettingsBad : public SettingsTest, public ::testing::WithParamInterface<BadCase> {};

// Stores a bad value behind the back of Settings, then expects the default from both reads, a
// single warning and a refused write.
TEST_P(SettingsBad, FallsBackToTheDefaultWithOneWarning) {
    const BadCase& c = GetParam();
    // The value goes in through the store's own typed setters, because Settings::set would refuse
    // it. decay_t strips the const and the reference from v so that its type can be compared with
    // int and float.
    std::visit([&](auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) store.setInt(c.key, v);
        else if constexpr (std::is_same_v<T, float>) store.setFloat(c.key, v);
        else store.setString(c.key, v);
    }, c.stored);
    EXPECT_EQ(read(c.key), Settings::find(c.key)->def);
    // The second read is there for the count below: a warning given on every read would bring it
    // to 2.
    EXPECT_EQ(read(c.key), Settings::find(c.key)->def);
    EXPECT_EQ(warnings(c.key), 1) << "one warning for the key, however often it is read";
    EXPECT_FALSE(Settings::set(store, c.key, c.stored)) << "nor can it be written";
}

// The type has to match even where the number would fit: fullscreen takes the int 1 but not 1.0f.
// The one exception is the other way round, an int stored for a float setting.
INSTANTIATE_TEST_SUITE_P(
    WrongType, SettingsBad,
    ::testing::Values(BadCase{"val", std::string("1")}, BadCase{"fullscreen", 1.0f}, BadCase{"SoundOn", 1},
                      BadCase{"renderScale", std::string("big")}, BadCase{"controlMode", 0},
                      BadCase{"bind.Jump", 5}, BadCase{"padbind.Reset", 4}, BadCase{"padbind.Jump", 1.0f}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// An int stored for renderScale passes as a type but still meets the range, so 2 is refused just
// like 1.5. Values just outside sit close to valid ones used above: 0.1 against 0.25 for
// tiltSensitivity, 0.2 against 0.5 for renderScale.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SettingsBad,
    ::testing::Values(BadCase{"val", 2}, BadCase{"fullscreen", -1}, BadCase{"renderScale", 0.2f},
                      BadCase{"renderScale", 1.5f}, BadCase{"renderScale", 2}, BadCase{"padDeadzone", 0.95f},
                      BadCase{"tiltSensitivity", 10.0f}, BadCase{"tiltSensitivity", 0.1f}, BadCase{"minimap", 2},
                      BadCase{"minimapNorthUp", -1}, BadCase{"targetMarker", 5}),
    [](const auto& info) { return "case" + std::to_string(info.index); });
// Text is matched exactly, case included, so "true" is refused where "True" and "False" are taken.
// One unknown name spoils a whole key list: "Right,Nope" falls back to the default and does not
// become just "Right". An empty text does not mean unbound; it is refused too.
INSTANTIATE_TEST_SUITE_P(
    Garbage, SettingsBad,
    ::testing::Values(BadCase{"SoundOn", std::string("true")}, BadCase{"SoundOn", std::string("")},
                      BadCase{"renderQuality", std::string("ultra")}, BadCase{"controlMode", std::string("mouse")},
                      BadCase{"speedUnit", std::string("knots")}, BadCase{"speedUnit", 1},
                      BadCase{"bind.Horizontal+", std::string("Right,Nope")}, BadCase{"bind.Jump", std::string("")},
                      BadCase{"bind.Cancel", std::string("\x01\xff")},
                      // Start pauses a level; names are the pad's, lower case; one button each.
                      BadCase{"padbind.Reset", std::string("start")}, BadCase{"padbind.Reset", std::string("Back")},
                      BadCase{"padbind.Reset", std::string("R")}, BadCase{"padbind.Jump", std::string("")},
                      BadCase{"padbind.Jump", std::string("south,west")}, BadCase{"padbind.Jump", std::string("lefttrigger")}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Covers both ways in: a whole number put straight into the store and one written through
// Settings::set. Both read back as floats, without a warning.
TEST_F(SettingsTest, AFloatSettingTakesAWholeNumber) {
    store.setInt("renderScale", 1);  // --pref renderScale=1 stores an int
    EXPECT_FLOAT_EQ(Settings::getFloat(store, "renderScale"), 1.0f);
    ASSERT_TRUE(Settings::set(store, "tiltSensitivity", 2));
    EXPECT_FLOAT_EQ(Settings::getFloat(store, "tiltSensitivity"), 2.0f);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsTest, SoundOnIsWrittenOnceOnTheFirstRunAndKeptAfter) {
    int writes = 0;
    // Counts only writes of "SoundOn". The count has to be checked before the test's own setString
    // below, which the listener would count as well.
    store.setWriteListener([&](const std::string& key, const eng::PrefValue&) { writes += key == "SoundOn"; });
    Settings::firstRun(store);
    EXPECT_EQ(store.getString("SoundOn"), "True");
    Settings::firstRun(store);
    EXPECT_EQ(writes, 1) << "written once";
    store.setString("SoundOn", "False");
    Settings::firstRun(store);
    EXPECT_EQ(store.getString("SoundOn"), "False") << "the player's choice is kept";
}

// Each setting falls back on its own: the bad tiltSensitivity and Jump binding take their
// defaults, while the mode, dead zone and Horizontal+ keep what is stored. Keys stay in the order
// written, L before Right. Vertical+ was never stored, so it gets its default keys without a
// warning.
TEST_F(SettingsTest, ControlsComeFromTheStoreAndBadOnesFromTheDefaults) {
    store.setString("controlMode", "touch");
    store.setFloat("padDeadzone", 0.3f);
    store.setFloat("tiltSensitivity", 9.0f);  // out of range
    store.setString("bind.Horizontal+", "L,Right");
    store.setString("bind.Jump", "Nope");  // not a key
    eng::Controls c = Settings::controls(store);
    EXPECT_EQ(c.mode, eng::Controls::Mode::Touch);
    EXPECT_FLOAT_EQ(c.padDeadzone, 0.3f);
    EXPECT_FLOAT_EQ(c.tiltSensitivity, 1.0f);
    EXPECT_EQ(c.keys("Horizontal+"), (std::vector<eng::Key>{eng::Key::L, eng::Key::Right}));
    EXPECT_EQ(c.keys("Jump"), std::vector<eng::Key>{eng::Key::Space});
    EXPECT_EQ(c.keys("Vertical+"), (std::vector<eng::Key>{eng::Key::Up, eng::Key::W}));
    EXPECT_EQ(warnings("tiltSensitivity") + warnings("bind.Jump"), 2);
}

// The stored "west" is used silently, so the one line logged belongs to Jump. It must name the
// key, the refused text and the button used in its place.
TEST_F(SettingsTest, PadButtonsComeFromTheStoreAndABadOneFromTheDefaultsNamingKeyAndValue) {
    store.setString("padbind.Reset", "west");
    store.setString("padbind.Jump", "trigger");  // not a pad button
    eng::Controls c = Settings::controls(store);
    EXPECT_EQ(c.padButton("Reset"), "west");
    EXPECT_EQ(c.padButton("Jump"), "south");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("setting \"padbind.Jump\": the store holds the string \"trigger\", which it does not "
                                  "take; using \"south\""),
              std::string::npos)
        << log.lines()[0].text;
    // Falling back changes only what is returned; the bad text stays in the store and is not
    // overwritten with the default.
    EXPECT_EQ(store.getString("padbind.Jump"), "trigger") << "what is stored is kept";
    for (auto& [name, button] : eng::Controls::defaultPadButtons())
        EXPECT_EQ(Settings::find(Settings::padBindingKey(name))->def, Value(button)) << name;
}

}  // namespace
