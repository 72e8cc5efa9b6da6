// The result windows' clock texts and the best-time rule: a level's best time is stored, in
// whole centiseconds under "bestTime<N>", only when a run beats it or none is stored, and it
// outlives the program.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/PrefStore.h"
#include "state/RunTimes.h"
#include "support/EngineFixture.h"

namespace {

TEST(RunTimes, ClocksReadMinutesSecondsAndCentiseconds) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c : {Case{0, "0:00.00"}, Case{5.004, "0:05.00"}, Case{5.005, "0:05.01"}, Case{59.999, "1:00.00"},
                          Case{65.3, "1:05.30"}, Case{600, "10:00.00"}, Case{3725.25, "62:05.25"}, Case{-1, "--"}})
        EXPECT_EQ(state::formatClock(c.seconds), c.text) << c.seconds;
}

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
        if (auto* s = std::get_if<std::string>(&c.stored); !s || *s != "none") {
            if (auto* i = std::get_if<int>(&c.stored)) prefs.setInt("bestTime3", *i);
            if (auto* f = std::get_if<float>(&c.stored)) prefs.setFloat("bestTime3", *f);
        }
        prefs.setInt("bestTime4", 100);
        state::BestTime r = state::recordBestTime(prefs, 3, c.run);
        EXPECT_EQ(prefs.getInt("bestTime3", -1), c.after) << c.what;
        EXPECT_EQ(r.newBest, c.newBest) << c.what;
        EXPECT_EQ(r.previous, c.previous) << c.what;
        EXPECT_EQ(r.best, c.after) << c.what;
        EXPECT_EQ(prefs.getInt("bestTime4"), 100) << c.what << ": another level's best is its own";
    }
}

TEST(RunTimes, NoLevelNumberStoresNothing) {
    eng::PrefStore prefs;
    EXPECT_FALSE(state::recordBestTime(prefs, 0, 100).newBest);
    EXPECT_FALSE(prefs.has("bestTime0"));
}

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

}  // namespace
