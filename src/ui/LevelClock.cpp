/*
 * Times one run and turns its end into text. onStart notes the start, detectors may report a
 * finish or a cause through the static methods, and onAfterFrame looks for a result window that
 * has come up and hands over to complete or fail. finishedAt_ holds the end time and is negative
 * while the run is on; once resulted_ is set, reports and window checks do nothing more. The only
 * window opened here is the timeout one; for the others the clock just watches whether they are
 * active.
 */
#include "ui/LevelClock.h"

#include <algorithm>

#include "campaign/LevelRoute.h"
#include "campaign/Play_Level.h"
#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Text.h"
#include "ui/Levels.h"
#include "ui/Levelselection.h"
#include "ui/level_Selection.h"

CONVOY_REGISTER(LevelClock) {
    c.summary("The time of a level's run, from its first frame to the frame its finish is reached (pauses count "
              "nothing), kept as the level's best under \"bestTime<N>\" in centiseconds when faster; it writes the "
              "time, the best time, \"New best!\", a target met or missed and a fail's reason into the result "
              "windows, and the level's number and name at the start; a best time of another layout of the level "
              "(\"bestLayout<N>\", its route's id) is shown as the old layout's and not compared with; with a time "
              "limit, the level fails when its run reaches it.");
    c.field("level", &LevelClock::level).range(0, 1000)
        .meaning("The level number the player sees; 0: from levelFrom, else the scene's position.");
    c.field("levelFrom", &LevelClock::levelFrom)
        .meaning("The class-level number that names the level of a shared level scene: \"Levels\", "
                 "\"Levelselection\", \"Play_Level\" or \"level_Selection\"; empty: none.");
    c.field("completeWindows", &LevelClock::completeWindows)
        .meaning("The level's complete windows: the run ends when one comes up.");
    c.field("completeTexts", &LevelClock::completeTexts)
        .meaning("The line of each complete window (same position) that tells the time and the best time.");
    c.field("failWindows", &LevelClock::failWindows).meaning("The level's fail windows.");
    c.field("failTexts", &LevelClock::failTexts)
        .meaning("The line of each fail window (same position) that tells the reason, the time and the best time.");
    c.field("failReasons", &LevelClock::failReasons)
        .meaning("Each fail window's reason when no FailCause was touched just before it (\"The clock ran out.\").");
    c.field("targetTime", &LevelClock::targetTime).range(0, 100000)
        .meaning("The level's target time in seconds, which the complete window says was met or missed; 0: none.");
    c.field("causeSeconds", &LevelClock::causeSeconds).range(0, 1000)
        .meaning("How many scaled seconds a touched FailCause stays the reason for a fail window.");
    c.field("title", &LevelClock::title)
        .meaning("Where the level's number and name are written at the start (optional).");
    c.field("titles", &LevelClock::titles).meaning("The levels' names, entry N - 1 for level N.");
    c.field("titleSeconds", &LevelClock::titleSeconds).range(0, 1000)
        .meaning("After how many scaled seconds the title's object is hidden; 0: it stays.");
    c.field("timeLimits", &LevelClock::timeLimits)
        .meaning("Each level's time limit in scaled seconds, entry N - 1 for level N; 0 or no entry: no limit.");
    c.field("timeoutWindow", &LevelClock::timeoutWindow)
        .meaning("The fail window (one of failWindows) shown when the run reaches the level's time limit.");
    c.field("timeoutReason", &LevelClock::timeoutReason)
        .meaning("What the fail window says when the time limit was reached.");
}

LevelClock* LevelClock::of(eng::World& world) {
    for (LevelClock* c : world.findComponents<LevelClock>())
        if (c->enabled() && c->gameObject().isLive()) return c;
    return nullptr;
}

void LevelClock::reportFinish(eng::World& world) {
    if (LevelClock* c = of(world)) c->finishNow();
}

void LevelClock::reportCause(eng::World& world, const std::string& reason) {
    LevelClock* c = of(world);
    // A cause after the result would come too late for the line already written; in a level
    // without a clock the report is dropped.
    if (!c || c->resulted_) return;
    c->cause_ = reason;
    c->causeAt_ = world.time().time;
}

void LevelClock::onStart() { startedAt_ = world().time().time; }

double LevelClock::elapsed() const {
    if (finishedAt_ >= 0) return finishedAt_ - startedAt_;
    return std::max(0.0, world().time().time - startedAt_);
}

int LevelClock::levelNumber() const {
    if (level > 0) return level;
    if (levelFrom == "Levels") return Levels::levelno;
    if (levelFrom == "Levelselection") return Levelselection::levelno;
    if (levelFrom == "Play_Level") return Play_Level::levelNo;
    if (levelFrom == "level_Selection") return level_Selection::level_no;
    return world().sceneIndex();
}

// With timeLimits {60, 0, 90}, level 3 gets 90, level 2 has no limit and neither has level 4,
// which is past the list; a negative entry counts as no limit.
float LevelClock::timeLimit() const {
    const int n = levelNumber();
    return n >= 1 && static_cast<std::size_t>(n) <= timeLimits.size() ? std::max(0.0f, timeLimits[n - 1]) : 0.0f;
}

double LevelClock::timeLeft() const {
    const float limit = timeLimit();
    return limit > 0 ? std::max(0.0, limit - elapsed()) : -1.0;
}

std::string LevelClock::layout() const {
    const LevelRoute* route = world().findComponent<LevelRoute>();
    return route ? state::layoutId(route->waypoints) : std::string();
}

// Does not write the result itself: the window it shows is found by the failWindows scan later in
// the same onAfterFrame, which calls fail. The cause is stamped with the present time, so it
// replaces an earlier touch and is still in date for that call.
void LevelClock::timeOut() {
    cause_ = timeoutReason;
    causeAt_ = world().time().time;
    if (timeoutWindow) timeoutWindow->setActive(true);
    world().setTimeScale(0);
    eng::Log::info("Level " + std::to_string(levelNumber()) + ": time ran out");
}

// The first report counts; later calls keep its time.
void LevelClock::finishNow() {
    if (finishedAt_ < 0 && !resulted_) finishedAt_ = world().time().time;
}

void LevelClock::onAfterFrame() {
    if (!titled_) writeTitle();
    if (title && titleSeconds > 0 && !titleHidden_ && elapsed() >= titleSeconds - 1e-6) {
        titleHidden_ = true;
        title->gameObject().setActive(false);
    }
    if (resulted_) return;
    // A finish already reported cannot time out while its window is still to come. The 1e-6 allows
    // for rounding in the subtraction, so 59.9999999 reaches a limit of 60.
    if (finishedAt_ < 0 && timeLimit() > 0 && elapsed() >= timeLimit() - 1e-6) timeOut();
    // Complete windows are checked first, so a frame with both kinds up counts as completed.
    for (std::size_t i = 0; i < completeWindows.size(); ++i)
        if (completeWindows[i] && completeWindows[i]->activeInHierarchy()) return complete(i);
    for (std::size_t i = 0; i < failWindows.size(); ++i)
        if (failWindows[i] && failWindows[i]->activeInHierarchy()) return fail(i);
}

void LevelClock::writeTitle() {
    titled_ = true;
    if (!title) return;
    const int n = levelNumber();
    std::string t = "Level " + std::to_string(n);
    if (n >= 1 && static_cast<std::size_t>(n) <= titles.size() && !titles[n - 1].empty()) t += ": " + titles[n - 1];
    title->text = t;
}

namespace {
const char* const kDot = "   \xC2\xB7   ";  // a middle dot between parts of a line
}

void LevelClock::complete(std::size_t window) {
    // Has to come before resulted_ is set, which would make finishNow do nothing. After an earlier
    // report it changes nothing: started at 2, reported at 62.5 and shown at 65, the run took 60.5
    // seconds.
    finishNow();
    resulted_ = true;
    const double t = elapsed();
    const int cs = state::centiseconds(t);
    const int n = levelNumber();
    best_ = state::recordBestTime(world().prefs(), n, cs, layout());
    // Divided by 100.0 and not by 100, which would drop the hundredths: 6123 gives 61.23.
    line_ = "Time " + state::formatClock(cs / 100.0);
    // Tested before newBest, so a time set on another layout is not announced as beaten.
    if (best_.oldLayout)
        line_ += std::string(kDot) + "Best " + state::formatClock(best_.previous / 100.0) + " (old layout)";
    else if (best_.newBest)
        line_ += std::string(kDot) + "New best!" +
                 (best_.previous > 0 ? " (was " + state::formatClock(best_.previous / 100.0) + ")" : "");
    else
        line_ += std::string(kDot) + "Best " + state::formatClock(best_.best / 100.0);
    // Compares the time as it was before the change to centiseconds; a time equal to the target is
    // met.
    if (targetTime > 0)
        line_ += "\nTarget " + state::formatClock(targetTime) + (t <= targetTime ? ": met" : ": missed");
    eng::Log::info("Level " + std::to_string(n) + " complete in " + state::formatClock(cs / 100.0) +
                   (best_.newBest ? " (new best)" : ""));
    if (window < completeTexts.size() && completeTexts[window]) completeTexts[window]->text = line_;
    // A best of an older layout gives way to this run's time, which is then the level's best.
    state::reportRunEnd(world(), state::RunEnd{n, t, best_.newBest || best_.oldLayout});
}

void LevelClock::fail(std::size_t window) {
    resulted_ = true;
    failed_ = true;
    // Set without finishNow, so a fail after a reported finish moves the end to this frame, and
    // the time shown runs up to the fail.
    finishedAt_ = world().time().time;
    const double now = finishedAt_;
    std::string reason = window < failReasons.size() ? failReasons[window] : std::string();
    // With causeSeconds 4, a cause touched at 10 still explains a fail at 13.5, while at 14.5 the
    // window's own reason stands. The time is scaled, so a pause does not age the cause.
    if (!cause_.empty() && causeAt_ >= 0 && now - causeAt_ <= causeSeconds + 1e-6) reason = cause_;
    const int n = levelNumber();
    bool oldLayout = false;
    // There is no recordBestTime here: a failed run shows the best time without entering its own.
    const int best = state::storedBestTime(world().prefs(), n, layout(), &oldLayout);
    best_ = state::BestTime{best, best, false, oldLayout};
    line_ = reason.empty() ? "" : reason + "\n";
    line_ += "Time " + state::formatClock(state::centiseconds(elapsed()) / 100.0) + std::string(kDot) +
             (best > 0 ? "Best " + state::formatClock(best / 100.0) + (oldLayout ? " (old layout)" : "")
                       : std::string("No best time yet"));
    // A window without a text still leaves its line for resultLine.
    if (window < failTexts.size() && failTexts[window]) failTexts[window]->text = line_;
}
