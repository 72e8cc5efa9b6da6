// Scene text for the campaign tests, built as JSON so that every test also goes through the
// scene loader.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace test::campaign {

using Json = nlohmann::json;

inline Json object(const std::string& name, Json position = {0, 0, 0}, Json components = Json::array(),
                   Json children = Json::array()) {
    return Json{{"name", name}, {"position", position}, {"components", components}, {"children", children}};
}
inline Json tagged(Json o, const std::string& tag) {
    o["tag"] = tag;
    return o;
}
inline Json inactive(Json o) {
    o["active"] = false;
    return o;
}
inline Json component(const std::string& type, Json fields = Json::object()) {
    return Json{{"type", type}, {"fields", fields}};
}
inline Json trigger(Json size = {4, 4, 1}) { return component("BoxCollider", {{"size", size}, {"isTrigger", true}}); }
inline Json solid(Json size = {1, 1, 1}) { return component("BoxCollider", {{"size", size}}); }
// A body without gravity, so that a test moves it by hand or by velocity only.
inline Json floatingBody(float mass = 10) { return component("Rigidbody", {{"useGravity", false}, {"mass", mass}}); }
inline std::string scene(Json objects) { return Json{{"name", "campaign test"}, {"objects", objects}}.dump(); }

}  // namespace test::campaign

#include <filesystem>

namespace test::campaign {

// Copies a shipped asset (a click clip, say) into a test's scratch asset folder.
inline void copyAsset(const std::filesystem::path& scratchRoot, const std::string& relative) {
    auto to = scratchRoot / relative;
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(std::filesystem::path(CONVOY_DEFAULT_ASSET_DIR) / relative, to,
                               std::filesystem::copy_options::overwrite_existing);
}

}  // namespace test::campaign
