// docs/tutorial.md: its files, exactly as the page shows them, make a level that passes the
// check and logs the truck crossing the finish line.
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

namespace fs = std::filesystem;

// Two levels above the test data folder; docs and assets are looked up from here.
const fs::path kSource = fs::path(CONVOY_TEST_DATA_DIR).parent_path().parent_path();

// "File `PATH`:" followed by a json block, for every file the page shows.
std::vector<std::pair<std::string, std::string>> filesOf(const fs::path& page) {
    // A page that cannot be opened gives an empty text and so an empty result, which the caller's
    // count of three catches.
    std::ifstream in(page);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    std::vector<std::pair<std::string, std::string>> out;
    // Group 1 is the path between the backticks, group 2 the block's body. [\s\S] is used because
    // a dot does not match a newline, and the lazy *? stops at the first closing fence; a greedy
    // match would run on to the last one and swallow the files between.
    static const std::regex file("File `([^`]+)`:\\s*```json\\n([\\s\\S]*?)```");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), file); it != std::sregex_iterator(); ++it)
        out.emplace_back((*it)[1].str(), (*it)[2].str());
    return out;
}

// The page's files in a level folder beside links to the shipped shared assets.
class TutorialLevel {
public:
    TutorialLevel() {
        files_ = filesOf(kSource / "docs" / "tutorial.md");
        for (auto& [path, text] : files_) level_.write(path, text);
        for (const char* shared : {"templates", "materials", "meshes", "sounds", "textures", "gui"})
            fs::create_directory_symlink(kSource / "assets" / shared, level_.path() / shared);
    }
    std::size_t fileCount() const { return files_.size(); }
    const fs::path& path() const { return level_.path(); }

private:
    std::vector<std::pair<std::string, std::string>> files_;
    test::TempDir level_;
};

TEST(Tutorial, ItsLevelPassesTheCheckAndLogsTheTruckAtTheFinish) {
    TutorialLevel level;
    ASSERT_EQ(level.fileCount(), 6u) << "the page shows two builds, their scenes and a timeline for each";

    test::TempDir run;
    test::SimRun check = test::runSim(run.path(), {"--check", "--build", "first-drive", "--assets", level.path().string()});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_NE(check.out.find("build first-drive: 1 scene(s) OK"), std::string::npos) << check.out;

    test::SimRun drive = test::runSim(run.path(), {"--build", "first-drive", "--assets", level.path().string(), "--timeline",
                                                   (level.path() / "timelines/drive.json").string(), "--seconds", "12",
                                                   "--watch", "/Finish/Flag", "--trace", "-"});
    ASSERT_EQ(drive.code, 0) << drive.err;
    std::vector<std::string> contacts;
    for (auto& e : drive.ofKind("log"))
        if (e["text"].get<std::string>().starts_with("ContactLog")) contacts.push_back(e["text"]);
    EXPECT_EQ(contacts, (std::vector<std::string>{"ContactLog /Finish: trigger enter /Truck (tag Player)",
                                                  "ContactLog /Finish: trigger exit /Truck (tag Player)"}))
        << drive.out;
    auto watches = drive.ofKind("watch");
    ASSERT_FALSE(watches.empty());
    EXPECT_TRUE(watches.back()["active"].get<bool>()) << "the flag is up";
}

// Section 5: a delayed action turns the light green, a trigger action opens the barrier half
// a second after the truck reaches the opener, the finish raises the flag, and the flag's own
// delayed action starts the level over three seconds later.
TEST(Tutorial, ItsWhenXDoYLevelOpensTheBarrierRaisesTheFlagAndStartsOver) {
    TutorialLevel level;
    test::TempDir run;
    test::SimRun check = test::runSim(run.path(), {"--check", "--build", "gates", "--assets", level.path().string()});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.err, "") << "no warnings";

    test::SimRun drive = test::runSim(
        run.path(), {"--build", "gates", "--assets", level.path().string(), "--timeline",
                     (level.path() / "timelines/wait_for_green.json").string(), "--seconds", "12", "--watch",
                     "/StartLight/Green", "--watch", "/Barrier", "--watch", "/Finish/Flag", "--trace", "-"});
    ASSERT_EQ(drive.code, 0) << drive.err;
    // Each watch's changes in order, as (time, active).
    std::map<std::string, std::vector<std::pair<double, bool>>> seen;
    for (auto& e : drive.ofKind("watch")) seen[e["target"]].emplace_back(e["t"].get<double>(), e["active"].get<bool>());
    std::vector<double> loads;
    for (auto& e : drive.ofKind("scene")) loads.push_back(e["t"].get<double>());
    ASSERT_EQ(loads.size(), 2u) << "the first load and the start over\n" << drive.out;

    auto& green = seen["/StartLight/Green"];
    ASSERT_GE(green.size(), 4u) << drive.out;
    EXPECT_FALSE(green[0].second);
    EXPECT_TRUE(green[1].second);
    EXPECT_NEAR(green[1].first, 1.0, 0.05) << "green one second in";

    auto& barrier = seen["/Barrier"];
    ASSERT_GE(barrier.size(), 2u) << drive.out;
    EXPECT_TRUE(barrier[0].second);
    EXPECT_FALSE(barrier[1].second) << "the barrier opened";

    auto& flag = seen["/Finish/Flag"];
    ASSERT_GE(flag.size(), 3u) << drive.out;
    EXPECT_FALSE(flag[0].second);
    EXPECT_TRUE(flag[1].second) << "the truck reached the finish through the opened barrier";
    EXPECT_GT(flag[1].first, barrier[1].first);
    EXPECT_NEAR(loads[1] - flag[1].first, 3.0, 0.05) << "the level starts over three seconds after the flag";
    // After the start over: the flag down, the barrier back, the light red, then green again.
    EXPECT_FALSE(flag[2].second);
    EXPECT_NEAR(flag[2].first, loads[1], 0.05);
    EXPECT_TRUE(barrier[2].second);
    EXPECT_FALSE(green[2].second);
    EXPECT_TRUE(green[3].second);
    EXPECT_NEAR(green[3].first - loads[1], 1.0, 0.05);
}

}  // namespace
