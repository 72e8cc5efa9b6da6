// FileWatch: which watched files changed, told once each change has settled, however the
// editor saves (in place, a new file renamed over the old one, removed and written again).
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shared/FileWatch.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& p, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream(p, std::ios::binary | mode) << text;
}

// An editor that writes the whole new text to a file beside it and renames that over the old.
void renameOver(const fs::path& p, const std::string& text) {
    auto tmp = p.parent_path() / ("." + p.filename().string() + ".swp");
    writeFile(tmp, text);
    fs::rename(tmp, p);
}

// One look of the watch: what the files undergo before it, and what it must tell.
struct Step {
    std::function<void(const fs::path& dir)> before;
    std::vector<std::string> told;  // file names, in the order watched
};

struct WatchCase {
    const char* name;
    std::vector<Step> steps;
};
void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

const auto nothing = [](const fs::path&) {};

class Watch : public ::testing::TestWithParam<WatchCase> {};

// Three files watched (scene.json, crate.json, red.json), each first written "v1".
TEST_P(Watch, TellsEachSettledChangeOnce) {
    test::TempDir dir;
    std::vector<fs::path> files;
    for (const char* n : {"scene.json", "crate.json", "red.json"}) files.push_back(dir.write(n, "v1"));
    app::FileWatch watch;
    watch.watch(files);
    int look = 0;
    for (const Step& s : GetParam().steps) {
        s.before(dir.path());
        std::vector<std::string> told;
        for (auto& f : watch.poll()) told.push_back(f.filename().string());
        EXPECT_EQ(told, s.told) << "look " << look;
        ++look;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, Watch,
    ::testing::Values(
        WatchCase{"NothingChanged", {{nothing, {}}, {nothing, {}}, {nothing, {}}}},
        WatchCase{"WrittenInPlace",
                  {{[](const fs::path& d) { writeFile(d / "scene.json", "version 2"); }, {}},
                   {nothing, {"scene.json"}},
                   {nothing, {}}}},
        WatchCase{"RenamedOverTheOld",
                  {{[](const fs::path& d) { renameOver(d / "red.json", "v2"); }, {}},
                   {nothing, {"red.json"}},
                   {nothing, {}}}},
        // Two files saved between two looks are told together, in the order watched.
        WatchCase{"SeveralFiles",
                  {{[](const fs::path& d) {
                        renameOver(d / "red.json", "v2");
                        writeFile(d / "scene.json", "version 2");
                    },
                    {}},
                   {nothing, {"scene.json", "red.json"}},
                   {nothing, {}}}},
        // Caught half-written: told once, when it stops growing.
        WatchCase{"HalfWritten",
                  {{[](const fs::path& d) { writeFile(d / "crate.json", "{\"na"); }, {}},
                   {[](const fs::path& d) { writeFile(d / "crate.json", "me\": 1}", std::ios::app); }, {}},
                   {nothing, {"crate.json"}},
                   {nothing, {}}}},
        // Removed and written again, with a look in between: told once, when it is back.
        WatchCase{"MissingForAMoment",
                  {{[](const fs::path& d) { fs::remove(d / "scene.json"); }, {}},
                   {[](const fs::path& d) { writeFile(d / "scene.json", "version 2"); }, {}},
                   {nothing, {"scene.json"}},
                   {nothing, {}}}},
        // A file that stays away is a change too (the loader then says it is missing).
        WatchCase{"Removed",
                  {{[](const fs::path& d) { fs::remove(d / "crate.json"); }, {}}, {nothing, {"crate.json"}}, {nothing, {}}}},
        // Saved again after being told: told again.
        WatchCase{"SavedTwice",
                  {{[](const fs::path& d) { renameOver(d / "scene.json", "v2"); }, {}},
                   {nothing, {"scene.json"}},
                   {[](const fs::path& d) { renameOver(d / "scene.json", "v3 longer"); }, {}},
                   {nothing, {"scene.json"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FileWatchSet, AFileKeptAcrossANewListKeepsItsStateAndANewOneStartsFromNow) {
    test::TempDir dir;
    auto a = dir.write("a.json", "1"), b = dir.write("b.json", "1");
    app::FileWatch watch;
    watch.watch({a});
    writeFile(a, "22");
    EXPECT_TRUE(watch.poll().empty());
    watch.watch({a, b, a});  // b joins as it is now; a appears once
    EXPECT_EQ(watch.files(), (std::vector<fs::path>{a, b}));
    EXPECT_EQ(watch.poll(), std::vector<fs::path>{a}) << "a's change was seen before the list changed";
    EXPECT_TRUE(watch.poll().empty());
    watch.watch({});
    writeFile(b, "22");
    EXPECT_TRUE(watch.poll().empty());
    EXPECT_TRUE(watch.poll().empty()) << "a file no longer watched is not told";
}

}  // namespace
