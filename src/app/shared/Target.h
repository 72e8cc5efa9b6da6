// Target: what convoy-sim's --watch and --value name in the running scene.
//
//   /Path/To, tag:NAME, name:NAME   an object (watches only)
//   Class.field                     a class-level value of Class; otherwise the field of the
//                                   first live component of Class in the scene
//   /Path/To:Class.field            the field of that object's component of Class
//   ...field[3]                     one element of a vector or fixed-array field; an index
//                                   past the end names nothing (yet)
//
// A watch reads the object a target names, so its field (or element) must hold a reference.
// A value read gives the target's value as JSON in the scene-file form, except that a
// reference to a widget reads as the widget's own value (a Text's string, a Slider's value,
// a Scrollbar's position); any other reference reads as its object's path, or null.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/core/Fields.h"

namespace eng {
struct ClassValueInfo;
struct FieldInfo;
class GameObject;
class World;
}  // namespace eng

namespace app {

struct TargetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Target {
    enum class Use { Watch, Value };

    std::string text;       // as given
    std::string objectRef;  // the object, or the object of the field's component (empty: the first in the scene)
    std::string className;  // empty for an object target
    std::string fieldName;
    const eng::ClassValueInfo* classValue = nullptr;
    const eng::FieldInfo* field = nullptr;
    std::optional<std::size_t> index;

    // Parses and checks a target against the registry. Throws TargetError with a message
    // that names the option ("--watch" or "--value") and the problem.
    static Target parse(const std::string& text, Use use);

    // The object a watch target names now, or nullptr.
    eng::GameObject* object(eng::World& world) const;
    // The value a value target names now, or nothing when it does not resolve (no such
    // component in the scene, or an index past the end).
    std::optional<eng::Json> value(eng::World& world) const;
};

// Writes handles for value reports: a Text, Slider or Scrollbar as its own value, any other
// component or object as its object's path.
class SceneValues : public eng::FieldSaveContext {
public:
    eng::Json component(const eng::Component* component) override;
};

}  // namespace app
