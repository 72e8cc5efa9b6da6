/*
 * Turns a text such as /Car:Wheel.parts[2] into a checked target once, then looks it up in the
 * world each time it is asked for. Parsing needs only the class registry, so spelling and type
 * errors show up before a scene exists. Objects and components are not cached: each read finds
 * them again, so a target may name nothing at one moment and something later. A parsed target is
 * an object reference, a class-level value or a component field, and the readers tell these apart
 * by which pointer is set.
 */
#include "app/shared/Target.h"

#include <charconv>

#include <fmt/format.h>

#include "app/shared/ActionPlayer.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/gui/Scrollbar.h"
#include "platform/gui/Slider.h"
#include "platform/gui/Text.h"

namespace app {

namespace {

const char* optionOf(Target::Use use) { return use == Target::Use::Watch ? "--watch" : "--value"; }

// Each use has its own list, because a watch accepts whole objects and a value read accepts
// class-level values.
std::string expectedForms(Target::Use use) {
    return use == Target::Use::Watch
               ? "expected an object (/Path, tag:NAME, name:NAME) or a field that references one "
                 "(/Path:Class.field, Class.field, with [INDEX] for an element of a list)"
               : "expected a field (/Path:Class.field, Class.field, with [INDEX] for an element of a list) or a "
                 "class-level value (Class.field)";
}

// Splits "field[3]" into the name and the index; false when the text is malformed.
bool splitIndex(const std::string& text, std::string& name, std::optional<std::size_t>& index) {
    // For "parts[2]" the name is "parts" and the index 2. Without brackets the index stays empty,
    // which means the whole field; a lone ']' is malformed.
    auto open = text.find('[');
    if (open == std::string::npos) {
        if (text.find(']') != std::string::npos) return false;
        name = text;
        return !name.empty();
    }
    name = text.substr(0, open);
    // The next bracket after the opening one must be the last character, so "a[1][2]" and "a[1]b"
    // are both refused.
    if (name.empty() || text.back() != ']' || text.find_first_of("[]", open + 1) != text.size() - 1) return false;
    const char* first = text.data() + open + 1;
    const char* last = text.data() + text.size() - 1;
    if (first == last) return false;
    std::size_t i = 0;
    auto [p, ec] = std::from_chars(first, last, i);
    // An unsigned from_chars takes no minus sign, so [-1] fails here, as do [2x], which is not
    // used up, and a number too large for size_t.
    if (ec != std::errc() || p != last) return false;
    index = i;
    return true;
}

// The first handle a field (or one element of it) holds, as an object.
eng::GameObject* firstObject(eng::World& world, const eng::FieldInfo& field, eng::Component& c,
                             std::optional<std::size_t> index) {
    // Collects the first handle that leads to a live object. The visitor cannot stop the walk, so
    // once something is found the later calls return at once.
    struct First : eng::RefVisitor {
        eng::World* world = nullptr;
        eng::GameObject* found = nullptr;
        void visit(eng::SlotId& id, bool component) override {
            if (found) return;
            if (component) {
                // A handle to a component counts as the object that component sits on. A dead
                // handle gives null and the walk goes on to the next one.
                if (auto* k = world->componentAt(id)) found = &k->gameObject();
            } else {
                found = world->objectAt(id);
            }
        }
    } first;
    first.world = &world;
    if (index) {
        // The size is checked on each read, because a list can shrink or grow while the game runs.
        if (*index >= field.size(c)) return nullptr;
        field.visitElementRefs(c, *index, first);
    } else {
        field.visitRefs(c, first);
    }
    return first.found;
}

}  // namespace

Target Target::parse(const std::string& text, Use use) {
    const char* option = optionOf(use);
    Target t;
    t.text = text;
    std::string fieldPart;
    if (text.starts_with("tag:") || text.starts_with("name:")) {
        // A whole object has no single value to report, so these forms are left to watches.
        if (use == Use::Value) throw TargetError(fmt::format("{} {}: {}", option, text, expectedForms(use)));
        t.objectRef = text;
        return t;
    }
    if (text.starts_with("/")) {
        // The last colon splits, so an object path may itself contain colons as long as a field
        // part follows.
        auto colon = text.rfind(':');
        if (colon == std::string::npos) {
            if (use == Use::Value) throw TargetError(fmt::format("{} {}: {}", option, text, expectedForms(use)));
            t.objectRef = text;
            return t;
        }
        t.objectRef = text.substr(0, colon);
        fieldPart = text.substr(colon + 1);
    } else {
        fieldPart = text;
    }
    // The first dot ends the class name. Refused are a missing or leading dot, "/" alone as the
    // object, a bad index, and a second dot in the field name.
    auto dot = fieldPart.find('.');
    if (dot == std::string::npos || dot == 0 || t.objectRef == "/" ||
        !splitIndex(fieldPart.substr(dot + 1), t.fieldName, t.index) || t.fieldName.find('.') != std::string::npos)
        throw TargetError(fmt::format("{} {}: {}", option, text, expectedForms(use)));
    t.className = fieldPart.substr(0, dot);

    const eng::ClassInfo* cls = eng::Registry::instance().find(t.className);
    if (!cls) throw TargetError(fmt::format("{} {}: unknown component class \"{}\"", option, text, t.className));
    std::string qualified = t.className + "." + t.fieldName;
    // Both lookups are made before either is judged, because a field and a class-level value may
    // share a name and the use decides between them.
    t.field = cls->findField(t.fieldName);
    const eng::ClassValueInfo* classValue = cls->findClassValue(t.fieldName);
    if (classValue && t.objectRef.empty() && use == Use::Value) {
        // A class-level value comes first: it belongs to the class, not to a component.
        if (t.index) throw TargetError(fmt::format("{} {}: {} ({}) is not a list", option, text, qualified, classValue->typeName));
        // With field cleared, classValue alone marks this kind of target, and the readers need no
        // scene lookup for it.
        t.classValue = classValue;
        t.field = nullptr;
        return t;
    }
    if (!t.field) {
        // The name exists but not in this form, so the message explains the mismatch instead of
        // denying the name.
        if (classValue)
            throw TargetError(fmt::format("{} {}: {} is a class-level value{}", option, text, qualified,
                                          use == Use::Watch ? ", not a field that references a scene object"
                                                            : "; name it without an object, as Class.field"));
        throw TargetError(fmt::format("{} {}: {} has no field \"{}\"", option, text, t.className, t.fieldName));
    }
    if (t.index && !t.field->isList())
        throw TargetError(fmt::format("{} {}: {} ({}) is not a list: it has no element [{}]", option, text, qualified,
                                      t.field->typeName, *t.index));
    const std::string& typeName = t.index ? t.field->elementTypeName : t.field->typeName;
    std::string what = t.index ? fmt::format("{}[{}]", qualified, *t.index) : qualified;
    // Whole fields and list elements have separate functions, and an unset one means the type
    // holds no reference. Testing here lets firstObject call them without a check.
    if (use == Use::Watch && !(t.index ? static_cast<bool>(t.field->visitElementRefs) : static_cast<bool>(t.field->visitRefs)))
        throw TargetError(fmt::format("{} {}: {} ({}) is not a reference to a scene object", option, text, what, typeName));
    // The same test for saving, on which the value reader relies.
    if (use == Use::Value && !(t.index ? static_cast<bool>(t.field->saveElement) : static_cast<bool>(t.field->save)))
        throw TargetError(fmt::format("{} {}: {} ({}) has no form to report as a value", option, text, what, typeName));
    return t;
}

eng::GameObject* Target::object(eng::World& world) const {
    // Without a field the target is the object itself. Meant for targets parsed as a watch, since
    // a class-level value has no field either.
    if (!field) return resolveObject(world, objectRef);
    eng::Component* c = resolveComponent(world, objectRef, className);
    return c ? firstObject(world, *field, *c, index) : nullptr;
}

// Needs a target parsed for Value, where either classValue or field is set. An empty result means
// the target does not resolve now, which is different from a JSON null that was read.
std::optional<eng::Json> Target::value(eng::World& world) const {
    SceneValues values;
    if (classValue) return classValue->get(values);
    eng::Component* c = resolveComponent(world, objectRef, className);
    if (!c) return std::nullopt;
    if (!index) return field->save(*c, values);
    // Past the end is no error, since the list may reach this index later.
    if (*index >= field->size(*c)) return std::nullopt;
    return field->saveElement(*c, *index, values);
}

// dynamic_cast of a null pointer gives null, so a null component passes the three tests and is
// left to the base class.
eng::Json SceneValues::component(const eng::Component* component) {
    if (auto* text = dynamic_cast<const eng::Text*>(component)) return text->text;
    if (auto* slider = dynamic_cast<const eng::Slider*>(component)) return eng::detail::floatJson(slider->value());
    if (auto* bar = dynamic_cast<const eng::Scrollbar*>(component)) return eng::detail::floatJson(bar->value());
    return FieldSaveContext::component(component);
}

}  // namespace app
