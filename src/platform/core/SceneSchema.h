// SceneSchema: the keys of a scene object, and a JSON Schema of scene and template files
// written from the registry.
//
// The keys of an object entry (name, tag, layer, active, position, rotation, scale, ...) are
// listed once here with their type, limits and meaning; the scene loader checks them against
// this table, and the component reference and the schema show it. The schema covers the
// whole format of docs/scene-format.md: scenes, template files, template instances with their
// overrides, component entries with every registered class's fields (types, limits, defaults
// and meanings), references, assets and bindings. A standard validator refuses a file that
// the loader would refuse for its shape: an unknown key or field, a wrong type, a value
// outside its limits. What only the loader can see (a path that does not resolve, a missing
// asset or template, a rule across fields) it leaves to `convoy-sim --check`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Fields.h"

namespace eng {

// Positions, rotations and scales of scene objects: a world of a million metres each way is far
// more than any level needs, and keeps every sum of them finite in single precision.
inline constexpr double kMaxCoordinate = 1e6;

struct ObjectKeyInfo {
    enum class Use { Any, Plain, Instance };
    std::string name;
    std::string typeName;
    std::string defaultValue;  // as the reference shows it; empty when there is none
    std::string meaning;
    Use use = Use::Any;          // on every entry, only on plain objects, only on template instances
    bool inOverride = false;     // may an override change it
    std::optional<double> min, max;  // for every number of the value
    // "from -1000000 to 1000000"; empty without limits.
    std::string describeLimits() const;
};

// Every key of an object entry, in the order the reference lists them.
const std::vector<ObjectKeyInfo>& objectKeys();
const ObjectKeyInfo* findObjectKey(std::string_view name);

// The JSON Schema (draft 2020-12) of scene and template files for the registered classes.
Json sceneSchema();

}  // namespace eng
