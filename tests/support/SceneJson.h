// Test support: building scene-file text in code (objects, components, a ground).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace test::scene {

using Json = nlohmann::json;

// An object entry with a name, a position, components and children.
inline Json obj(const std::string& name, Json position, Json components, Json children = Json::array()) {
    return Json{{"name", name}, {"position", position}, {"components", components}, {"children", children}};
}

// A component entry with field values.
inline Json comp(const std::string& type, Json fields = Json::object()) { return Json{{"type", type}, {"fields", fields}}; }

// A flat ground at y = 0.
inline Json ground() { return obj("Ground", {0, 0, 0}, Json::array({comp("TerrainCollider")})); }

}  // namespace test::scene
