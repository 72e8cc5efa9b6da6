// The back key (Escape) in every level of every game, on the shipped scenes run headless: it
// opens the level's own pause window and stops time, and pressed again it resumes through the
// window's Resume (the pad's Start likewise); it does nothing under a result window (even one
// that leaves time running) nor during a race's countdown. In the rescue levels the back key
// keeps its menu's meaning, the leave question: time stands still under it, the pause window
// does not open, a second press does nothing more, and No lets time run again.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/Button.h"
#include "state/GameBuilds.h"
#include "support/ShippedScene.h"

namespace {

struct LevelCase {
    const char* build;
    std::vector<std::string> statics;
    double settle;       // seconds before the HUD's pause button shows and may be pressed
    const char* pause;   // the pause window
    std::vector<const char*> results;  // the result windows
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.build; }

const LevelCase kLevels[] = {
    {"campaign", {"Level_Selection.isLevel_1=true"}, 1, "/Canvas/pauseWindow",
     {"/Canvas/Level_Complete_Window", "/Canvas/GameOver_Window"}},
    {"missions", {}, 1, "/Canvas/PauseWindow", {"/Canvas/CompleteWindow", "/Canvas/FailWindow"}},
    {"rally", {}, 1, "/Canvas/PauseWindow", {"/Canvas/CompleteWindow", "/Canvas/FailWindow", "/Canvas/TimeOutWindow"}},
    {"cargo", {}, 1, "/Canvas/PauseWindow", {"/Canvas/CompleteWindow", "/Canvas/FailWindow"}},
    {"garage", {}, 1, "/Canvas/PauseWindow", {"/Canvas/CompleteWindow", "/Canvas/FailWindow"}},
    // After the countdown (five seconds), during which the back key does nothing.
    {"race", {}, 5.5, "/Canvas/PauseWindow", {"/Canvas/CompleteWindow"}},
};

class BackKey : public ::testing::TestWithParam<LevelCase> {};

// Every level scene of the build: Escape pauses and Escape resumes; under each result window
// (shown with time left running) Escape does nothing.
TEST_P(BackKey, PausesAndResumesEveryLevelButNotUnderAResultWindow) {
    const LevelCase& c = GetParam();
    std::vector<int> levels;
    {
        test::ShippedScene menu(c.build, 0, c.statics);
        for (const auto& s : menu.build().scenes)
            if (s.level) levels.push_back(s.index);
    }
    ASSERT_FALSE(levels.empty());
    for (int index : levels) {
        SCOPED_TRACE(std::string(c.build) + " scene " + std::to_string(index));
        test::ShippedScene level(c.build, index, c.statics);
        ASSERT_TRUE(level.errors.empty()) << level.errors.front();
        level.run(c.settle);
        ASSERT_EQ(level.timeScale(), 1);
        ASSERT_FALSE(level.shows(c.pause));

        level.tap(eng::Key::Escape);
        EXPECT_TRUE(level.shows(c.pause)) << "Escape opens the pause window";
        EXPECT_EQ(level.timeScale(), 0);
        level.run(0.3);
        EXPECT_TRUE(level.shows(c.pause)) << "and it stays up";
        level.tap(eng::Key::Escape);
        EXPECT_FALSE(level.shows(c.pause)) << "Escape again resumes";
        EXPECT_EQ(level.timeScale(), 1);
        // The pad's Start does the same.
        level.tapStart();
        EXPECT_TRUE(level.shows(c.pause)) << "Start pauses";
        EXPECT_EQ(level.timeScale(), 0);
        level.tapStart();
        EXPECT_FALSE(level.shows(c.pause)) << "Start again resumes";
        EXPECT_EQ(level.timeScale(), 1);

        for (const char* result : c.results) {
            SCOPED_TRACE(result);
            eng::GameObject* w = level.world().findPath(result);
            ASSERT_NE(w, nullptr);
            w->setActive(true);
            level.run(0.1);
            level.tap(eng::Key::Escape);
            EXPECT_FALSE(level.shows(c.pause)) << "no pause window under a result window";
            EXPECT_EQ(level.timeScale(), 1) << "time goes on as the result window left it";
            w->setActive(false);
            level.run(0.1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGame, BackKey, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.build); });

TEST(BackKeyCountdown, DoesNothingWhileARaceCountsDown) {
    test::ShippedScene race("race", 1);
    ASSERT_TRUE(race.errors.empty()) << race.errors.front();
    race.run(1.5);
    race.tap(eng::Key::Escape);
    EXPECT_FALSE(race.shows("/Canvas/PauseWindow"));
    EXPECT_EQ(race.timeScale(), 1);
    race.run(4);  // the cars are let go
    race.tap(eng::Key::Escape);
    EXPECT_TRUE(race.shows("/Canvas/PauseWindow"));
}

TEST(BackKeyRescue, OpensTheLeaveQuestionUnderWhichTimeStandsStill) {
    test::ShippedScene rescue("rescue", 1);
    ASSERT_TRUE(rescue.errors.empty()) << rescue.errors.front();
    rescue.run(5);  // the opening banner has gone and the HUD shows
    ASSERT_TRUE(rescue.shows("/Canvas/HUD/PauseButton"));
    const double before = rescue.world().time().time;

    rescue.tap(eng::Key::Escape);
    EXPECT_TRUE(rescue.shows("/Canvas/LeaveWindow"));
    EXPECT_FALSE(rescue.shows("/Canvas/PauseWindow")) << "the pause window does not open under the question";
    EXPECT_EQ(rescue.timeScale(), 0);
    rescue.run(1);
    rescue.tap(eng::Key::Escape);
    EXPECT_TRUE(rescue.shows("/Canvas/LeaveWindow"));
    EXPECT_FALSE(rescue.shows("/Canvas/PauseWindow")) << "a second press does nothing more";
    EXPECT_EQ(rescue.timeScale(), 0);
    EXPECT_LT(rescue.world().time().time - before, 0.1) << "the level stood still";

    // No closes the question and time runs again.
    auto* no = rescue.world().findPath("/Canvas/LeaveWindow/Box/No")->getComponent<eng::Button>();
    ASSERT_NE(no, nullptr);
    no->click();
    rescue.run(0.1);
    EXPECT_FALSE(rescue.shows("/Canvas/LeaveWindow"));
    EXPECT_EQ(rescue.timeScale(), 1);

    // Over the pause window the question keeps the level paused when it closes.
    rescue.world().findPath("/Canvas/HUD/PauseButton")->getComponent<eng::Button>()->click();
    rescue.run(0.1);
    ASSERT_TRUE(rescue.shows("/Canvas/PauseWindow"));
    rescue.tap(eng::Key::Escape);
    EXPECT_TRUE(rescue.shows("/Canvas/LeaveWindow"));
    rescue.world().findPath("/Canvas/LeaveWindow/Box/No")->getComponent<eng::Button>()->click();
    rescue.run(0.1);
    EXPECT_TRUE(rescue.shows("/Canvas/PauseWindow"));
    EXPECT_EQ(rescue.timeScale(), 0);
}

}  // namespace
