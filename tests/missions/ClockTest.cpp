// The three countdown clocks in a loaded scene: LevelTimer's minutes:seconds text, its one
// time-out (fail window, time stopped, mute, two ad requests) and normal time on start;
// Timer's rounded seconds, its scene value replaced by 150 and "Time Out" in every frame past
// zero; Timer1's allowance by level number, its "000" text into negative numbers and its red
// text once the allowance is used up, without ending anything.
#include <string>

#include "missions/LevelTimer.h"
#include "missions/Timer.h"
#include "missions/Timer1.h"
#include "platform/gui/Text.h"
#include "ui/UiScenes.h"
#include "ui/level_Selection.h"

namespace {

using namespace test::ui;

constexpr double kDt = 0.02;

// The clock on /Clock with its text on /Clock too, the window it opens on /Window (inactive)
// and the ad manager.
Json clockScene(const std::string& cls, Json fields = Json::object()) {
    if (cls == "LevelTimer") {
        fields["timeText"] = "/Clock";
        fields["levelFail"] = "/Window";
    } else if (cls == "Timer") {
        fields["Timertext"] = "/Clock";
        fields["Laitime"] = "/Window";
    } else {
        fields["time"] = "/Clock";
        fields["game_over"] = "/Window";
    }
    return Json::array(
        {adManager(), cs::inactive(cs::object("Window")),
         cs::object("Clock", {0, 0, 0}, Json::array({cs::component("Text"), cs::component(cls, fields)}))});
}

class Clock : public UiTest {
protected:
    void open(const std::string& cls, Json fields = Json::object()) { start(1, clockScene(cls, fields), kDt); }
    const eng::Text& clockText() { return *at("/Clock").getComponent<eng::Text>(); }
    // Runs one frame of kDt in which the clock loses `seconds` (the time scale stretched for it).
    void lose(double seconds) {
        float scale = world.time().timeScale;
        world.setTimeScale(static_cast<float>(seconds / kDt));
        frames(1, kDt);
        if (world.time().timeScale != 0) world.setTimeScale(scale);
    }
    int logCount(const std::string& text) const {
        int n = 0;
        for (auto& l : log.lines()) n += l.level == eng::LogLevel::Info && l.text == text;
        return n;
    }
};

// [SECTION] LevelTimer

TEST_F(Clock, LevelTimerStartsAt120WithNormalTime) {
    world.setTimeScale(0);  // a window's Next left the game frozen
    open("LevelTimer");
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    auto& timer = *at("/Clock").getComponent<LevelTimer>();
    // The first frame began frozen, so it takes nothing off.
    EXPECT_FLOAT_EQ(timer.timeLeft(), 120);
    EXPECT_EQ(clockText().text, "2:0");
    frames(1, kDt);
    EXPECT_EQ(clockText().text, "1:59");
}

TEST_F(Clock, LevelTimerShowsWholeMinutesAndSeconds) {
    open("LevelTimer");
    auto& timer = *at("/Clock").getComponent<LevelTimer>();
    struct Case {
        double left;
        const char* text;
    };
    for (Case c : {Case{119.5, "1:59"}, Case{65.5, "1:5"}, Case{60.0, "1:0"}, Case{59.99, "0:59"}, Case{9, "0:9"}}) {
        lose(timer.timeLeft() - c.left);
        EXPECT_EQ(clockText().text, c.text) << c.left << " s left";
    }
    EXPECT_FALSE(shown("/Window"));
}

TEST_F(Clock, LevelTimerTimesOutOnceAtZero) {
    open("LevelTimer");
    auto& timer = *at("/Clock").getComponent<LevelTimer>();
    lose(timer.timeLeft() - 0.01);
    EXPECT_FALSE(shown("/Window"));
    world.audio().setListenerVolume(1);
    int adsBefore = adRequests();
    frames(1, kDt);  // 0.01 s left, a delta of 0.02
    EXPECT_EQ(clockText().text, "0:0");
    EXPECT_TRUE(shown("/Window"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    EXPECT_FLOAT_EQ(world.audio().listenerVolume(), 0);
    EXPECT_EQ(adRequests() - adsBefore, 2);
    // Time running again (a resume, say) moves the clock on but asks for nothing more.
    world.setTimeScale(1);
    frames(10, kDt);
    EXPECT_EQ(adRequests() - adsBefore, 2);
    EXPECT_LT(timer.timeLeft(), -0.15f);
}

// [SECTION] Timer

TEST(TimerFormat, RoundsTheRemainderOfAMinute) {
    struct Case {
        float left;
        const char* text;
    };
    for (Case c :
         {Case{150, "2:30"}, Case{149.7f, "2:30"}, Case{149.4f, "2:29"}, Case{119.6f, "1:60"}, Case{60.2f, "1:00"},
          Case{59.6f, "0:60"}, Case{9.4f, "0:09"}, Case{0.3f, "0:00"}, Case{-0.3f, "0:00"}})
        EXPECT_EQ(Timer::format(c.left), c.text) << c.left << " s left";
}

TEST_F(Clock, TimerReplacesTheSceneValueAndTimesOutInEveryFramePastZero) {
    world.setTimeScale(0);
    open("Timer", {{"StartTime", 30}});
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
    auto& timer = *at("/Clock").getComponent<Timer>();
    EXPECT_FLOAT_EQ(timer.StartTime, 150) << "the scene's 30 s are replaced on start";
    EXPECT_EQ(clockText().text, "2:30");
    lose(timer.StartTime - 0.01);
    EXPECT_EQ(logCount("Time Out"), 0);
    EXPECT_FALSE(shown("/Window"));
    frames(1, kDt);
    EXPECT_EQ(logCount("Time Out"), 1);
    EXPECT_TRUE(shown("/Window"));
    EXPECT_FLOAT_EQ(world.time().timeScale, 0);
    EXPECT_EQ(clockText().text, "0:00");
    frames(3, kDt);
    EXPECT_EQ(logCount("Time Out"), 4) << "it repeats while time stands still";
}

// [SECTION] Timer1

struct AllowanceCase {
    int level;
    float seconds;
    const char* firstText;  // after the first frame of 0.02 s
};

class Timer1Allowance : public Clock, public ::testing::WithParamInterface<AllowanceCase> {};

TEST_P(Timer1Allowance, ComesFromTheChosenLevel) {
    const AllowanceCase& c = GetParam();
    level_Selection::level_no = c.level;
    open("Timer1");
    auto& timer = *at("/Clock").getComponent<Timer1>();
    EXPECT_FLOAT_EQ(Timer1::allowance(c.level), c.seconds);
    EXPECT_NEAR(timer.timeLeft(), c.seconds - kDt, 1e-4);
    EXPECT_EQ(clockText().text, c.firstText);
}

INSTANTIATE_TEST_SUITE_P(Levels, Timer1Allowance,
                         ::testing::Values(AllowanceCase{1, 80, "080"}, AllowanceCase{2, 100, "100"},
                                           AllowanceCase{3, 80, "080"}, AllowanceCase{4, 100, "100"},
                                           AllowanceCase{5, 100, "100"}, AllowanceCase{6, 60, "060"},
                                           AllowanceCase{7, 750, "750"}, AllowanceCase{8, 75, "075"},
                                           AllowanceCase{9, 80, "080"}, AllowanceCase{10, 70, "070"},
                                           AllowanceCase{0, 0, "000"}, AllowanceCase{11, 0, "000"}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST_F(Clock, Timer1CountsOnIntoNegativeNumbersAndTurnsRed) {
    level_Selection::level_no = 6;
    open("Timer1");
    auto& timer = *at("/Clock").getComponent<Timer1>();
    eng::Color running = clockText().color;
    struct Case {
        double left;
        const char* text;
        bool up;  // the allowance is used up
    };
    for (Case c : {Case{59.4, "059", false}, Case{0.6, "001", false}, Case{0.4, "000", false}, Case{-0.4, "000", true},
                   Case{-1.2, "-001", true}, Case{-12.6, "-013", true}}) {
        lose(timer.timeLeft() - c.left);
        EXPECT_EQ(clockText().text, c.text) << c.left << " s left";
        EXPECT_EQ(clockText().color == running, !c.up) << c.left << " s left";
    }
    EXPECT_FALSE(shown("/Window")) << "nothing ends the level";
    EXPECT_FLOAT_EQ(world.time().timeScale, 1);
}

}  // namespace
