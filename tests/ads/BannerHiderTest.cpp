// BannerHider: a level scene with it keeps the banner out of the way while it is played; the
// next main menu's ShowBanner brings the banner back.
#include "ads/AdManager.h"
#include "AdsFixture.h"

namespace test::ads {
namespace {

TEST_F(AdsTest, ASceneWithABannerHiderPlaysWithoutTheBanner) {
    AdManager& m = manager(R"({"admobBanner": true, "admobBannerPosition": "Top"})");
    wait(1.5);
    ASSERT_TRUE(ads.banner());
    ASSERT_TRUE(ads.banner()->visible) << "the menu's banner";
    loadText(R"({"objects": [{"name": "AdBanner", "components": [{"type": "BannerHider"}]}]})");
    step(1);
    EXPECT_FALSE(ads.banner()->visible) << "hidden while the level is played";
    m.ShowBanner();
    EXPECT_TRUE(ads.banner()->visible);
    EXPECT_EQ(ads.banner()->position, 0) << "over the top, clear of the menu's buttons";
}

}  // namespace
}  // namespace test::ads
