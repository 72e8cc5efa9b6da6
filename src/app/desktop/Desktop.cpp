#include "app/desktop/Desktop.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <stb_image_write.h>

#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "app/desktop/AdOverlay.h"
#include "app/desktop/OpenUrl.h"
#include "app/desktop/VirtualPad.h"
#include "app/desktop/TimelineInput.h"
#include "app/desktop/WindowMode.h"
#include "app/shared/ActionPlayer.h"
#include "app/shared/AppSetup.h"
#include "app/shared/BuildSwitch.h"
#include "app/shared/LiveReload.h"
#include "app/shared/Replay.h"
#include "app/shared/Version.h"
#include "app/shared/RunTrace.h"
#include "app/shared/Timeline.h"
#include "platform/audio/openal/OpenAlDevice.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/render/gl/GlGui.h"
#include "race/AIPath.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/sdk/AdRuntime.h"
#include "state/GameState.h"
#include "state/RunTimes.h"
#include "state/Settings.h"

namespace desktop {

namespace {

// [SECTION] Helpers

bool haveDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

int noDisplay() {
    std::fprintf(stderr, "convoy: no display to open a window on; run the headless convoy-sim instead\n");
    return 2;
}

bool writePng(const std::string& path, int w, int h, const std::vector<unsigned char>& rgba) {
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4) != 0;
}

std::filesystem::path pictureDir() {
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p) return std::filesystem::path(p);
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / "Pictures" / "convoy";
}

// convoy-YYYYMMDD-HHMMSS.png in `dir`; a second one within the same second gets -2, -3, ...,
// so that no picture taken is written over.
std::filesystem::path screenshotPath(const std::filesystem::path& dir) {
    std::time_t t = std::time(nullptr);
    char buf[64];
    std::strftime(buf, sizeof buf, "convoy-%Y%m%d-%H%M%S", std::localtime(&t));
    std::error_code ec;
    auto path = dir / (std::string(buf) + ".png");
    for (int n = 2; std::filesystem::exists(path, ec); ++n) path = dir / fmt::format("{}-{}.png", buf, n);
    return path;
}

// The --ads settings: inline JSON (starting with '{') or a file.
std::optional<sdk::AdSettings> adSettings(const std::string& given, std::string& error) {
    if (given.empty()) return sdk::AdSettings{};
    std::string text = given;
    if (!given.starts_with("{")) {
        std::ifstream in(given, std::ios::binary);
        if (!in) {
            error = "cannot be read";
            return std::nullopt;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        text = ss.str();
    }
    return sdk::AdSettings::fromText(text, error);
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    auto i = static_cast<std::size_t>(std::clamp(q * static_cast<double>(v.size() - 1) + 0.5, 0.0, double(v.size() - 1)));
    return v[i];
}

// A ring of dots turning once a second, at the bottom-right: the busy indicator.
void drawSpinner(ImDrawList& dl, ImVec2 screen, double t) {
    ImVec2 c(screen.x - 48, screen.y - 48);
    for (int i = 0; i < 8; ++i) {
        double a = t * 2 * 3.14159265 + i * 3.14159265 / 4;
        float alpha = static_cast<float>(i + 1) / 8;
        dl.AddCircleFilled(ImVec2(c.x + 18 * static_cast<float>(std::cos(a)), c.y + 18 * static_cast<float>(std::sin(a))), 4,
                           IM_COL32(255, 255, 255, static_cast<int>(alpha * 255)));
    }
}

// A mouse event's position from window coordinates into drawable pixels (they differ where
// the desktop scales windows, as on high-density screens).
SDL_Event inDrawablePixels(SDL_Event e, float sx, float sy) {
    auto scale = [](Sint32& v, float f) { v = static_cast<Sint32>(std::floor(static_cast<float>(v) * f)); };
    if (e.type == SDL_MOUSEMOTION) scale(e.motion.x, sx), scale(e.motion.y, sy);
    if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) scale(e.button.x, sx), scale(e.button.y, sy);
    return e;
}

// Where a run keeps its levels' best runs: beside the stores that keep their best times. The
// player's stores: the data folder's replays/; --prefs FILE: replays/ beside FILE (so a test
// or a designer's store never replaces the player's); --prefs :memory:: nowhere.
std::filesystem::path replayDir(const std::string& prefsPath) {
    if (prefsPath.empty()) return app::desktopReplayDir();
    if (prefsPath == ":memory:") return {};
    return std::filesystem::absolute(std::filesystem::path(prefsPath)).parent_path() / "replays";
}

// [SECTION] The run

class Desktop {
public:
    explicit Desktop(const Options& o) : o_(o) {}
    ~Desktop();
    int run();

private:
    void events(bool& running);
    void drawOverlay(ImDrawList& dl);
    void chooseQuality();
    void pickQuality();
    void followDisplaySettings();
    void toggleFullscreen();
    // The run's unscaled clock: the world's, plus the time an ad kept the world suspended
    // (the timeline's, the trace's and --seconds' time, as in convoy-sim).
    double now() const { return world_->time().unscaledTime + suspendedTime_; }

    const Options& o_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    bool imgui_ = false;
    std::unique_ptr<eng::PrefStore> prefs_;
    std::unique_ptr<eng::World> world_;
    std::unique_ptr<app::BuildSwitch> builds_;  // the chooser and the games moving between builds
    std::unique_ptr<app::RunTrace> trace_;      // --trace, --watch, --value, --sample
    std::unique_ptr<TimelineInput> timelineInput_;  // the timeline's keys, clicks and touches as SDL events
    double suspendedTime_ = 0;
    std::unique_ptr<eng::GlTextures> textures_;
    eng::GlRenderer* renderer_ = nullptr;
    eng::OpenAlDevice* sound_ = nullptr;
    eng::SdlInput input_;
    eng::UiFonts fonts_;
    ImFont* font_ = nullptr;
    bool minimised_ = false, overlay_ = false, shotRequested_ = false;
    std::vector<double> frameTimes_;
    bool measureQuality_ = false;  // the first run picks the rendering quality from its frame times
    AdOverlay adOverlay_;
    std::unique_ptr<WindowMode> windowMode_;
    bool storedFullscreen_ = false;  // the stored choice last seen; a new one is applied
    int shownW_ = 0, shownH_ = 0;    // the drawable size last drawn at
    std::size_t nextAdShow_ = 0;  // index into the sorted --ads-show-at times
    std::unique_ptr<VirtualPad> virtualPad_;  // the timeline's pad
    app::LiveReload liveReload_;
    std::unique_ptr<app::ReplayRecorder> recorder_;  // the levels' best runs and their ghosts
    // --replay: the run watched, where it is, and the viewer's choices.
    std::optional<app::Replay> replay_;
    std::size_t replayFrame_ = 0, replayInput_ = 0;
    double replayClock_ = 0;  // real seconds times the speed, not yet played
    bool replayPaused_ = false, freeCamera_ = false, turning_ = false;
    double replaySpeed_ = 1;
    eng::Vec3 freePos_{0, 0, 0};
    float freeYaw_ = 0, freePitch_ = 0;  // degrees
    void replayKey(SDL_Scancode key);
    void playReplay(eng::World& w, double raw);
    void drawReplayBar(ImDrawList& dl, float width, float height);
    // --reload, or the stored setting (read again now and then: the settings window changes it).
    bool reloadWanted() const { return o_.reload || state::Settings::getInt(*prefs_, state::keys::liveReload) == 1; }
};

Desktop::~Desktop() {
    state::setWatchReplayListener(nullptr);
    app::uninstallReplayShelf();
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.onNotice = nullptr;
    if (ads.attached()) ads.detach();
    if (trace_) trace_->detach();
    virtualPad_.reset();  // pulled out while SDL runs
    if (recorder_) recorder_->detach();
    world_.reset();  // renderer, textures and sound go while the GL and AL contexts live
    textures_.reset();
    if (imgui_) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
    }
    if (gl_) SDL_GL_DeleteContext(gl_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Desktop::events(bool& running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) running = false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) minimised_ = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                minimised_ = false;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) running = false;
        }
        // F11 is read from the frame's keys (toggleFullscreen), where a timeline's F11 arrives too.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.scancode == SDL_SCANCODE_F12) shotRequested_ = true;
            if (e.key.keysym.scancode == SDL_SCANCODE_F3) overlay_ = !overlay_;
            // F4: the race paths' debug view.
            if (e.key.keysym.scancode == SDL_SCANCODE_F4) AIPath::showPaths = !AIPath::showPaths;
            if (replay_) replayKey(e.key.keysym.scancode);
        }
        if (replay_) {
            // Watching: the mouse turns the free camera; nothing reaches the run.
            if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_RIGHT) turning_ = true;
            if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_RIGHT) turning_ = false;
            if (e.type == SDL_MOUSEMOTION && turning_ && freeCamera_) {
                freeYaw_ += 0.25f * static_cast<float>(e.motion.xrel);
                freePitch_ = std::clamp(freePitch_ + 0.25f * static_cast<float>(e.motion.yrel), -85.0f, 85.0f);
            }
            continue;
        }
        // The size as of this event: a resize earlier in the queue has already changed it.
        int w = 0, h = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        SDL_GetWindowSize(window_, &ww, &wh);
        auto fw = static_cast<float>(w), fh = static_cast<float>(h);
        e = inDrawablePixels(e, ww > 0 ? fw / static_cast<float>(ww) : 1.0f, wh > 0 ? fh / static_cast<float>(wh) : 1.0f);
        // While a test ad covers the window it takes the presses; releases still reach the
        // game, so that nothing pressed before the ad stays held.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT &&
            adOverlay_.pointerDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y), fw, fh))
            continue;
        if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT)
            adOverlay_.pointerUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y), fw, fh);
        input_.handle(e, world_->input(), fh);
    }
}

// The rendering quality: --quality (stored), else the stored choice, else on the first run
// high until frames 30 to 90 have been timed, then the best setting that keeps their median
// frame time in budget. Screenshots and benchmarks never store a measured choice.
constexpr std::pair<std::size_t, std::size_t> kQualityFrames{30, 90};
constexpr const char* kQualityKey = "renderQuality";

void Desktop::chooseQuality() {
    eng::RenderQuality q = eng::RenderQuality::High;
    if (!o_.quality.empty()) {
        eng::parseRenderQuality(o_.quality, q);
        prefs_->setString(kQualityKey, o_.quality);
    } else if (!eng::parseRenderQuality(prefs_->getString(kQualityKey), q)) {
        q = eng::RenderQuality::High;
        measureQuality_ = o_.screenshot.empty() && !o_.bench;
    }
    renderer_->setQuality(q);
    renderer_->setBatching(!o_.noBatching);
    renderer_->setShadowReach(!o_.shadowsEverywhere);
}

void Desktop::pickQuality() {
    measureQuality_ = false;
    std::vector<double> t(frameTimes_.begin() + static_cast<std::ptrdiff_t>(kQualityFrames.first),
                          frameTimes_.begin() + static_cast<std::ptrdiff_t>(kQualityFrames.second));
    double median = percentile(t, 0.5);
    // Headroom under 60 fps: high needs 90 fps as measured at high, medium 70.
    eng::RenderQuality q = median <= 1000.0 / 90 ? eng::RenderQuality::High
                         : median <= 1000.0 / 70 ? eng::RenderQuality::Medium
                                                 : eng::RenderQuality::Low;
    renderer_->setQuality(q);
    prefs_->setString(kQualityKey, eng::renderQualityName(q));
    eng::Log::info(fmt::format("rendering quality {} (median frame {:.2f} ms at high)", eng::renderQualityName(q), median));
}

// The stored display choices, polled every frame (cheap: the store reads from memory), so that
// a change the settings screen writes applies by the next frame. Full screen follows only a
// change of the stored value, so --fullscreen holds for the run until the player changes it.
void Desktop::followDisplaySettings() {
    bool full = state::Settings::getInt(*prefs_, state::keys::fullscreen) == 1;
    if (full != storedFullscreen_) {
        storedFullscreen_ = full;
        windowMode_->setFullscreen(full);
    }
    renderer_->setRenderScale(state::Settings::getFloat(*prefs_, state::keys::renderScale));
}

// F11, both ways; the choice is stored, so the next start opens as the player left it.
void Desktop::toggleFullscreen() {
    bool full = !windowMode_->fullscreen();
    windowMode_->setFullscreen(full);
    storedFullscreen_ = full;
    prefs_->setInt(state::keys::fullscreen, full ? 1 : 0);
}

// The overlay's top edge (pixels): under the nitro labels (which end about y 130).
constexpr float kOverlayTop = 190;

void Desktop::drawOverlay(ImDrawList& dl) {
    if (frameTimes_.empty()) return;
    std::vector<double> last(frameTimes_.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(frameTimes_.size(), 120)),
                             frameTimes_.end());
    double median = percentile(last, 0.5), worst = percentile(last, 0.99);
    const eng::RenderStats& rs = renderer_->stats();
    std::string text =
        fmt::format("{:.1f} fps  frame {:.2f} ms  (99%: {:.2f} ms)\n{} draws  {} triangles  {} shadow draws  {}\n"
                    "{} renderers in static batches",
                    median > 0 ? 1000.0 / median : 0.0, median, worst, rs.drawCalls, rs.triangles, rs.shadowDrawCalls,
                    eng::renderQualityName(renderer_->quality()), rs.batchedRenderers);
    // Left, below the nitro labels and above the Brake button, clear of the HUD.
    const float top = kOverlayTop;
    dl.AddRectFilled(ImVec2(8, top + 8), ImVec2(470, top + 82), IM_COL32(0, 0, 0, 160), 4);
    dl.AddText(font_ ? font_ : ImGui::GetFont(), 18, ImVec2(16, top + 14), IM_COL32(255, 255, 255, 255), text.c_str());
    // A bar per frame: its height is the frame time (16.7 ms reaches the dashed line).
    for (std::size_t i = 0; i < last.size(); ++i) {
        float hgt = static_cast<float>(std::min(last[i], 50.0) * 1.5);
        dl.AddRectFilled(ImVec2(8 + 3.0f * i, top + 142 - hgt), ImVec2(10 + 3.0f * i, top + 142),
                         IM_COL32(120, 220, 120, 200));
    }
    dl.AddLine(ImVec2(8, top + 142 - 25), ImVec2(368, top + 142 - 25), IM_COL32(255, 255, 255, 120));
}

// [SECTION] Watching a replay

void Desktop::replayKey(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_SPACE: replayPaused_ = !replayPaused_; break;
        case SDL_SCANCODE_1: replaySpeed_ = 0.5; break;
        case SDL_SCANCODE_2: replaySpeed_ = 1; break;
        case SDL_SCANCODE_3: replaySpeed_ = 2; break;
        case SDL_SCANCODE_4: replaySpeed_ = 4; break;
        case SDL_SCANCODE_C:
            freeCamera_ = !freeCamera_;
            if (freeCamera_)
                if (eng::Camera* cam = eng::Camera::drawing(*world_)) {
                    // The free camera starts where the chase camera is, looking its way.
                    freePos_ = cam->transform().position();
                    eng::Vec3 f = cam->transform().forward();
                    freeYaw_ = glm::degrees(std::atan2(f.x, f.z));
                    freePitch_ = glm::degrees(-std::asin(std::clamp(f.y, -1.0f, 1.0f)));
                }
            break;
        default: break;
    }
}

// Plays the recorded frames that the real time since the last display frame holds, at the
// chosen speed (at most eight a display frame), each with its recorded delta and inputs; then
// the free camera, when chosen, draws the frame from where it is (the level's own camera
// is put back after, so the run never sees it).
void Desktop::playReplay(eng::World& w, double raw) {
    const app::Replay& r = *replay_;
    if (!replayPaused_) replayClock_ += std::min(raw, 1.0 / 3.0) * replaySpeed_;
    int played = 0;
    while (replayFrame_ < r.deltas.size() && played < 8) {
        const double d = std::min(r.deltas[replayFrame_], 1.0 / 3.0);
        if (replayClock_ + 1e-9 < d) break;
        replayClock_ -= d;
        app::applyReplayInputs(w, r, replayInput_, static_cast<long long>(replayFrame_));
        w.frame(r.deltas[replayFrame_]);
        ++replayFrame_;
        ++played;
    }
    if (played == 8) replayClock_ = 0;  // a slow machine slows the replay rather than falling behind
    if (replayFrame_ >= r.deltas.size()) replayClock_ = 0;
    eng::Camera* cam = freeCamera_ ? eng::Camera::drawing(w) : nullptr;
    if (played == 0 && !cam) {
        renderer_->render(w);  // paused, or between two recorded frames: the same picture again
        return;
    }
    if (!cam) return;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const float step = static_cast<float>(std::min(raw, 1.0 / 3.0)) * 20.0f;  // m a real second
    eng::Quat q = eng::quatFromEuler(eng::Vec3(freePitch_, freeYaw_, 0));
    eng::Vec3 fwd = q * eng::kVec3Forward, right = q * eng::kVec3Right;
    auto held = [&](SDL_Scancode a, SDL_Scancode b) { return keys[a] || keys[b]; };
    if (held(SDL_SCANCODE_UP, SDL_SCANCODE_W)) freePos_ += fwd * step;
    if (held(SDL_SCANCODE_DOWN, SDL_SCANCODE_S)) freePos_ -= fwd * step;
    if (held(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D)) freePos_ += right * step;
    if (held(SDL_SCANCODE_LEFT, SDL_SCANCODE_A)) freePos_ -= right * step;
    if (keys[SDL_SCANCODE_E]) freePos_.y += step;
    if (keys[SDL_SCANCODE_Q]) freePos_.y -= step;
    eng::Transform& t = cam->transform();
    const eng::Vec3 wasPos = t.localPosition();
    const eng::Quat wasRot = t.localRotation();
    t.setPositionAndRotation(freePos_, q);
    renderer_->render(w);
    t.setLocalPosition(wasPos);
    t.setLocalRotation(wasRot);
}

void Desktop::drawReplayBar(ImDrawList& dl, float width, float height) {
    const app::Replay& r = *replay_;
    const double shown = world_->time().time - r.startTime;
    std::string text = fmt::format("Replay  {} level {}   {:.2f} / {:.2f} s   {}{}x   {} camera", r.build, r.level,
                                   std::max(0.0, shown), r.completionTime,
                                   replayFrame_ >= r.deltas.size() ? "ended   " : replayPaused_ ? "paused   " : "",
                                   replaySpeed_, freeCamera_ ? "free" : "chase");
    const char* help = "Space: pause   1 2 3 4: 0.5x 1x 2x 4x   C: camera (free: arrows / WASD, Q / E, right drag)";
    // Above the level's hint line at the bottom, between the Brake button and the speedometer.
    const float top = height - 182, half = 330;
    dl.AddRectFilled(ImVec2(width / 2 - half, top), ImVec2(width / 2 + half, top + 62), IM_COL32(0, 0, 0, 170), 6);
    dl.AddText(font_ ? font_ : ImGui::GetFont(), 22, ImVec2(width / 2 - half + 14, top + 6), IM_COL32(255, 255, 255, 255),
               text.c_str());
    dl.AddText(font_ ? font_ : ImGui::GetFont(), 15, ImVec2(width / 2 - half + 14, top + 37), IM_COL32(200, 210, 230, 255),
               help);
}

int Desktop::run() {
    if (o_.autopilot) app::setStatic("Autopilot.enabled=true");  // the player's vehicle drives itself

    // What the command line names is checked before a window opens: the build, the trace's
    // targets and file, the timeline, the ad settings.
    std::filesystem::path root;
    eng::Build build;
    try {
        root = app::assetRoot(o_.assets);
        if (!o_.replay.empty()) {
            std::string error;
            bool aside = false;
            replay_ = app::loadReplay(o_.replay, root, error, aside);
            if (!replay_) {
                std::filesystem::path to = aside ? app::moveAside(o_.replay) : std::filesystem::path();
                std::fprintf(stderr, "convoy: --replay %s: refused: %s%s\n", o_.replay.c_str(), error.c_str(),
                             to.empty() ? "" : ("; the file is kept as " + to.string()).c_str());
                return 2;
            }
            build = app::loadBuild(root, replay_->build, replay_->scene);
        } else {
            build = app::loadBuild(root, o_.build, o_.scene);
        }
    } catch (const app::SetupError& e) {
        std::fprintf(stderr, "convoy: %s\n", e.what());
        return 2;
    }
    try {
        trace_ = std::make_unique<app::RunTrace>(o_);
    } catch (const app::TargetError& e) {
        std::fprintf(stderr, "convoy: %s\n", e.what());
        return 2;
    }
    if (!trace_->open()) {
        std::fprintf(stderr, "convoy: --trace %s: cannot be written\n", o_.trace.c_str());
        return 2;
    }
    // --timeline: scripted inputs, as in convoy-sim; keys, clicks, presses and touches arrive
    // as the window's own events (TimelineInput.h).
    app::ActionPlayer player;
    if (!o_.timeline.empty()) {
        std::ifstream in(o_.timeline, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto parsed = in ? app::parseTimeline(text.str(), o_.timeline, error) : std::nullopt;
        if (!parsed) {
            std::fprintf(stderr, "convoy: --timeline %s: %s\n", o_.timeline.c_str(), in ? error.c_str() : "cannot be read");
            return 2;
        }
        try {
            app::ActionPlayer::check(*parsed);
        } catch (const app::ActionError& e) {
            std::fprintf(stderr, "convoy: %s\n", e.what());
            return 2;
        }
        if (std::string why = TimelineInput::refuse(*parsed); !why.empty()) {
            std::fprintf(stderr, "convoy: %s\n", why.c_str());
            return 2;
        }
        player = app::ActionPlayer(std::move(*parsed));
    }
    std::string adError;
    auto settings = adSettings(o_.ads, adError);
    if (!settings) {
        std::fprintf(stderr, "convoy: --ads %s: %s\n", o_.ads.c_str(), adError.c_str());
        return 2;
    }

    if (!haveDisplay()) return noDisplay();
    eng::Log::setStderr(true);
    eng::Log::openFile();

    // The store first: the window opens full screen when the player left it so.
    // A replay plays on the stores its run had, in memory: watching writes nothing of the player's.
    prefs_ = replay_ ? std::make_unique<eng::PrefStore>() : app::openPrefs(o_.prefsPath, o_.build);
    storedFullscreen_ = state::Settings::getInt(*prefs_, state::keys::fullscreen) == 1;
    const bool full = o_.fullscreen || storedFullscreen_;

    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) return noDisplay();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (full) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The windowed size: --size, else 1280x720, or less to fit a smaller screen (keeping 16:9).
    // Full screen takes the whole display from the start, so the first frames already have the
    // display's size even where no window manager answers the full-screen request.
    int ww = 1280, wh = 720;
    SDL_Rect bounds{};
    if (o_.width > 0 && o_.height > 0) {
        ww = o_.width, wh = o_.height;
    } else if (SDL_GetDisplayUsableBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0 &&
               (bounds.w < ww || bounds.h < wh)) {
        double fit = std::min(bounds.w / 1280.0, bounds.h / 720.0);
        ww = std::max(320, static_cast<int>(1280 * fit)), wh = std::max(180, static_cast<int>(720 * fit));
    }
    int openW = ww, openH = wh;
    if (full && SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) openW = bounds.w, openH = bounds.h;
    window_ = SDL_CreateWindow("convoy", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openW, openH, flags);
    if (!window_) return noDisplay();
    windowMode_ = std::make_unique<WindowMode>(window_, ww, wh);
    gl_ = SDL_GL_CreateContext(window_);
    if (!gl_) {
        std::fprintf(stderr, "convoy: no OpenGL 3.3 core context on this display: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_MakeCurrent(window_, gl_);
    bool offline = !o_.screenshot.empty() || o_.bench;
    SDL_GL_SetSwapInterval(offline ? 0 : 1);
    SDL_DisplayMode mode{};
    const int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 30 ? mode.refresh_rate : 60;
    const auto framePeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / refresh));

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    imgui_ = true;
    fonts_ = eng::UiFonts::load();
    font_ = fonts_.forSize(32);

    world_ = app::makeWorld(root, *prefs_, o_.seed, build);
    eng::World& w = *world_;
    builds_ = std::make_unique<app::BuildSwitch>(root, o_.prefsPath);
    trace_->attach(w, *prefs_, *builds_, [this] { return now(); });
    try {
        for (auto& p : o_.prefs) app::writePref(*prefs_, p);
        app::applySettings(w);  // --pref may set the controls
        for (auto& s : o_.statics) app::setStatic(s);
    } catch (const app::SetupError& e) {
        std::fprintf(stderr, "convoy: %s\n", e.what());
        return 2;
    }
    textures_ = std::make_unique<eng::GlTextures>(w.assets());
    auto renderer = std::make_unique<eng::GlRenderer>(w, *textures_);
    renderer_ = renderer.get();
    w.setRenderer(std::move(renderer));
    chooseQuality();
    // The trace's "wall" counts real seconds from the moment the sound device opens, where a
    // recording of it starts (from here when there is none).
    trace_->setWallClock([opened = std::chrono::steady_clock::now()] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    });
    if (auto sound = eng::OpenAlDevice::open(w.assets())) {
        sound_ = sound.get();
        w.audio().setDevice(std::move(sound));
    } else {
        eng::Log::info("no sound device: playing silently");
    }
    w.onOpenUrl = [this](const std::string& url) {
        if (!builds_->takeLink(url)) openUrl(url);
    };

    // The ad networks' stand-ins, hosted as convoy-sim hosts them: attached before the first
    // scene, advanced after every frame (also while an ad suspends the world), detached when
    // the run ends (the destructor).
    sdk::AdRuntime& ads = sdk::AdRuntime::instance();
    ads.attach(w, std::move(*settings));
    ads.onNotice = [this](const sdk::AdNotice& n) {
        eng::Log::info(fmt::format("ad {}: {} {}", n.what, sdk::networkName(n.network), n.format));
        trace_->ad(n);
    };
    // Drawn or not (AdOverlay.h), an interstitial never covers a window over a level.
    ads.mayCover = [this] { return !windowOverLevel(*world_); };
    ads.setDrawn(adsDrawn(o_.showAds, *prefs_, w));
    std::vector<double> showAt = o_.adsShowAt;
    std::sort(showAt.begin(), showAt.end());

    timelineInput_ = std::make_unique<TimelineInput>(window_);
    player.setRoute(*timelineInput_);
    // The timeline's pad is a virtual SDL pad; its focus changes are the window's events.
    player.onDevice = [this](eng::World&, const app::Action& a) {
        if (a.kind == app::Action::Kind::Pad) {
            if (!virtualPad_) virtualPad_ = std::make_unique<VirtualPad>();
            virtualPad_->play(a);
            return;
        }
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window_);
        e.window.event = a.held ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    };

    // Every level run is recorded; the best of each level is kept in the data folder. A replay
    // watched starts as its run started, and is not recorded again.
    if (replay_) {
        replaySpeed_ = o_.replaySpeed;
        app::startReplayWorld(w, *prefs_, *replay_);
    } else {
        recorder_ = std::make_unique<app::ReplayRecorder>(
            app::ReplayRecorder::Config{replayDir(o_.prefsPath), root, app::versionLine("convoy"), o_.seed, true});
        recorder_->attach(w, nullptr);
        app::installReplayShelf(replayDir(o_.prefsPath), root);  // the menus' list of kept replays
        player.onWorldAction = [this](const app::Action&) { recorder_->touched(); };
        // "Watch replay" on a complete window: the kept run opens in a window of its own over the
        // game (this program again, with --replay), which stays as it was behind it.
        state::setWatchReplayListener([this, root](eng::World& in, int level) {
            const std::filesystem::path file = app::replayPath(replayDir(o_.prefsPath), in.build().name, level);
            std::error_code ec;
            if (level < 1 || !std::filesystem::exists(file, ec)) {
                eng::GuiSystem::showNotice("No replay of this level is kept yet");
                return;
            }
            std::string exe = "/proc/self/exe", flag = "--replay", path = file.string(), assets = "--assets",
                        where = root.string();
            char* argv[] = {exe.data(), flag.data(), path.data(), assets.data(), where.data(), nullptr};
            pid_t child = 0;
            if (posix_spawn(&child, exe.c_str(), nullptr, nullptr, argv, environ) != 0) {
                eng::GuiSystem::showNotice("The replay could not be opened");
                return;
            }
            eng::Log::info("watch replay: " + path);
        });
    }

    auto errors = w.loadSceneNow(replay_ ? replay_->scene : o_.scene);
    if (!errors.empty()) {
        for (auto& e : errors) std::fprintf(stderr, "convoy: %s\n", e.c_str());
        return 2;
    }
    // The first scene's files (and its vehicles' starts) as loaded, before any frame moves them.
    liveReload_.afterFrame(w, now(), reloadWanted());

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    const auto benchStart = last;
    long long frames = 0;
    bool running = true;
    while (running) {
        if (o_.seconds && now() + 1e-9 >= *o_.seconds) break;
        // A replay watched to its end holds its last frame, but --seconds ends the run there.
        if (replay_ && o_.seconds && replayFrame_ >= replay_->deltas.size()) break;
        const bool wasMinimised = minimised_;
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {}  // a replay window that closed
        events(running);
        if (!running) {
            eng::Log::info("the window was closed");
            break;
        }
        // The frame in which the window is minimised still runs, so that the level sees its
        // focus go and pauses; then the loop waits.
        if (minimised_ && wasMinimised) {
            // The simulation waits; the time spent minimised does not count as a frame.
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            continue;
        }
        auto tick = Clock::now();
        double raw = std::chrono::duration<double>(tick - last).count();
        last = tick;
        if (!o_.screenshot.empty()) raw = 1.0 / 60.0;
        if (frames > 0) frameTimes_.push_back(raw * 1000.0);
        if (measureQuality_ && frameTimes_.size() >= kQualityFrames.second) pickQuality();

        followDisplaySettings();
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window_, &dw, &dh);
        if (dw != shownW_ || dh != shownH_) {
            shownW_ = dw, shownH_ = dh;
            eng::Log::info(fmt::format("drawing at {}x{}{}", dw, dh, windowMode_->fullscreen() ? ", full screen" : ""));
        }
        renderer_->setViewport(dw, dh);
        w.setScreenSize(eng::Vec2(dw, dh));
        // The stored "Show test ads" applies from the next frame on, as the display settings do.
        ads.setDrawn(adsDrawn(o_.showAds, *prefs_, w));
        // --ads-show-at: the game's ad point, as a level end reaches it (the first sequence).
        while (nextAdShow_ < showAt.size() && showAt[nextAdShow_] <= ads.now() + 1e-9 && !w.suspended()) {
            ++nextAdShow_;
            if (AdManager* m = AdManager::Instance()) w.guarded(*m, [m] { m->ShowSequence(0); });
            else eng::Log::warning("--ads-show-at: this scene has no ad manager");
        }
        bool suspended = w.suspended();
        if (!suspended) {
            try {
                player.applyDue(w, now());
            } catch (const app::ActionError& e) {
                std::fprintf(stderr, "convoy: %s\n", e.what());
                return 2;
            }
            // What the timeline pushed, read as the player's events are, before the frame.
            events(running);
            if (!running) {
                eng::Log::info("the window was closed");
                break;
            }
        }
        double before = w.time().unscaledTime;
        const std::string shownScene = w.sceneName();
        if (replay_) {
            playReplay(w, raw);
        } else {
            input_.update(w.input(), static_cast<float>(std::min(raw, 1.0 / 3.0)));
            recorder_->beforeFrame(raw);
            w.frame(raw);
            recorder_->afterFrame();
        }
        // The busy indicator a selection screen starts ends when its scene gives way.
        if (w.sceneName() != shownScene) eng::GuiSystem::setBusy(false);
        player.afterFrame(w);
        if (w.input().getKeyDown(eng::Key::F11)) toggleFullscreen();
        if (builds_->apply(w, prefs_)) eng::GuiSystem::setBusy(false);
        if (suspended) suspendedTime_ += std::min(raw, 1.0 / 3.0);
        ads.advance(suspended ? std::min(raw, 1.0 / 3.0) : w.time().unscaledTime - before);
        if (!suspended && liveReload_.afterFrame(w, now(), reloadWanted())) eng::GuiSystem::setBusy(false);
        if (sound_) sound_->follow(w);
        trace_->afterFrame();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(static_cast<float>(dw), static_cast<float>(dh));
        io.DisplayFramebufferScale = ImVec2(1, 1);
        ImGui::NewFrame();
        ImDrawList& dl = *ImGui::GetBackgroundDrawList();
        if (auto* gui = eng::GuiSystem::of(w)) eng::drawGuiList(gui->drawList(), dl, *textures_, fonts_);
        if (eng::GuiSystem::busy()) drawSpinner(dl, io.DisplaySize, w.time().unscaledTime);
        adOverlay_.draw(*ImGui::GetForegroundDrawList(), fonts_, io.DisplaySize.x, io.DisplaySize.y);
        if (overlay_) drawOverlay(*ImGui::GetForegroundDrawList());
        if (replay_) drawReplayBar(*ImGui::GetForegroundDrawList(), io.DisplaySize.x, io.DisplaySize.y);
        ImGui::Render();
        glViewport(0, 0, dw, dh);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        ++frames;

        if (!o_.screenshot.empty() && frames >= o_.frames) {
            if (!writePng(o_.screenshot, dw, dh, renderer_->readPixels())) {
                std::fprintf(stderr, "convoy: --screenshot %s: cannot be written\n", o_.screenshot.c_str());
                return 2;
            }
            break;
        }
        if (shotRequested_) {
            shotRequested_ = false;
            auto path = screenshotPath(pictureDir());
            if (writePng(path.string(), dw, dh, renderer_->readPixels())) eng::Log::info("screenshot saved to " + path.string());
            else eng::Log::warning("screenshot could not be saved to " + path.string());
        }
        SDL_GL_SwapWindow(window_);
        // Where the swap does not wait for the display (no vertical sync: some drivers, a
        // virtual display), frames are paced to the display's rate, so that the game does not
        // spin a core drawing frames nobody sees. With vertical sync the swap has waited already.
        if (!offline) std::this_thread::sleep_until(tick + framePeriod);
        if (w.quitRequested()) {
            trace_->event("quit");
            break;
        }
        if (o_.bench && std::chrono::duration<double>(Clock::now() - benchStart).count() >= *o_.bench) {
            double median = percentile(frameTimes_, 0.5), p95 = percentile(frameTimes_, 0.95),
                   p99 = percentile(frameTimes_, 0.99);
            double total = std::chrono::duration<double>(Clock::now() - benchStart).count();
            const eng::RenderStats& rs = renderer_->stats();
            std::printf("frames %lld in %.2f s: %.1f fps, median %.3f ms, 95th percentile %.3f ms, 99th percentile %.3f ms; "
                        "last frame %d draws, %lld triangles, %d shadow draws, %d batched renderers (%s)\n",
                        frames, total, static_cast<double>(frames) / total, median, p95, p99, rs.drawCalls, rs.triangles,
                        rs.shadowDrawCalls, rs.batchedRenderers, eng::renderQualityName(renderer_->quality()));
            break;
        }
    }
    // The save's own log lines (a store freed of its lock, say) come before the trace's last line.
    prefs_->save();
    trace_->end(*prefs_);
    return 0;
}

}  // namespace

int run(const Options& options) {
    Desktop d(options);
    return d.run();
}

}  // namespace desktop
