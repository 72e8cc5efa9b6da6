// The display settings' validated reads, as the desktop polls them every frame: stored values in
// and out of range and of the wrong type, and one warning per key however often a bad value is
// polled.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "state/GameState.h"
#include "state/Settings.h"

using eng::LogCapture;
using eng::LogLevel;
using eng::PrefStore;
using state::Settings;

namespace {

// One row of the read table. The fullscreen and renderScale members hold what the reads must give,
// not what was stored, so a row that stores one key still expects the other's default: false and
// 1.0.
struct ReadCase {
    const char* name;
    std::function<void(PrefStore&)> store;  // what the store holds
    bool fullscreen;
    float renderScale;
    int warnings;  // after many reads of both keys
};

// Has to sit in the same namespace as ReadCase, because googletest finds it by argument-dependent
// lookup. Failures then show the row's name instead of the raw bytes of the struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

using state::keys::fullscreen;
using state::keys::renderScale;

class DisplaySettingsRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(DisplaySettingsRead, GivesTheValueOrTheDefaultWithOneWarningPerKey) {
    const ReadCase& c = GetParam();
    PrefStore prefs;
    c.store(prefs);
    // The record of keys already warned about belongs to the class, not to a store, so it outlives
    // a test. Without this reset an earlier row with a bad renderScale would leave a later one
    // counting 0 warnings instead of 1.
    Settings::resetWarnings();
    LogCapture log;
    for (int frame = 0; frame < 5; ++frame) {
        // A stored 2 passed through unchecked would also differ from 1, so for that row it is the
        // warning count that proves the fallback.
        EXPECT_EQ(Settings::getInt(prefs, fullscreen) == 1, c.fullscreen);
        EXPECT_FLOAT_EQ(Settings::getFloat(prefs, renderScale), c.renderScale);
    }
    auto warnings = std::count_if(log.lines().begin(), log.lines().end(), [](auto& l) { return l.level == LogLevel::Warning; });
    EXPECT_EQ(warnings, c.warnings);
    // Holds for any captured line, not just warnings. Rows that log nothing pass without entering
    // the loop.
    for (auto& l : log.lines()) EXPECT_NE(l.text.find("using"), std::string::npos) << l.text;
}

// 0.49 and 0.5 pin the lower end of the scale. An int is accepted for the scale and then
// range-checked: 1 passes, 0 does not. Both 1 and a rejected value read as 1.0, so the warning
// count tells them apart.
INSTANTIATE_TEST_SUITE_P(
    Values, DisplaySettingsRead,
    ::testing::Values(
        ReadCase{"NothingStored", [](PrefStore&) {}, false, 1.0f, 0},
        ReadCase{"FullScreenOn", [](PrefStore& p) { p.setInt(fullscreen, 1); }, true, 1.0f, 0},
        ReadCase{"FullScreenOff", [](PrefStore& p) { p.setInt(fullscreen, 0); }, false, 1.0f, 0},
        ReadCase{"FullScreenTwoIsBad", [](PrefStore& p) { p.setInt(fullscreen, 2); }, false, 1.0f, 1},
        ReadCase{"FullScreenAsTextIsBad", [](PrefStore& p) { p.setString(fullscreen, "1"); }, false, 1.0f, 1},
        ReadCase{"FullScreenAsFloatIsBad", [](PrefStore& p) { p.setFloat(fullscreen, 1.0f); }, false, 1.0f, 1},
        ReadCase{"ScaleHalf", [](PrefStore& p) { p.setFloat(renderScale, 0.5f); }, false, 0.5f, 0},
        ReadCase{"ScaleInside", [](PrefStore& p) { p.setFloat(renderScale, 0.75f); }, false, 0.75f, 0},
        ReadCase{"ScaleWholeOneAsInt", [](PrefStore& p) { p.setInt(renderScale, 1); }, false, 1.0f, 0},
        ReadCase{"ScaleBelowRange", [](PrefStore& p) { p.setFloat(renderScale, 0.49f); }, false, 1.0f, 1},
        ReadCase{"ScaleAboveRange", [](PrefStore& p) { p.setFloat(renderScale, 1.5f); }, false, 1.0f, 1},
        ReadCase{"ScaleZeroAsInt", [](PrefStore& p) { p.setInt(renderScale, 0); }, false, 1.0f, 1},
        ReadCase{"ScaleAsText", [](PrefStore& p) { p.setString(renderScale, "0.5"); }, false, 1.0f, 1},
        ReadCase{"BothBad", [](PrefStore& p) { p.setInt(fullscreen, -1), p.setFloat(renderScale, 2.0f); }, false, 1.0f, 2},
        ReadCase{"BothGood", [](PrefStore& p) { p.setInt(fullscreen, 1), p.setFloat(renderScale, 0.6f); }, true, 0.6f, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The mark is kept per key, not per value: 7 warns, 0.5 is read normally but does not clear the
// mark, and -3 then falls back to 1.0 without a second line.
TEST(DisplaySettings, AValueMendedDuringTheRunIsReadAtOnceAndAnotherBadOneStaysQuiet) {
    PrefStore prefs;
    Settings::resetWarnings();
    LogCapture log;
    prefs.setFloat(renderScale, 7.0f);
    EXPECT_FLOAT_EQ(Settings::getFloat(prefs, renderScale), 1.0f);
    prefs.setFloat(renderScale, 0.5f);
    EXPECT_FLOAT_EQ(Settings::getFloat(prefs, renderScale), 0.5f);
    prefs.setFloat(renderScale, -3.0f);
    EXPECT_FLOAT_EQ(Settings::getFloat(prefs, renderScale), 1.0f);
    ASSERT_EQ(log.lines().size(), 1u);
    // Checks that the single line came from the first bad value, 7, and not from the later -3.
    EXPECT_NE(log.lines()[0].text.find("\"renderScale\": the store holds the float 7"), std::string::npos) << log.lines()[0].text;
}

}  // namespace
