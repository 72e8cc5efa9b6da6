// docs/tutorial.md: its files, exactly as the page shows them, make a level that passes the
// check and logs the truck crossing the finish line.
#include <filesystem>
#include <fstream>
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

TEST(Tutorial, ItsLevelPassesTheCheckAndLogsTheTruckAtTheFinish) {
    auto files = filesOf(kSource / "docs" / "tutorial.md");
    ASSERT_EQ(files.size(), 3u) << "the page shows a build, a scene and a timeline";
    test::TempDir level;
    // The page's files are written before the links are made. In the reverse order, a page file
    // under one of the shared folders would be written through the link into the source tree; this
    // way the link cannot be created and the call throws.
    for (auto& [path, text] : files) level.write(path, text);
    for (const char* shared : {"templates", "materials", "meshes", "sounds", "textures", "gui"})
        fs::create_directory_symlink(kSource / "assets" / shared, level.path() / shared);

    test::TempDir run;
    test::SimRun check = test::runSim(run.path(), {"--check", "--build", "first-drive", "--assets", level.path().string()});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_NE(check.out.find("build first-drive: 1 scene(s) OK"), std::string::npos) << check.out;

    // The timeline path must be among the files the page shows, since nothing else creates it.
    test::SimRun drive = test::runSim(run.path(), {"--build", "first-drive", "--assets", level.path().string(), "--timeline",
                                                   (level.path() / "timelines/drive.json").string(), "--seconds", "12",
                                                   "--watch", "/Finish/Flag", "--trace", "-"});
    ASSERT_EQ(drive.code, 0) << drive.err;
    // Only log lines that start with ContactLog are kept, so other logging does not matter, but an
    // extra, missing or reordered contact fails the comparison.
    std::vector<std::string> contacts;
    for (auto& e : drive.ofKind("log"))
        if (e["text"].get<std::string>().starts_with("ContactLog")) contacts.push_back(e["text"]);
    EXPECT_EQ(contacts, (std::vector<std::string>{"ContactLog /Finish: trigger enter /Truck (tag Player)",
                                                  "ContactLog /Finish: trigger exit /Truck (tag Player)"}))
        << drive.out;
    auto watches = drive.ofKind("watch");
    // back() on an empty vector is undefined, hence the ASSERT. Only the last report counts, that
    // is, the flag's state when the drive ends.
    ASSERT_FALSE(watches.empty());
    EXPECT_TRUE(watches.back()["active"].get<bool>()) << "the flag is up";
}

}  // namespace
