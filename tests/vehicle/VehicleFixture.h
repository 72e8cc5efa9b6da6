// Vehicle test support: a world on the real asset folder, so that scenes can instance the
// real vehicle templates, with a flat ground and frame helpers at the physics step.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/CarControleScript.h"

namespace test::vehicle {

using Json = nlohmann::json;

class VehicleTest : public ::testing::Test {
protected:
    VehicleTest() : world(*worldPtr) {
        eng::Log::setStderr(false);
        eng::Registry::instance().resetClassValues();
    }
    ~VehicleTest() override { eng::Registry::instance().resetClassValues(); }

    static eng::WorldConfig config() {
        eng::WorldConfig c;
        c.assetRoot = CONVOY_DEFAULT_ASSET_DIR;
        return c;
    }

    // Builds a scene of a flat ground and `objects`, and makes it live.
    void load(Json objects) {
        Json all = Json::array({Json{{"name", "Ground"}, {"components", Json::array({Json{{"type", "TerrainCollider"}}})}}});
        for (auto& o : objects) all.push_back(o);
        auto r = eng::buildSceneText(world, Json{{"name", "vehicle test"}, {"objects", all}}.dump(), "vehicle.json");
        ASSERT_TRUE(r.errors.empty()) << r.errors.front();
        for (auto* root : r.roots) world.activateTree(*root);
    }

    // A template instance at the origin facing +z, resting height y.
    static Json instance(const std::string& templateName, const std::string& name, float y = 0.6f) {
        return Json{{"template", templateName}, {"name", name}, {"position", {0, y, 0}}};
    }

    // Frames of one physics step each, so that every frame runs exactly one step.
    void steps(int n) {
        for (int i = 0; i < n; ++i) world.frame(eng::Time::kFixedDelta);
    }
    void seconds(double s) { steps(static_cast<int>(s / eng::Time::kFixedDelta + 0.5)); }

    eng::LogCapture log;
    std::unique_ptr<eng::World> worldPtr = std::make_unique<eng::World>(config());
    eng::World& world;
};

}  // namespace test::vehicle
