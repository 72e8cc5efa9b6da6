// SceneLoader: builds scene objects from JSON scene files and templates.
//
// Everything is checked before a scene starts: syntax, unknown component classes and
// fields, wrong value types, dangling references, paths through duplicate names, unknown
// templates and assets. Each error names the file, the object path, the component and the
// field. A scene with errors builds nothing; the format is described in docs/scene-format.md.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

class World;
class GameObject;

struct SceneLoadResult {
    std::vector<GameObject*> roots;    // built but not yet live (World::activateTree)
    std::vector<std::string> errors;   // empty on success
};

// Builds the objects of a scene file into the world. `displayName` names the file in errors.
SceneLoadResult buildScene(World& world, const std::filesystem::path& file, const std::string& displayName);
// The same from text already in memory (the fuzz target, tests).
SceneLoadResult buildSceneText(World& world, const std::string& text, const std::string& displayName);

// Checks every scene of a build in a scratch world; returns the errors (empty when all load).
std::vector<std::string> checkBuild(const std::filesystem::path& assetRoot, const std::string& buildName);

}  // namespace eng
