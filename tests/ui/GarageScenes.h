// Test support for the garage's screens: a build laid out as the garage's is, scene 0 named
// "main_menu", levels 1 ... `levels`, then the vehicle-selection scene "CarSelectionScene", so
// that loads by name and by level number resolve.
#pragma once

#include <string>
#include <vector>

#include "campaign/CampaignScenes.h"
#include "support/EngineFixture.h"

namespace test::ui {

// Writes and sets the build; returns the index of "CarSelectionScene".
inline int useGarageBuild(eng::World& world, const test::TempDir& assets, int levels) {
    using test::campaign::Json;
    Json scenes = Json::array();
    int selection = levels + 1;
    for (int i = 0; i <= selection; ++i) {
        std::string name = i == 0 ? "main_menu" : i == selection ? "CarSelectionScene" : "S" + std::to_string(i);
        std::string file = "scenes/s" + std::to_string(i) + ".json";
        scenes.push_back({{"index", i}, {"name", name}, {"file", file}});
        if (!std::filesystem::exists(assets.path() / file)) assets.write(file, R"({"objects": []})");
    }
    assets.write("builds/g.json", Json{{"name", "g"}, {"scenes", scenes}}.dump());
    std::vector<std::string> errors;
    world.setBuild(eng::Build::load(assets.path(), "g", errors));
    EXPECT_TRUE(errors.empty()) << test::joined(errors);
    return selection;
}

}  // namespace test::ui
