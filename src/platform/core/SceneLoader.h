// SceneLoader: builds scene objects from JSON scene files and templates.
//
// Everything is checked before a scene starts: syntax, unknown component classes and
// fields, wrong value types, dangling references, paths through duplicate names, unknown
// templates and assets. Each error names the file with the line and column of the value at
// fault, the object path, the component and the field, quotes a value of the wrong type and
// suggests the nearest known name for a misspelt class, field, key or template. A file's
// errors come in one report (up to 50, then their count). A scene with errors builds
// nothing; the format is described in docs/scene-format.md.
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
    // What loads but is nearly always a slip (two siblings of one name, a negative scale, a
    // second body on one object): told, not refused.
    std::vector<std::string> warnings;
    // The files the load read or looked for: the scene file, the templates it instances or
    // names (also those already built for an earlier load) and the material files its fields
    // name, each once. Filled in whether or not the load succeeds (a live reload watches them).
    std::vector<std::filesystem::path> files;
};

// Builds the objects of a scene file into the world. `displayName` names the file in errors.
SceneLoadResult buildScene(World& world, const std::filesystem::path& file, const std::string& displayName);
// The same from text already in memory (the fuzz target, tests).
SceneLoadResult buildSceneText(World& world, const std::string& text, const std::string& displayName);

// Checks every scene of a build in a scratch world; returns the errors (empty when all load).
// The warnings of the build file and of its scenes go to `warnings` when given.
std::vector<std::string> checkBuild(const std::filesystem::path& assetRoot, const std::string& buildName,
                                    std::vector<std::string>* warnings = nullptr);

}  // namespace eng
