// The result windows' clock texts and the best-time rule: a level's best time is stored, in
// whole centiseconds under "bestTime<N>", only when a run beats it or none is stored, and it
// outlives the program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/PrefStore.h"
#include "state/RunTimes.h"
#include "support/EngineFixture.h"

namespace {

// Minutes do not roll over into hours (3725.25 s reads 62:05.25), and a negative time reads "--".
// 59.999 s must carry into the minute and read 1:00.00, so the time has to be rounded to
// centiseconds before it is split into fields.
TEST(RunTimes, ClocksReadMinutesSecondsAndCentiseconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0:00.00"}, Case{5.004, "0:05.00"}, Case{5.005, "0:05.01"}, Case{59.999, "1:00.00"},
                          Case{65.3, "1:05.30"}, Case{600, "10:00.00"}, Case{3725.25, "62:05.25"}, Case{-1, "--"}})
        EXPECT_EQ(state::formatClock(c.seconds), c.text) << c.seconds;
}

// Each row puts one stored value in a new store, records one run and checks both the store and the
// returned result. With 5000 stored, a run of 4999 replaces it and reports 5000 as previous, while
// 5001 and 5000 leave it alone. A previous of -1 means that no usable time was there, which covers
// 0, -30 and a float as well as a missing key.
TEST(RunTimes, ABestTimeIsStoredOnlyWhenFasterOrMissing) {
    struct Case {
        const char* what;
        eng::PrefValue stored;  // the string "none": no key
        int run;                // centiseconds
        int after;              // the stored value afterwards
        bool newBest;
        int previous;
    };
    const Case cases[] = {
        {"a first completion", std::string("none"), 4210, 4210, true, -1},
        {"a faster run", 5000, 4999, 4999, true, 5000},
        {"a slower run", 5000, 5001, 5000, false, 5000},
        {"an equal run", 5000, 5000, 5000, false, 5000},
        {"zero is no time", 0, 7000, 7000, true, -1},
        {"a negative value is no time", -30, 7000, 7000, true, -1},
        {"a value of another type is no time", 12.5f, 7000, 7000, true, -1},
    };
    for (const Case& c : cases) {
        eng::PrefStore prefs;
        // The pointer s is null for an int or a float, so those enter the block and are written
        // with their own type. The string "none" skips it and leaves the key missing.
        if (auto* s = std::get_if<std::string>(&c.stored); !s || *s != "none") {
            if (auto* i = std::get_if<int>(&c.stored)) prefs.setInt("bestTime3", *i);
            if (auto* f = std::get_if<float>(&c.stored)) prefs.setFloat("bestTime3", *f);
        }
        // A best of 100 for level 4 is faster than every run in the table. If the level number
        // were left out of the key, the runs would be compared with it or overwrite it, and the
        // last check in the loop would fail.
        prefs.setInt("bestTime4", 100);
        state::BestTime r = state::recordBestTime(prefs, 3, c.run);
        EXPECT_EQ(prefs.getInt("bestTime3", -1), c.after) << c.what;
        EXPECT_EQ(r.newBest, c.newBest) << c.what;
        EXPECT_EQ(r.previous, c.previous) << c.what;
        EXPECT_EQ(r.best, c.after) << c.what;
        EXPECT_EQ(prefs.getInt("bestTime4"), 100) << c.what << ": another level's best is its own";
    }
}

// Level 0 stands for no level number: the run is no new best and no key is created, not even
// "bestTime0".
TEST(RunTimes, NoLevelNumberStoresNothing) {
    eng::PrefStore prefs;
    EXPECT_FALSE(state::recordBestTime(prefs, 0, 100).newBest);
    EXPECT_FALSE(prefs.has("bestTime0"));
}

// Three stores open the same file one after another, and the inner blocks close each before the
// next opens, so what is read has to come from the file. The stored time goes from 9150, past a
// refused 9200, to 9000.
TEST(RunTimes, ABestTimeOutlivesTheProgram) {
    test::TempDir dir;
    const auto file = dir.path() / "prefs.sqlite3";
    {
        eng::PrefStore prefs(file);
        EXPECT_TRUE(state::recordBestTime(prefs, 2, 9150).newBest);
    }
    {
        eng::PrefStore prefs(file);
        EXPECT_EQ(state::storedBestTime(prefs, 2), 9150);
        state::BestTime slower = state::recordBestTime(prefs, 2, 9200);
        EXPECT_FALSE(slower.newBest) << "the stored time from the last session still counts";
        EXPECT_TRUE(state::recordBestTime(prefs, 2, 9000).newBest);
    }
    eng::PrefStore prefs(file);
    EXPECT_EQ(prefs.getInt("bestTime2"), 9000);
}

// The id depends on x and z in tenths of a metre, on the order of the points and on their number,
// but not on height. A z of 50.01 falls in the same tenth as 50 (500), while 51 gives 510 and so
// another id.
TEST(RunTimes, ALayoutIdFollowsTheRouteToTheDecimetre) {
    const std::vector<eng::Vec3> route{{0, 0, 0}, {0, 0, 50}, {30, 0, 80}};
    struct Case {
        const char* what;
        std::vector<eng::Vec3> points;
        bool same;
    };
    const Case cases[] = {
        {"the same points", route, true},
        {"another height", {{0, 2, 0}, {0, 1, 50}, {30, 0, 80}}, true},
        {"a move of a centimetre", {{0, 0, 0}, {0, 0, 50.01f}, {30, 0, 80}}, true},
        {"a point moved by a metre", {{0, 0, 0}, {0, 0, 51}, {30, 0, 80}}, false},
        {"x and z swapped", {{0, 0, 0}, {50, 0, 0}, {80, 0, 30}}, false},
        {"the points in another order", {{0, 0, 50}, {0, 0, 0}, {30, 0, 80}}, false},
        {"a point more", {{0, 0, 0}, {0, 0, 50}, {30, 0, 80}, {30, 0, 120}}, false},
    };
    const std::string id = state::layoutId(route);
    EXPECT_EQ(id.size(), 16u);
    for (const Case& c : cases) EXPECT_EQ(state::layoutId(c.points) == id, c.same) << c.what;
    EXPECT_EQ(state::layoutId({}), "") << "no route, no layout";
}

// A time driven on another layout is replaced whatever the run took, and the run is flagged
// oldLayout instead of newBest: 5100 overwrites 5000 under "bbbb". A time without a layout counts
// as this layout's, so there 5100 leaves 5000 in place. A layout without a time is treated as a
// first completion.
TEST(RunTimes, ABestOfAnotherLayoutIsNotComparedWith) {
    struct Case {
        const char* what;
        const char* storedLayout;  // nullptr: no key
        int stored;
        int run;
        int after;
        bool newBest;
        bool oldLayout;
    };
    const Case cases[] = {
        {"the same layout, slower", "aaaa", 5000, 5100, 5000, false, false},
        {"the same layout, faster", "aaaa", 5000, 4900, 4900, true, false},
        {"another layout, slower", "bbbb", 5000, 5100, 5100, false, true},
        {"another layout, faster", "bbbb", 5000, 4900, 4900, false, true},
        {"no layout stored: this one, slower", nullptr, 5000, 5100, 5000, false, false},
        {"no layout stored: this one, faster", nullptr, 5000, 4900, 4900, true, false},
        {"a layout but no time", "bbbb", 0, 5100, 5100, true, false},
    };
    for (const Case& c : cases) {
        eng::PrefStore prefs;
        // A stored 0 in the table means that no time key is written, which is why the read below
        // then expects -1.
        if (c.stored) prefs.setInt("bestTime3", c.stored);
        if (c.storedLayout) prefs.setString("bestLayout3", c.storedLayout);
        // This read must come before recordBestTime, which stores "aaaa" as the layout and so ends
        // the mismatch that old reports. The time of another layout is still returned here, only
        // flagged.
        bool old = false;
        EXPECT_EQ(state::storedBestTime(prefs, 3, "aaaa", &old), c.stored ? c.stored : -1) << c.what;
        EXPECT_EQ(old, c.oldLayout) << c.what;
        state::BestTime r = state::recordBestTime(prefs, 3, c.run, "aaaa");
        EXPECT_EQ(prefs.getInt("bestTime3", -1), c.after) << c.what;
        EXPECT_EQ(prefs.getString("bestLayout3"), "aaaa") << c.what << ": the time is this layout's from now on";
        EXPECT_EQ(r.newBest, c.newBest) << c.what;
        EXPECT_EQ(r.oldLayout, c.oldLayout) << c.what;
        EXPECT_EQ(r.best, c.after) << c.what;
    }
}

TEST(RunTimes, ALayoutChangeOutlivesTheProgramAndTheNewBestHoldsAfterIt) {
    test::TempDir dir;
    const auto file = dir.path() / "prefs.sqlite3";
    {
        eng::PrefStore prefs(file);
        EXPECT_TRUE(state::recordBestTime(prefs, 5, 3000, "old0").newBest);
    }
    {
        eng::PrefStore prefs(file);  // the level's route has changed since
        bool old = false;
        EXPECT_EQ(state::storedBestTime(prefs, 5, "new1", &old), 3000);
        EXPECT_TRUE(old);
        state::BestTime r = state::recordBestTime(prefs, 5, 3500, "new1");
        EXPECT_TRUE(r.oldLayout);
        EXPECT_EQ(r.best, 3500) << "the first run on the new layout is its best, slower or not";
    }
    eng::PrefStore prefs(file);
    // A run on a changed layout would give newBest false too, so this check alone does not prove a
    // comparison. The 3500 still in the store does: had "new1" not been saved with the time, 3600
    // would have replaced it.
    EXPECT_FALSE(state::recordBestTime(prefs, 5, 3600, "new1").newBest) << "compared on the new layout now";
    EXPECT_EQ(prefs.getInt("bestTime5"), 3500);
    EXPECT_EQ(prefs.getString("bestLayout5"), "new1");
}

}  // namespace
