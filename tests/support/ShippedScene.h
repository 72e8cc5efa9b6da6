// Test support: a shipped scene of a shipped build, loaded in-process by the normal loader on
// a store of its own and run by the real frame loop headless at 1280 x 720, with the
// registry's class-level values reset around it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdRuntime.h"

namespace test {

class ShippedScene {
public:
    static constexpr double kDt = 1.0 / 50;

    // `statics` as convoy-sim's --static (Class.field=VALUE), `prefs` as --pref (KEY=VALUE).
    ShippedScene(const std::string& build, int scene, const std::vector<std::string>& statics = {},
                 const std::vector<std::string>& prefs = {}) {
        eng::Log::setStderr(false);
        eng::Registry::instance().resetClassValues();
        for (auto& s : statics) app::setStatic(s);
        root_ = app::assetRoot("");
        list_ = app::loadBuild(root_, build, scene);
        for (auto& p : prefs) app::writePref(prefs_, p);
        world_ = app::makeWorld(root_, prefs_, 1, list_);
        sdk::AdRuntime::instance().attach(*world_);
        world_->setScreenSize({1280, 720});
        errors = world_->loadSceneNow(scene);
    }
    ~ShippedScene() {
        sdk::AdRuntime::instance().detach();
        world_.reset();
        eng::Registry::instance().resetClassValues();
        eng::Log::setStderr(true);
    }
    ShippedScene(const ShippedScene&) = delete;
    ShippedScene& operator=(const ShippedScene&) = delete;

    eng::World& world() { return *world_; }
    eng::PrefStore& prefs() { return prefs_; }
    const eng::Build& build() const { return list_; }
    // Runs frames for `seconds` of unscaled time.
    void run(double seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5); i < n; ++i) world_->frame(kDt);
    }
    // A key tapped: down for one frame, then up.
    void tap(eng::Key k) {
        world_->input().setKey(k, true);
        world_->frame(kDt);
        world_->input().setKey(k, false);
        world_->frame(kDt);
    }
    // The pad's Start tapped: a pad plugged in, Start down for one frame, then up.
    void tapStart() {
        eng::PadState pad;
        pad.connected = true;
        world_->input().setPad(pad);
        world_->frame(kDt);
        pad.start = true;
        world_->input().setPad(pad);
        world_->frame(kDt);
        pad.start = false;
        world_->input().setPad(pad);
        world_->frame(kDt);
    }
    // Whether the object at `path` is live (false when there is none).
    bool shows(const std::string& path) const {
        eng::GameObject* o = world_->findPath(path);
        return o && o->isLive();
    }
    float timeScale() const { return world_->time().timeScale; }

    std::vector<std::string> errors;  // the load's

private:
    std::filesystem::path root_;
    eng::Build list_;
    eng::PrefStore prefs_;
    std::unique_ptr<eng::World> world_;
};

}  // namespace test
