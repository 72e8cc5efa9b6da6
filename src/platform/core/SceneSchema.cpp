#include "platform/core/SceneSchema.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "platform/core/Registry.h"

namespace eng {

namespace {
std::string number(double v) { return fmt::format("{}", v); }
}  // namespace

std::string ObjectKeyInfo::describeLimits() const {
    if (min && max) return number(*min) + " to " + number(*max);
    if (min) return "at least " + number(*min);
    if (max) return "at most " + number(*max);
    return "";
}

const std::vector<ObjectKeyInfo>& objectKeys() {
    using U = ObjectKeyInfo::Use;
    static const std::vector<ObjectKeyInfo> keys = [] {
        std::vector<ObjectKeyInfo> k;
        auto add = [&](std::string name, std::string type, std::string def, std::string meaning, U use, bool inOverride,
                       std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt) {
            k.push_back(ObjectKeyInfo{std::move(name), std::move(type), std::move(def), std::move(meaning), use, inOverride, min, max});
        };
        add("name", "string", "", "The object's name (required on a plain object; an instance takes its template root's): "
            "one step of the paths that find it, `/Parent/Name`, so it holds no `/`.", U::Any, true);
        add("tag", "string", "\"Untagged\"", "A label that components look for: a trigger that reacts to \"Player\", a search "
            "for the active object tagged \"Finish\".", U::Any, true);
        add("layer", "int", "0", "The layer of the object's colliders: PhysicsSettings.ignoreLayerPairs keeps pairs of layers from "
            "meeting, and ray casts (a camera's line of sight, a car's ground probe) pick layers by mask.", U::Any, true, 0, 31);
        add("active", "bool", "true", "Whether the object, and with it its children, is live: only live objects' components "
            "get their moments, and a trigger or a delayed action can switch it.", U::Any, true);
        add("position", "vector3", "[0, 0, 0]", "Position relative to the parent, in metres: x right, y up, z forward.", U::Any,
            true, -kMaxCoordinate, kMaxCoordinate);
        add("rotation", "vector3", "[0, 0, 0]", "Rotation relative to the parent, as angles in degrees about x, y and z, applied z "
            "first, then x, then y; a positive turn about y turns right seen from above.", U::Any, true, -kMaxCoordinate,
            kMaxCoordinate);
        add("scale", "vector3", "[1, 1, 1]", "Size relative to the parent along each axis; colliders and meshes take it. A "
            "negative scale mirrors the object and draws a warning.", U::Any, true, -kMaxCoordinate, kMaxCoordinate);
        add("components", "list of component entries", "[]", "The object's components, each `{\"type\": CLASS, \"enabled\": "
            "BOOL, \"fields\": {...}}`; in an override, a map from class name to `{\"enabled\", \"fields\"}` changing the "
            "component of that class.", U::Any, true);
        add("children", "list of object entries", "[]", "Objects placed relative to this one, made after it in file order.",
            U::Any, false);
        add("template", "string", "", "Makes the entry an instance of `assets/templates/NAME.json`: a copy of that tree, "
            "which this entry may rename, move, extend and override.", U::Instance, false);
        add("overrides", "object", "{}", "Changes to objects inside the template, keyed by their path in it (`.` is the "
            "root): any of name, tag, layer, active, position, rotation, scale and components.", U::Instance, false);
        add("comment", "any", "", "Ignored: a note for whoever reads the file.", U::Any, true);
        return k;
    }();
    return keys;
}

const ObjectKeyInfo* findObjectKey(std::string_view name) {
    for (auto& k : objectKeys())
        if (k.name == name) return &k;
    return nullptr;
}

namespace {

// A limit as JSON: a whole number without a fraction, so that it reads as the reference has it.
Json limitJson(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return static_cast<long long>(v);
    return v;
}

// Puts a field's limits on every number (or string) its schema allows.
void applyLimits(Json& s, const FieldInfo& f) {
    if (!s.is_object()) return;
    if (auto t = s.find("type"); t != s.end() && t->is_string()) {
        if ((*t == "number" || *t == "integer") && (f.min || f.max)) {
            s.erase("minimum");
            s.erase("maximum");
            if (f.min) s[f.minExclusive ? "exclusiveMinimum" : "minimum"] = limitJson(*f.min);
            if (f.max) s["maximum"] = limitJson(*f.max);
        }
        if (*t == "string" && !f.oneOf.empty()) s["enum"] = f.oneOf;
    }
    for (const char* key : {"items", "prefixItems", "anyOf", "oneOf"})
        if (auto it = s.find(key); it != s.end()) {
            if (it->is_array())
                for (auto& e : *it) applyLimits(e, f);
            else
                applyLimits(*it, f);
        }
}

Json coordinates(const ObjectKeyInfo& k) {
    return {{"type", "array"},
            {"items", {{"type", "number"}, {"minimum", limitJson(*k.min)}, {"maximum", limitJson(*k.max)}}},
            {"minItems", 3},
            {"maxItems", 3},
            {"description", k.meaning}};
}

// The keys of an object entry that `use` allows, as schema properties.
Json objectProperties(ObjectKeyInfo::Use use, bool patch) {
    using U = ObjectKeyInfo::Use;
    Json props = Json::object();
    for (auto& k : objectKeys()) {
        if (patch ? !k.inOverride : (k.use != U::Any && k.use != use)) continue;
        Json p;
        if (k.name == "name") p = {{"type", "string"}, {"minLength", 1}, {"pattern", "^[^/]+$"}};
        else if (k.name == "tag") p = {{"type", "string"}};
        else if (k.name == "layer") p = {{"type", "integer"}, {"minimum", limitJson(*k.min)}, {"maximum", limitJson(*k.max)}};
        else if (k.name == "active") p = {{"type", "boolean"}};
        else if (k.min) p = coordinates(k);
        else if (k.name == "components") p = patch ? Json{{"$ref", "#/$defs/componentChanges"}}
                                                   : Json{{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}};
        else if (k.name == "children") p = {{"type", "array"}, {"items", {{"$ref", "#/$defs/entry"}}}};
        else if (k.name == "template") p = {{"$ref", "#/$defs/templateName"}};
        else if (k.name == "overrides") p = {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/override"}}}};
        else p = Json::object();
        p["description"] = k.meaning;
        props[k.name] = std::move(p);
    }
    return props;
}

// The "fields" object of a class: its fields and its registered bases' fields.
Json fieldsOf(const ClassInfo& cls) {
    std::unique_ptr<Component> fresh;
    try {
        fresh = cls.create();
    } catch (const std::exception&) {
    }
    Json props = Json::object();
    std::function<void(const ClassInfo&)> collect = [&](const ClassInfo& c) {
        for (auto& f : c.fields) {
            if (props.contains(f.name)) continue;
            Json s = f.schema ? f.schema() : Json::object();
            applyLimits(s, f);
            if (!f.meaning.empty()) s["description"] = f.meaning;
            if (fresh && f.save) {
                try {
                    FieldSaveContext ctx;
                    s["default"] = f.save(*fresh, ctx);
                } catch (const std::exception&) {
                }
            }
            props[f.name] = std::move(s);
        }
        for (auto t : c.baseTypes)
            if (auto* b = Registry::instance().find(t)) collect(*b);
    };
    collect(cls);
    Json out = {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
    if (!cls.summary.empty()) out["description"] = cls.summary;
    return out;
}

}  // namespace

Json sceneSchema() {
    using U = ObjectKeyInfo::Use;
    std::vector<const ClassInfo*> classes;
    for (auto& c : Registry::instance().classes()) classes.push_back(c.get());
    std::sort(classes.begin(), classes.end(), [](auto* a, auto* b) { return a->name < b->name; });

    Json defs = Json::object();
    Json classNames = Json::array();
    Json dispatch = Json::array();
    Json changes = Json::object();
    for (auto* c : classes) {
        classNames.push_back(c->name);
        std::string ref = "#/$defs/fields." + c->name;
        defs["fields." + c->name] = fieldsOf(*c);
        dispatch.push_back({{"if", {{"properties", {{"type", {{"const", c->name}}}}}}},
                            {"then", {{"properties", {{"fields", {{"$ref", ref}}}}}}}});
        changes[c->name] = {{"type", "object"},
                            {"properties", {{"enabled", {{"type", "boolean"}}}, {"fields", {{"$ref", ref}}}, {"comment", Json::object()}}},
                            {"additionalProperties", false}};
    }
    defs["component"] = {
        {"description", "A component entry: a registered class, whether it starts enabled, and its field values."},
        {"type", "object"},
        {"required", {"type"}},
        {"properties",
         {{"type", {{"enum", classNames}, {"description", "The component's class (docs/components.md)."}}},
          {"enabled", {{"type", "boolean"}, {"description", "Whether the component starts enabled (default true)."}}},
          {"fields", {{"type", "object"}, {"description", "Field values; fields left out keep the class's defaults."}}},
          {"comment", Json::object()}}},
        {"additionalProperties", false},
        {"allOf", dispatch}};
    defs["componentChanges"] = {{"description", "In an override: the components of the object to change, by class."},
                                {"type", "object"},
                                {"properties", changes},
                                {"additionalProperties", false}};
    Json plain = {{"type", "object"}, {"required", {"name"}}, {"properties", objectProperties(U::Plain, false)},
                  {"additionalProperties", false}};
    Json instance = {{"type", "object"}, {"required", {"template"}}, {"properties", objectProperties(U::Instance, false)},
                     {"additionalProperties", false}};
    defs["object"] = plain;
    defs["instance"] = instance;
    defs["entry"] = {{"description", "An object entry: a plain object, or an instance of a template when it has \"template\"."},
                     {"if", {{"type", "object"}, {"required", {"template"}}}},
                     {"then", {{"$ref", "#/$defs/instance"}}},
                     {"else", {{"$ref", "#/$defs/object"}}}};
    defs["override"] = {{"description", "Changes to one object inside a template instance."},
                        {"type", "object"},
                        {"properties", objectProperties(U::Any, true)},
                        {"additionalProperties", false}};
    defs["templateName"] = {{"description", "A template's name: its path under assets/templates/ without \".json\"."},
                            {"type", "string"},
                            {"minLength", 1},
                            {"pattern", "^(?!/)(?!.*\\.\\.)[^\\\\]+$"}};
    defs["reference"] = {
        {"description", "An object of the same file by its path (\"/Root/Child\" in a scene, \"Child\" or \".\" in a "
                        "template), a template ({\"template\": NAME}), or null for none."},
        {"anyOf",
         {Json{{"type", "null"}}, Json{{"type", "string"}},
          Json{{"type", "object"}, {"required", {"template"}}, {"properties", {{"template", {{"$ref", "#/$defs/templateName"}}}}},
               {"additionalProperties", false}}}}};
    defs["asset"] = {{"description", "A file under assets/ (\"textures/lock.png\"), a primitive mesh (\"primitive:box\"), "
                                     "or null for none."},
                     {"anyOf", {Json{{"type", "null"}}, Json{{"type", "string"}, {"pattern", "^(?!/)(?!.*\\.\\.)"}}}}};
    defs["colour"] = {
        {"description", "[r, g, b] or [r, g, b, a] from 0 to 1, or \"#rrggbb\" / \"#rrggbbaa\"."},
        {"anyOf",
         {Json{{"type", "array"}, {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}, {"minItems", 3}, {"maxItems", 4}},
          Json{{"type", "string"}, {"pattern", "^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"}}}}};
    defs["binding"] = {
        {"description", "A call of a component's operation ({\"object\", \"component\", \"op\", \"args\"}), or "
                        "GameObject.SetActive with one argument; null for none."},
        {"anyOf",
         {Json{{"type", "null"}},
          Json{{"type", "object"},
               {"required", {"object", "component", "op"}},
               {"properties",
                {{"object", {{"$ref", "#/$defs/reference"}}},
                 {"component", {{"type", "string"}}},
                 {"op", {{"type", "string"}}},
                 {"args", {{"type", "array"}, {"items", {{"type", {"number", "string", "boolean"}}}}}}}},
               {"additionalProperties", false}}}}};
    defs["scene"] = {{"description", "A scene file: its root objects in order."},
                     {"type", "object"},
                     {"required", {"objects"}},
                     {"properties",
                      {{"name", {{"type", "string"}, {"description", "What the scene is, for readers and traces."}}},
                       {"objects", {{"type", "array"}, {"items", {{"$ref", "#/$defs/entry"}}}}},
                       {"comment", Json::object()}}},
                     {"additionalProperties", false}};

    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "convoy scene and template files"},
            {"description", "Generated from the registry by `convoy-sim --schema`; do not edit by hand. A scene file has "
                            "\"objects\"; a template file is one object entry. The loader checks more than this schema "
                            "can: paths, assets, templates and rules across fields (`convoy-sim --check`)."},
            {"if", {{"type", "object"}, {"required", {"objects"}}}},
            {"then", {{"$ref", "#/$defs/scene"}}},
            {"else", {{"$ref", "#/$defs/entry"}}},
            {"$defs", defs}};
}

}  // namespace eng
