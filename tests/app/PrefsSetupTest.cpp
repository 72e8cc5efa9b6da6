// The preference stores the programs open: each build's progress in a store of its own, the
// settings in one shared store, the campaign's settings carried over once, --prefs as one
// store for everything, damaged files moved aside one store at a time.
#include <chrono>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"
#include "support/SimProcess.h"

namespace {

namespace fs = std::filesystem;
using eng::PrefStore;
using eng::PrefValue;
using Entries = std::vector<std::pair<std::string, PrefValue>>;

// Points XDG_DATA_HOME at a fresh folder for each test, so the default store paths lead there and
// not to the user's own data. Log output to stderr is a static setting, so it is switched back on
// afterwards.
class PrefsSetup : public ::testing::Test {
protected:
    PrefsSetup() { eng::Log::setStderr(false); }
    ~PrefsSetup() override { eng::Log::setStderr(true); }

    fs::path store(const std::string& name) const { return data.path() / "convoy" / name; }
    // Files in the data folder whose names start with `prefix`, SQLite's journals left out.
    std::vector<std::string> filesStartingWith(const std::string& prefix) const {
        // An empty prefix lists every store, and a folder not yet made gives an empty list; the
        // check matters because directory_iterator throws on a missing folder.
        std::vector<std::string> out;
        if (fs::is_directory(data.path() / "convoy"))
            for (auto& e : fs::directory_iterator(data.path() / "convoy")) {
                std::string name = e.path().filename().string();
                // In write-ahead mode SQLite keeps "-wal" and "-shm" files beside an open
                // database; counting them would make the totals depend on whether a store is open.
                if (name.starts_with(prefix) && !name.ends_with("-wal") && !name.ends_with("-shm")) out.push_back(name);
            }
        return out;
    }

    // Must stay declared before `env`, whose initializer uses its path. Members are destroyed in
    // reverse, so the variable is dealt with before the folder goes.
    test::TempDir data;
    test::ScopedEnv env{"XDG_DATA_HOME", data.path().c_str()};
};

TEST_F(PrefsSetup, EachBuildKeepsItsProgressAndAllShareTheSettings) {
    EXPECT_EQ(app::progressStorePath("campaign"), store("prefs.sqlite3")) << "the campaign keeps its old file";
    EXPECT_EQ(app::progressStorePath("missions"), store("progress-missions.sqlite3"));
    EXPECT_EQ(app::settingsStorePath(), store("settings.sqlite3"));

    // The counts all differ, so a build reading another's progress would be caught. The first loop
    // writes and closes each store, the second opens them again.
    struct Run {
        const char* build;
        int count;
    } runs[] = {{"campaign", 2}, {"missions", 5}, {"rally", 7}};
    for (auto& r : runs) {
        auto prefs = app::openPrefs("", r.build);
        EXPECT_EQ(prefs->getInt("count"), 0) << r.build << " starts with no progress of its own";
        prefs->setInt("count", r.count);
        // The count of 2 marks the campaign, which runs first and finds no setting; the later
        // builds find the 1 written by the run before.
        EXPECT_EQ(prefs->getInt("val"), r.count == 2 ? 0 : 1) << r.build << " sees the setting another build wrote";
        prefs->setInt("val", 1);
        prefs->setString("SoundOn", "True");
    }
    for (auto& r : runs) {
        auto prefs = app::openPrefs("", r.build);
        // Through the opened store both files read as one list, ordered by key with capitals
        // first, hence SoundOn before count. Reading the progress file directly then shows that
        // the settings are not in it.
        EXPECT_EQ(prefs->all(), (Entries{{"SoundOn", std::string("True")}, {"count", r.count}, {"val", 1}})) << r.build;
        EXPECT_EQ(PrefStore::readFile(app::progressStorePath(r.build)), (Entries{{"count", r.count}})) << r.build;
    }
    EXPECT_EQ(PrefStore::readFile(app::settingsStorePath()), (Entries{{"SoundOn", std::string("True")}, {"val", 1}}));
}

TEST_F(PrefsSetup, TheCampaignsSettingsAreCarriedOverOnceAndLeftInPlace) {
    {
        // The block closes this store before openPrefs looks for settings to carry over.
        PrefStore campaign(store("prefs.sqlite3"));
        campaign.setInt("val", 1);
        campaign.setString("SoundOn", "True");
        // unLock and count are progress, val and SoundOn are settings, so the old file holds both
        // kinds and the carry-over has to pick.
        campaign.setInt("unLock", 4);
        campaign.setInt("count", 3);
    }
    const Entries campaignBefore = PrefStore::readFile(store("prefs.sqlite3"));
    {
        auto missions = app::openPrefs("", "missions");
        EXPECT_EQ(missions->getInt("val"), 1);
        EXPECT_EQ(missions->getString("SoundOn"), "True");
        EXPECT_EQ(missions->getInt("count"), 0) << "progress is not carried over";
        EXPECT_FALSE(missions->has("unLock"));
        // Makes the shared value 0 while the campaign's file still says 1, so a second carry-over
        // would show as a 1.
        missions->setInt("val", 0);
    }
    EXPECT_EQ(PrefStore::readFile(store("prefs.sqlite3")), campaignBefore) << "the campaign's store is only read";
    EXPECT_TRUE(filesStartingWith("settings.sqlite3.").empty()) << "no staging file is left";

    {
        PrefStore campaign(store("prefs.sqlite3"));
        campaign.setInt("val", 1);  // a later write there (a --prefs run on it, say)
    }
    for (const char* build : {"campaign", "rally"}) {
        auto prefs = app::openPrefs("", build);
        // The default of -1 tells a stored 0 from a missing key, which a default of 0 would hide.
        EXPECT_EQ(prefs->getInt("val", -1), 0) << build << ": the shared setting is never overwritten";
    }
    EXPECT_EQ(app::openPrefs("", "campaign")->getInt("unLock"), 4) << "the campaign's progress stays where it was";
}

TEST_F(PrefsSetup, AnExistingSettingsStoreTakesNothingFromTheCampaign) {
    {
        // A settings store that exists but lacks SoundOn: not even the missing key may be filled
        // from the campaign, whose two values are chosen to differ from the expected ones.
        PrefStore settings(store("settings.sqlite3"));
        settings.setInt("val", 0);
        PrefStore campaign(store("prefs.sqlite3"));
        campaign.setInt("val", 1);
        campaign.setString("SoundOn", "False");
    }
    auto prefs = app::openPrefs("", "campaign");
    EXPECT_EQ(prefs->getInt("val", -1), 0);
    EXPECT_EQ(prefs->getString("SoundOn"), "True") << "the first run's value, not the campaign's";
}

TEST_F(PrefsSetup, PrefsNamesOneStoreForEverything) {
    test::TempDir elsewhere;
    fs::path file = elsewhere.path() / "run.sqlite3";
    {
        auto prefs = app::openPrefs(file.string(), "missions");
        // With no store behind it, settings keys have nowhere else to go and land in the named
        // file beside the progress.
        EXPECT_EQ(prefs->forwardStore(), nullptr);
        prefs->setInt("count", 2);
        prefs->setInt("val", 1);
    }
    EXPECT_EQ(PrefStore::readFile(file), (Entries{{"SoundOn", std::string("True")}, {"count", 2}, {"val", 1}}))
        << "with the first run's SoundOn";
    // Even the folder must be absent, so the default stores were not so much as opened for reading
    // and created empty.
    EXPECT_FALSE(fs::exists(data.path() / "convoy")) << "the user's stores are not touched";
}

TEST_F(PrefsSetup, ADamagedStoreIsMovedAsideWithoutTouchingTheOther) {
    // Each case damages one of the two stores a build uses. The keys of that store are lost and
    // those of the other remain: with the settings damaged val goes and count stays, with the
    // progress damaged it is the other way round.
    struct Case {
        const char* damaged;
        const char* build;
        Entries want;  // what the run sees afterwards (a fresh settings store gets the first run's SoundOn)
    } cases[] = {
        {"settings.sqlite3", "missions", {{"SoundOn", std::string("True")}, {"count", 6}}},
        {"progress-missions.sqlite3", "missions", {{"SoundOn", std::string("True")}, {"val", 1}}},
        {"prefs.sqlite3", "campaign", {{"SoundOn", std::string("True")}, {"val", 1}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.damaged);
        // Clears what the last case left, as the file counts below cover the whole folder.
        fs::remove_all(data.path() / "convoy");
        {
            auto prefs = app::openPrefs("", c.build);
            prefs->setInt("count", 6);
            prefs->setInt("val", 1);
        }
        // The store was closed with the block above, so this replaces all its content with text
        // that lacks SQLite's header.
        std::ofstream(store(c.damaged), std::ios::binary | std::ios::trunc) << "not a store at all, just some text";
        // Has to exist before the reopening, which is when the warning is logged.
        eng::LogCapture log;
        auto prefs = app::openPrefs("", c.build);
        EXPECT_EQ(prefs->all(), c.want);
        EXPECT_EQ(filesStartingWith(std::string(c.damaged) + ".bad-").size(), 1u);
        // Three are the undamaged store, the damaged file under its new name and the fresh one
        // made in its place.
        EXPECT_EQ(filesStartingWith("").size(), 3u) << "the two stores and the damaged one; nothing else moved";
        EXPECT_TRUE(log.contains(eng::LogLevel::Warning, store(c.damaged).string()));
    }
}

// The same routing through convoy-sim, on the user's stores: the "pref" and "end" events
// cover both stores, and two builds that both count in "count" keep their own counts.
TEST_F(PrefsSetup, ConvoySimRunsOnTheBuildsStores) {
    // The assets and the data folder are shared by all the runs, so what one process saves is
    // there for the next.
    test::TempDir assets, dir;
    for (const char* build : {"campaign", "missions"}) {
        assets.write(fmt::format("builds/{}.json", build),
                     fmt::format(R"({{"name": "{}", "scenes": [{{"index": 0, "name": "Menu", "file": "scenes/menu.json"}}]}})", build));
    }
    assets.write("scenes/menu.json", R"({"objects": [{"name": "Menu"}]})");
    // Runs the simulator as a process of its own for two frames, so values reach a later run
    // through the files alone. Each "key=value" becomes its own --pref argument.
    auto run = [&](const char* build, std::vector<std::string> prefs) {
        std::vector<std::string> args{"--assets", assets.path().string(), "--build", build, "--frames", "2", "--trace", "-"};
        for (auto& p : prefs) args.insert(args.end(), {"--pref", p});
        test::SimRun r = test::runSimWithDataHome(dir.path(), data.path(), args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    };
    test::SimRun first = run("missions", {"count=4", "val=1"});
    auto written = first.ofKind("pref");
    // Stops the test if an event is missing, since the next check indexes the second one.
    ASSERT_EQ(written.size(), 2u) << first.out;
    EXPECT_EQ(written[1]["key"], "val") << "a write to the settings store is traced";
    // Sets only its own count; the val of 1 expected for the campaign below comes from the
    // missions run.
    run("campaign", {"count=2"});
    // No --pref this time, so the values in the end event were read from the stores: the
    // campaign's 2 has not replaced the 4.
    EXPECT_EQ(run("missions", {}).ofKind("end").at(0)["prefs"],
              (nlohmann::json{{"SoundOn", "True"}, {"count", 4}, {"val", 1}}));
    EXPECT_EQ(run("campaign", {}).ofKind("end").at(0)["prefs"],
              (nlohmann::json{{"SoundOn", "True"}, {"count", 2}, {"val", 1}}));
    EXPECT_TRUE(fs::exists(store("progress-missions.sqlite3")));
}

}  // namespace

namespace {

// Text of the notice in the GUI pass's drawing, or empty.
std::string shownNotice(eng::World& w) {
    // Searches what the last frame drew rather than asking GuiSystem for its notice, so a notice
    // that is set but not drawn counts as not shown. A world without a GUI gives an empty string.
    auto* gui = eng::GuiSystem::of(w);
    if (!gui) return {};
    for (auto& c : gui->drawList().commands)
        if (c.kind == eng::DrawCommand::Kind::Text && c.text.starts_with("Progress cannot be saved")) return c.text;
    return {};
}

// The player sees on screen, once per failure, that progress is not being saved: where the
// store cannot be kept at all at start, and when a write of a running game fails (here the
// store locked by another program), for a few seconds each; nothing while saves land.
TEST(SavingProblems, AreShownOnScreenOncePerFailure) {
    eng::Log::setStderr(false);
    test::TempDir dir;
    // A plain file stands where a folder is needed, so the folders of the path below it cannot be
    // created.
    dir.write("plain", "a file where the store's folder would be");
    {
        auto store = app::openPrefs((dir.path() / "plain" / "convoy" / "prefs.sqlite3").string(), "campaign");
        EXPECT_EQ(store->savingProblem(), "no place to keep it");
        // The notice is already set although no world exists yet: it is static, so a failure at
        // start can wait for the first frame.
        EXPECT_EQ(eng::GuiSystem::notice(), "Progress cannot be saved: no place to keep it");
    }

    // Clears the notice of the first part, which would otherwise be drawn by the world below.
    eng::GuiSystem::showNotice("");
    auto store = app::openPrefs((dir.path() / "ok" / "prefs.sqlite3").string(), "campaign");
    // SQLite waits this long for a lock before a write fails; 20 ms keeps the locked writes short.
    store->setBusyTimeout(std::chrono::milliseconds(20));
    EXPECT_EQ(store->savingProblem(), "");
    eng::WorldConfig cfg;
    cfg.assetRoot = dir.path();
    // The world is given a plain pointer, so the store is declared first and outlives it.
    cfg.prefs = store.get();
    eng::World w(cfg);
    w.setScreenSize({1280, 720});
    w.frame(1.0 / 60);
    EXPECT_EQ(shownNotice(w), "") << "saves land: nothing to tell";

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / "ok" / "prefs.sqlite3").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so writes from the
    // store's own connection fail until the rollback.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("unLock", 3);
    // A second failure before any frame is drawn; the value 4 is kept in memory in place of the 3.
    store->setInt("unLock", 4);
    w.frame(1.0 / 60);
    EXPECT_EQ(store->savingProblem(), "locked by another program");
    EXPECT_EQ(shownNotice(w), "Progress cannot be saved: locked by another program");
    // 420 frames are 7 seconds of game time, longer than the notice stays up.
    for (int i = 0; i < 7 * 60; ++i) w.frame(1.0 / 60);
    EXPECT_EQ(shownNotice(w), "") << "the notice goes after a few seconds";
    // The lock is still held and no write has landed in between, so this belongs to the failure
    // already told.
    store->setInt("unLock", 5);  // the same failure: not told again
    w.frame(1.0 / 60);
    EXPECT_EQ(shownNotice(w), "");

    // Ends the transaction and with it the lock, so the next write can go through.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    store->setInt("count", 1);  // lands, and carries the kept ones
    EXPECT_EQ(store->savingProblem(), "");
    // The file must hold as many entries as the store has in memory; had the unLock kept during
    // the lock been dropped, it would be one short.
    EXPECT_EQ(PrefStore::readFile(dir.path() / "ok" / "prefs.sqlite3").size(), store->all().size());
    eng::Log::setStderr(true);
}

}  // namespace
