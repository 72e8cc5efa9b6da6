/*
 * Plays every level of the chosen builds and prints one Markdown row of timings for each. runBench
 * picks entries from a fixed table, and runLevel creates a world for one level, steps it frame by
 * frame and returns a LevelResult. The registry's class values and the AdRuntime singleton outlive
 * a single level, so runLevel resets the values before setting its own and attaches the ads to
 * each new world. Cost is measured as CPU time of the process, not as elapsed time.
 */
#include "app/sim/Bench.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/sdk/AdRuntime.h"

namespace sim {

namespace {

// [SECTION] The levels of each build

// How a build picks level n: its scene, the class-level values and stored progress that the
// level selection would leave, and the windows that end a level.
struct BenchBuild {
    // Serves both as the name matched against BenchOptions::builds and as the name given to
    // app::loadBuild.
    std::string name;
    int levels;
    double allowance;  // simulated seconds a level gets at most
    // An empty path counts as not shown, so a build without a failure window leaves it empty and
    // ends in one of the other ways.
    std::string complete, failed;
    // Plain function pointers, so a table entry can use a lambda only if it captures nothing. The
    // level number passed in counts from 1.
    int (*scene)(int n);
    std::vector<std::string> (*statics)(int n);
    std::vector<std::string> (*prefs)(int n);
};

std::vector<std::string> none(int) { return {}; }
// Level 3 gives "count=2", level 1 gives "count=0".
std::vector<std::string> countBefore(int n) { return {"count=" + std::to_string(n - 1)}; }
int sceneN(int n) { return n; }

const std::vector<BenchBuild>& table() {
    // Built on the first call and constant afterwards, so runBench can keep pointers to its
    // elements.
    static const std::vector<BenchBuild> builds{
        {"campaign", 15, 130, "/Canvas/Level_Complete_Window", "/Canvas/GameOver_Window", [](int) { return 2; },
         [](int n) { return std::vector<std::string>{"Level_Selection.isLevel_" + std::to_string(n) + "=true"}; }, none},
        {"missions", 10, 70, "/Canvas/CompleteWindow", "/Canvas/FailWindow", sceneN, none, countBefore},
        {"rally", 10, 70, "/Canvas/CompleteWindow", "/Canvas/FailWindow", sceneN, none, countBefore},
        {"cargo", 10, 40, "/Canvas/CompleteWindow", "/Canvas/FailWindow", [](int) { return 1; },
         [](int n) { return std::vector<std::string>{"Levels.levelno=" + std::to_string(n)}; },
         [](int n) { return std::vector<std::string>{"LevelsCleared=" + std::to_string(n)}; }},
        {"rescue", 10, 40, "/Canvas/CompleteWindow", "", [](int) { return 1; },
         [](int n) { return std::vector<std::string>{"Levelselection.levelno=" + std::to_string(n)}; },
         [](int n) { return std::vector<std::string>{"count=" + std::to_string(n == 1 ? 0 : 1)}; }},
        {"garage", 12, 50, "/Canvas/CompleteWindow", "/Canvas/FailWindow", sceneN,
         [](int) { return std::vector<std::string>{"levels.CarSelect=1"}; }, countBefore},
        {"race", 4, 120, "/Canvas/CompleteWindow", "", sceneN, none, countBefore},
    };
    return builds;
}

// [SECTION] One level

double cpuSeconds() {
    // This clock adds up the CPU time of all threads in the process and does not advance while
    // they wait.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct LevelResult {
    double simulated = 0;  // unscaled seconds run
    long long frames = 0;
    double loadCpu = 0, frameCpu = 0;
    // Keeps "time" when no break in the frame loop sets another reason. It points to string
    // literals, so copies of the result stay valid.
    const char* ended = "time";
    // 70 simulated seconds for 0.2 s of loading and 0.5 s of frames give 100. The lower bound of
    // 1e-9 prevents a division by zero.
    double ratio() const { return simulated / std::max(loadCpu + frameCpu, 1e-9); }
};

bool shown(eng::World& w, const std::string& path) {
    if (path.empty()) return false;
    eng::GameObject* o = w.findPath(path);
    return o && o->activeInHierarchy();
}

LevelResult runLevel(const BenchOptions& o, const std::filesystem::path& root, const BenchBuild& b, int n) {
    LevelResult r;
    // Taken before any setup, so loadCpu covers the class values, the build, the world and the
    // scene.
    double start = cpuSeconds();
    // Must come before the setStatic calls below, or it would undo them; without it, values from
    // the previous level would carry over.
    eng::Registry::instance().resetClassValues();
    app::setStatic("Autopilot.enabled=true");
    for (auto& s : b.statics(n)) app::setStatic(s);
    const int scene = b.scene(n);
    eng::Build build = app::loadBuild(root, b.name, scene);
    eng::PrefStore prefs;  // in memory: a fresh player, and no file written
    for (auto& p : b.prefs(n)) app::writePref(prefs, p);
    // Created once the prefs hold the level's progress, and destroyed before them because it is
    // declared later.
    auto world = app::makeWorld(root, prefs, o.seed, build);
    eng::World& w = *world;
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.attach(w, sdk::AdSettings{});
    auto errors = w.loadSceneNow(scene);
    // Reports the first error only. Nothing here catches the exception, so the remaining levels do
    // not run.
    if (!errors.empty()) throw app::SetupError(fmt::format("{} level {}: {}", b.name, n, errors.front()));
    double loaded = cpuSeconds();
    r.loadCpu = loaded - start;
    // The slack absorbs rounding: 2400 steps of 1/60 s may add up to slightly less than 40, which
    // would otherwise cost an extra frame.
    while (w.time().unscaledTime + 1e-9 < b.allowance) {
        w.frame(o.dt);
        ads.advance(o.dt);
        ++r.frames;
        // Tested before the failure window, so a level that shows both in the same frame counts as
        // complete.
        if (shown(w, b.complete)) {
            r.ended = "complete";
            break;
        }
        if (shown(w, b.failed)) {
            r.ended = "failed";
            break;
        }
        if (w.quitRequested()) {
            r.ended = "quit";
            break;
        }
    }
    r.frameCpu = cpuSeconds() - loaded;
    r.simulated = w.time().unscaledTime;
    ads.detach();
    return r;
}

}  // namespace

// [SECTION] The run

const std::vector<std::string>& benchBuilds() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (auto& b : table()) out.push_back(b.name);
        return out;
    }();
    return names;
}

int runBench(const BenchOptions& o) {
    // Filled in table order, whatever order the options use, and a name given twice still runs
    // once.
    std::vector<const BenchBuild*> chosen;
    for (auto& b : table())
        if (o.builds.empty() || std::find(o.builds.begin(), o.builds.end(), b.name) != o.builds.end()) chosen.push_back(&b);
    // Checked before any level runs, so a misspelt name costs no bench time and prints no partial
    // table.
    for (auto& name : o.builds)
        if (std::none_of(table().begin(), table().end(), [&](auto& b) { return b.name == name; })) {
            std::string known;
            for (auto& b : benchBuilds()) known += (known.empty() ? "" : ", ") + b;
            std::fprintf(stderr, "convoy-sim: --bench: unknown build \"%s\" (known: %s)\n", name.c_str(), known.c_str());
            return 2;
        }
    eng::Log::setStderr(false);
    std::filesystem::path root = app::assetRoot(o.assets);
    std::printf("frame delta %.6g s\n\n", o.dt);
    std::printf("| build | level | simulated s | frames | load CPU s | frames CPU s | ratio | end |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    // Negative means no level has been measured yet; a real ratio is not below zero.
    double lowest = -1;
    std::string lowestWhat;
    for (const BenchBuild* b : chosen)
        for (int n = 1; n <= b->levels; ++n) {
            LevelResult r = runLevel(o, root, *b, n);
            std::printf("| %s | %d | %.2f | %lld | %.3f | %.3f | %.0fx | %s |\n", b->name.c_str(), n, r.simulated, r.frames,
                        r.loadCpu, r.frameCpu, r.ratio(), r.ended);
            // Makes each row appear as soon as its level ends, even when the output goes to a pipe
            // or file.
            std::fflush(stdout);
            if (lowest < 0 || r.ratio() < lowest) {
                lowest = r.ratio();
                lowestWhat = fmt::format("{} level {}", b->name, n);
            }
        }
    eng::Log::setStderr(true);
    if (lowest >= 0) std::printf("\nlowest ratio: %.0fx (%s)\n", lowest, lowestWhat.c_str());
    return 0;
}

}  // namespace sim
