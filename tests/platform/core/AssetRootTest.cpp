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
    // The candidates without the compiled-in build tree (which is always last and exists here).
    std::vector<AssetRootCandidate> scratchCandidates(const std::filesystem::path& exe, const char* env) {
        auto c = assetRootCandidates(exe, env);
        EXPECT_EQ(c.back().path, std::filesystem::path(CONVOY_DEFAULT_ASSET_DIR));
        c.pop_back();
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

TEST(AssetRoot, AProgramOfUnknownPlaceStillFindsTheVariableAndTheBuildTree) {
    test::TempDir dir;
    dir.write("mine/builds/campaign.json", "{}");
    auto c = assetRootCandidates({}, (dir.path() / "mine").c_str());
    ASSERT_GE(c.size(), 3u);
    EXPECT_TRUE(c[0].path.empty()) << "no installed tree without the program's path";
    EXPECT_EQ(*findAssetRoot(c).found, dir.path() / "mine");
}

TEST(AssetRoot, TheTestProgramFindsTheBuildTreesAssets) {
    // The build tree keeps working as before: its programs find the source tree's assets.
    std::filesystem::path root = defaultAssetRoot();
    EXPECT_TRUE(isAssetRoot(root)) << root;
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "builds/campaign.json")) << root;
}

}  // namespace
