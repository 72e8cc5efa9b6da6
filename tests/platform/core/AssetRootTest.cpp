// Finding the asset root: an installed tree's share/convoy beside bin/, then $CONVOY_ASSETS,
// then the build tree's assets/, and the list of places looked when none holds a builds/ folder.
#include <map>

#include <gtest/gtest.h>

#include "platform/core/Assets.h"
#include "support/EngineFixture.h"

using namespace eng;

namespace {

// A scratch folder with any of: an installed tree (prefix/bin/convoy-sim and prefix/share/convoy),
// a folder named by $CONVOY_ASSETS, and a build tree (tree/build/bin/convoy-sim, tree/assets).
struct Layout {
    const char* name;
    bool installed, env, buildTree;
    const char* expectedOrigin;  // nullptr: none of the scratch folders is found
};

const Layout kLayouts[] = {
    {"InstalledTreeComesFirst", true, true, true, "installed"},
    {"VariableWhenNotInstalled", false, true, true, "$CONVOY_ASSETS"},
    {"BuildTreeAboveTheProgram", false, false, true, "build tree"},
    {"NothingFound", false, false, false, nullptr},
};

class AssetTree : public ::testing::Test {
protected:
    // The program's path in the layout: the installed one, else the build tree's.
    std::filesystem::path make(const Layout& l) {
        if (l.installed) dir.write("prefix/share/convoy/builds/campaign.json", "{}");
        if (l.env) dir.write("mine/builds/campaign.json", "{}");
        if (l.buildTree) dir.write("tree/assets/builds/campaign.json", "{}");
        std::filesystem::path exe = dir.path() / (l.installed ? "prefix/bin/convoy-sim" : "tree/build/bin/convoy-sim");
        dir.write(std::filesystem::relative(exe, dir.path()).string(), "");
        return exe;
    }
    // The candidates of a program in the scratch folder: nothing outside it is looked at (no
    // folder of the machine that built the program is compiled in).
    std::vector<AssetRootCandidate> scratchCandidates(const std::filesystem::path& exe, const char* env) {
        auto c = assetRootCandidates(exe, env);
        for (auto& candidate : c) {
            if (candidate.path.empty()) continue;
            EXPECT_TRUE(candidate.path.string().starts_with(dir.path().string()))
                << candidate.path << " (" << candidate.origin << ") is outside " << dir.path();
        }
        return c;
    }
    test::TempDir dir;
};

class AssetRootLookup : public AssetTree, public ::testing::WithParamInterface<Layout> {};

TEST_P(AssetRootLookup, FindsTheFirstPlaceThatHoldsBuilds) {
    const Layout& l = GetParam();
    std::filesystem::path exe = make(l);
    std::string env = (dir.path() / "mine").string();
    AssetRootSearch s = findAssetRoot(scratchCandidates(exe, env.c_str()));
    if (!l.expectedOrigin) {
        EXPECT_FALSE(s.found) << s.found->string();
        return;
    }
    ASSERT_TRUE(s.found) << s.looked;
    std::map<std::string, std::filesystem::path> where = {
        {"installed", dir.path() / "prefix/share/convoy"},
        {"$CONVOY_ASSETS", dir.path() / "mine"},
        {"build tree", dir.path() / "tree/assets"},
    };
    EXPECT_EQ(*s.found, where.at(l.expectedOrigin));
}

INSTANTIATE_TEST_SUITE_P(Layouts, AssetRootLookup, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AssetTree, WhenNothingIsFoundEveryPlaceLookedIsNamed) {
    std::filesystem::path exe = make({"", false, false, false, nullptr});
    std::string env = (dir.path() / "mine").string();
    AssetRootSearch set = findAssetRoot(scratchCandidates(exe, env.c_str()));
    ASSERT_FALSE(set.found);
    EXPECT_NE(set.looked.find((dir.path() / "tree/build/share/convoy").string() + " (installed)"), std::string::npos) << set.looked;
    EXPECT_NE(set.looked.find(env + " ($CONVOY_ASSETS)"), std::string::npos) << set.looked;

    AssetRootSearch unset = findAssetRoot(scratchCandidates(exe, nullptr));
    EXPECT_NE(unset.looked.find("$CONVOY_ASSETS (not set)"), std::string::npos) << unset.looked;
    EXPECT_EQ(findAssetRoot(scratchCandidates(exe, "")).looked, unset.looked) << "an empty variable counts as unset";
}

TEST(AssetRoot, AProgramOfUnknownPlaceStillFindsTheVariable) {
    test::TempDir dir;
    dir.write("mine/builds/campaign.json", "{}");
    auto c = assetRootCandidates({}, (dir.path() / "mine").c_str());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(c[0].path.empty()) << "no installed tree without the program's path";
    EXPECT_EQ(*findAssetRoot(c).found, dir.path() / "mine");
}

TEST(AssetRoot, AProgramBuiltOutsideTheSourceTreeFindsItThroughTheLinkBesideIt) {
    // A build folder elsewhere (cmake -B /somewhere) links bin/assets to the source tree's.
    test::TempDir dir;
    dir.write("source/assets/builds/campaign.json", "{}");
    dir.write("elsewhere/bin/convoy-sim", "");
    std::filesystem::create_directory_symlink(dir.path() / "source/assets", dir.path() / "elsewhere/bin/assets");
    AssetRootSearch s = findAssetRoot(assetRootCandidates(dir.path() / "elsewhere/bin/convoy-sim", nullptr));
    ASSERT_TRUE(s.found) << s.looked;
    EXPECT_EQ(std::filesystem::canonical(*s.found), std::filesystem::canonical(dir.path() / "source/assets"));
}

TEST(AssetRoot, TheTestProgramFindsTheBuildTreesAssets) {
    // The build tree keeps working as before: its programs find the source tree's assets.
    std::filesystem::path root = defaultAssetRoot();
    EXPECT_TRUE(isAssetRoot(root)) << root;
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "builds/campaign.json")) << root;
}

}  // namespace
