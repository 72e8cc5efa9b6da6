// Fields: how scene-settable values are read from scene files, and written back as JSON.
//
// FieldCodec<T> reads one JSON value into a T, names the type in error messages and (save)
// writes a T as JSON in the same form, references through a FieldSaveContext. Types:
// bool, int, float, double, string, Vec2/3/4, Color, Rect, registered enumerations, vectors
// and fixed arrays of any of these, Ref<GameObject>, Ref<Transform>, Ref<SomeComponent>,
// asset pointers (const Texture*, const Material*, const AudioClip*, const Mesh*,
// const GuiSkin*, const GuiStyle*) and OpBinding (a button's bound operation).
//
// Value forms in scene files:
//   vectors   [x, y, z]            colour  [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"
//   rect      [x, y, w, h]         enum    "Name" or its number
//   object    "/Root/Child"        (path within the file's scene or template; null = none)
//   template  {"template": "name"} (a reusable object tree, to be copied at run time)
//   component "/Root/Child"        (the object's first component of the field's class)
//   asset     "textures/lock.png"  (path under the asset root)
//   binding   {"object": "/Root/Child", "component": "Class", "op": "operation", "args": [0]}
//             (args optional: constants for the operation's parameters)
#pragma once

#include <limits>
#include <cmath>
#include <array>
#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace eng {

using Json = nlohmann::json;
struct ClassInfo;
struct OpInfo;
class Component;
class GameObject;

// What a codec may ask of the loader. Errors are prefixed by the loader with the file,
// object path, component and field.
class FieldLoadContext {
public:
    virtual ~FieldLoadContext() = default;
    // Resolves an object path of the file being read; nullptr (after an error) when it does not resolve.
    virtual GameObject* resolveObject(std::string_view path) = 0;
    // Loads a template's prototype; nullptr (after an error) when unknown.
    virtual GameObject* resolveTemplate(std::string_view name) = 0;
    virtual const Asset* resolveAsset(AssetKind kind, std::string_view path) = 0;
    virtual void error(const std::string& message) = 0;
    // Suffix for elements of arrays ("[2]"), kept by the loader for messages.
    std::string element;
};

// An argument of an operation called by name: int (also for bool), float or string.
using OpArg = std::variant<int, float, std::string>;

// A button's click bound to a component's operation, with the constant arguments it takes
// (a level button bound to ShowSequence with [0], say). The built-in operation
// "GameObject.SetActive" (one bool argument) switches an object instead: `object` is set
// and `target` is empty.
struct OpBinding {
    Ref<Component> target;
    Ref<GameObject> object;
    const OpInfo* op = nullptr;
    std::vector<OpArg> args;
    // The operation info of "GameObject.SetActive".
    static const OpInfo& setActiveOp();
    // Runs the operation; returns false when the target is gone.
    bool invoke() const;
    explicit operator bool() const { return op != nullptr; }
};

// Visits the handles inside a field value (naming them, or remapping them when a tree is copied).
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    // `component` tells whether the handle names a component slot (else an object slot).
    virtual void visit(SlotId& id, bool component) = 0;
    // When set, handles visited are given this field name for their error messages.
    const char* fieldName = nullptr;
};

// What a codec's save asks about the handles it writes. The default writes an object, and a
// component, as the path of its object (null for none); a subclass may show more of a
// component (a widget's own value, say).
class FieldSaveContext {
public:
    virtual ~FieldSaveContext() = default;
    virtual Json object(const GameObject* object);
    virtual Json component(const Component* component);
};

// Names and values of a registered enumeration.
struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
};

template <class E> struct EnumRegistration {
    static inline const EnumInfo* info = nullptr;
};

const EnumInfo& registerEnumInfo(EnumInfo info);

// Registers an enumeration's member names; call once beside its definition:
//   CONVOY_REGISTER_ENUM(BannerSize, {{"Banner", 0}, {"SmartBanner", 1}});
#define CONVOY_REGISTER_ENUM(E, ...)                                                              \
    static const bool convoy_enum_registered_##E = [] {                                          \
        ::eng::EnumRegistration<E>::info = &::eng::registerEnumInfo(::eng::EnumInfo{#E, __VA_ARGS__}); \
        return true;                                                                              \
    }()

const ClassInfo* classInfoOfType(const std::type_info& type);

// Where the values of a parsed JSON text stand in it, for messages that give a line and a
// column. The parsed values keep no positions of their own: this map, filled by the parse,
// finds them by address, so it holds only while the parsed document is not changed.
class JsonPositions {
public:
    // "LINE:COLUMN" (from 1) of where `v` starts; empty when `v` is not from the parse.
    std::string of(const Json& v) const;
    // Of the key that names `v` in its object (of `v` itself when it is not a member).
    std::string keyOf(const Json& v) const;
    // "LINE:COLUMN" of a byte offset of the text.
    std::string at(std::size_t offset) const;

    struct Entry {
        std::uint32_t key;    // offset of the member's key, or of the value when it has none
        std::uint32_t value;  // offset of the value's first character
    };
    std::unordered_map<const Json*, Entry> entries;
    std::vector<std::uint32_t> lineStarts;  // byte offset of each line's first character
};

// Parses JSON text for the engine's files (scenes, templates, builds, timelines). Fails on a
// syntax error, on a number too large for a double and on a key repeated within one object;
// `error` then reads "LINE:COLUMN: what is wrong". With `positions`, also records where every
// value of the document stands.
bool parseJsonText(const std::string& text, Json& out, std::string& error, JsonPositions* positions = nullptr);

// The nearest of `known` to a misspelt `name` (letter case, a letter or two left out, added,
// changed or swapped), or empty when none is near enough to be a likely meaning.
std::string nearestName(std::string_view name, const std::vector<std::string>& known);
// " (did you mean \"X\"?)", or empty (nearestName).
std::string didYouMean(std::string_view name, const std::vector<std::string>& known);
// A value as it stands in a scene file, cut to about `max` characters.
std::string quoteValue(const Json& v, std::size_t max = 40);

template <class T, class = void> struct FieldCodec;  // unsupported types fail to compile

// Codecs that can write their value back as JSON (every codec here; some of the game's own do not).
template <class T>
concept HasSave = requires(const T& t, FieldSaveContext& ctx) {
    { FieldCodec<T>::save(t, ctx) } -> std::same_as<Json>;
};

namespace detail {
bool loadNumber(const Json& v, double& out, FieldLoadContext& ctx, const char* type);
bool loadFloats(const Json& v, float* out, int n, FieldLoadContext& ctx, const char* type);
bool loadColor(const Json& v, Color& out, FieldLoadContext& ctx);
GameObject* loadObjectRef(const Json& v, FieldLoadContext& ctx, bool& ok);
Component* componentOn(GameObject* object, const ClassInfo* cls);
bool loadBinding(const Json& v, OpBinding& out, FieldLoadContext& ctx);
Json saveBinding(const OpBinding& b, FieldSaveContext& ctx);
std::string typeNameOfClass(const ClassInfo* cls);
// A float as the shortest decimal that reads back as it (0.1f is 0.1, not 0.100000001...).
Json floatJson(float v);
Json floatsJson(const float* v, int n);
Json enumJson(const EnumInfo* info, int value);
// JSON Schema pieces: a list of `min` to `max` numbers; an enumeration's names or numbers.
Json numbersSchema(std::size_t min, std::size_t max);
Json enumSchema(const EnumInfo* info);
// The JSON Schema of a codec's value; any value for a codec that declares none.
template <class T> Json schemaOf() {
    if constexpr (requires { FieldCodec<T>::schema(); }) return FieldCodec<T>::schema();
    else return Json::object();
}
}  // namespace detail

template <> struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static Json schema() { return {{"type", "boolean"}}; }
    static bool load(bool& out, const Json& v, FieldLoadContext& ctx) {
        if (!v.is_boolean()) {
            ctx.error("expected true or false");
            return false;
        }
        out = v.get<bool>();
        return true;
    }
    static Json save(const bool& v, FieldSaveContext&) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string typeName() { return std::is_integral_v<T> ? "int" : "float"; }
    static Json schema() {
        if constexpr (std::is_integral_v<T>)
            return {{"type", "integer"}, {"minimum", -2147483648LL}, {"maximum", 2147483647LL}};
        else
            return {{"type", "number"},
                    {"minimum", -static_cast<double>(std::numeric_limits<T>::max())},
                    {"maximum", static_cast<double>(std::numeric_limits<T>::max())}};
    }
    static bool load(T& out, const Json& v, FieldLoadContext& ctx) {
        double d;
        if (!detail::loadNumber(v, d, ctx, std::is_integral_v<T> ? "an integer" : "a number")) return false;
        if constexpr (std::is_integral_v<T>) {
            if (d != static_cast<double>(static_cast<long long>(d)) || d < -2147483648.0 || d > 2147483647.0) {
                ctx.error("expected an integer");
                return false;
            }
        } else if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            ctx.error("expected a finite number");  // finite as a double, infinite once stored
            return false;
        }
        out = static_cast<T>(d);
        return true;
    }
    static Json save(const T& v, FieldSaveContext&) {
        if constexpr (std::is_same_v<T, float>) return detail::floatJson(v);
        else return Json(v);
    }
};

template <> struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static Json schema() { return {{"type", "string"}}; }
    static bool load(std::string& out, const Json& v, FieldLoadContext& ctx) {
        if (!v.is_string()) {
            ctx.error("expected a string");
            return false;
        }
        out = v.get<std::string>();
        return true;
    }
    static Json save(const std::string& v, FieldSaveContext&) { return v; }
};

template <int N, class V> struct VecCodec {
    static std::string typeName() { return "vector" + std::to_string(N); }
    static Json schema() { return detail::numbersSchema(N, N); }
    static bool load(V& out, const Json& v, FieldLoadContext& ctx) {
        float f[N];
        if (!detail::loadFloats(v, f, N, ctx, nullptr)) return false;
        for (int i = 0; i < N; ++i) out[i] = f[i];
        return true;
    }
    static Json save(const V& v, FieldSaveContext&) {
        float f[N];
        for (int i = 0; i < N; ++i) f[i] = v[i];
        return detail::floatsJson(f, N);
    }
};
template <> struct FieldCodec<Vec2> : VecCodec<2, Vec2> {};
template <> struct FieldCodec<Vec3> : VecCodec<3, Vec3> {};
template <> struct FieldCodec<Vec4> : VecCodec<4, Vec4> {};

template <> struct FieldCodec<Color> {
    static std::string typeName() { return "colour"; }
    static Json schema() { return {{"$ref", "#/$defs/colour"}}; }
    static bool load(Color& out, const Json& v, FieldLoadContext& ctx) { return detail::loadColor(v, out, ctx); }
    static Json save(const Color& c, FieldSaveContext&) {
        const float f[4] = {c.r, c.g, c.b, c.a};
        return detail::floatsJson(f, 4);
    }
};

template <> struct FieldCodec<Rect> {
    static std::string typeName() { return "rect"; }
    static Json schema() { return detail::numbersSchema(4, 4); }
    static bool load(Rect& out, const Json& v, FieldLoadContext& ctx) {
        float f[4];
        if (!detail::loadFloats(v, f, 4, ctx, "[x, y, width, height]")) return false;
        out = Rect{f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json save(const Rect& r, FieldSaveContext&) {
        const float f[4] = {r.x, r.y, r.width, r.height};
        return detail::floatsJson(f, 4);
    }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string typeName() {
        auto* info = EnumRegistration<E>::info;
        return info ? info->name : "enum";
    }
    static Json schema() { return detail::enumSchema(EnumRegistration<E>::info); }
    static bool load(E& out, const Json& v, FieldLoadContext& ctx) {
        const EnumInfo* info = EnumRegistration<E>::info;
        if (!info) {
            ctx.error("enumeration is not registered");
            return false;
        }
        if (v.is_string()) {
            for (auto& [n, val] : info->members)
                if (n == v.get<std::string>()) {
                    out = static_cast<E>(val);
                    return true;
                }
        } else if (v.is_number_integer()) {
            for (auto& [n, val] : info->members)
                if (val == v.get<long long>()) {
                    out = static_cast<E>(val);
                    return true;
                }
        }
        std::string names;
        for (auto& [n, val] : info->members) names += (names.empty() ? "" : ", ") + n;
        ctx.error("expected one of " + info->name + " (" + names + ")");
        return false;
    }
    static Json save(const E& v, FieldSaveContext&) { return detail::enumJson(EnumRegistration<E>::info, static_cast<int>(v)); }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "list of " + FieldCodec<T>::typeName(); }
    static Json schema() { return {{"type", "array"}, {"items", detail::schemaOf<T>()}}; }
    static bool load(std::vector<T>& out, const Json& v, FieldLoadContext& ctx) {
        if (!v.is_array()) {
            ctx.error("expected a list of " + FieldCodec<T>::typeName());
            return false;
        }
        std::vector<T> result(v.size());
        bool ok = true;
        std::string outer = ctx.element;
        for (std::size_t i = 0; i < v.size(); ++i) {
            ctx.element = outer + "[" + std::to_string(i) + "]";
            ok = FieldCodec<T>::load(result[i], v[i], ctx) && ok;
        }
        ctx.element = outer;
        if (ok) out = std::move(result);
        return ok;
    }
    static void visitRefs(std::vector<T>& value, RefVisitor& vis) {
        if constexpr (requires(T& t) { FieldCodec<T>::visitRefs(t, vis); })
            for (auto& e : value) FieldCodec<T>::visitRefs(e, vis);
    }
    static Json save(const std::vector<T>& value, FieldSaveContext& ctx)
        requires HasSave<T>
    {
        Json j = Json::array();
        for (auto& e : value) j.push_back(FieldCodec<T>::save(e, ctx));
        return j;
    }
};

template <class T, std::size_t N> struct FieldCodec<std::array<T, N>> {
    static std::string typeName() { return "array of " + std::to_string(N) + " " + FieldCodec<T>::typeName(); }
    static Json schema() { return {{"type", "array"}, {"items", detail::schemaOf<T>()}, {"minItems", N}, {"maxItems", N}}; }
    static bool load(std::array<T, N>& out, const Json& v, FieldLoadContext& ctx) {
        if (!v.is_array() || v.size() != N) {
            ctx.error("expected a list of exactly " + std::to_string(N) + " " + FieldCodec<T>::typeName());
            return false;
        }
        std::array<T, N> result = out;
        bool ok = true;
        std::string outer = ctx.element;
        for (std::size_t i = 0; i < N; ++i) {
            ctx.element = outer + "[" + std::to_string(i) + "]";
            ok = FieldCodec<T>::load(result[i], v[i], ctx) && ok;
        }
        ctx.element = outer;
        if (ok) out = result;
        return ok;
    }
    static void visitRefs(std::array<T, N>& value, RefVisitor& vis) {
        if constexpr (requires(T& t) { FieldCodec<T>::visitRefs(t, vis); })
            for (auto& e : value) FieldCodec<T>::visitRefs(e, vis);
    }
    static Json save(const std::array<T, N>& value, FieldSaveContext& ctx)
        requires HasSave<T>
    {
        Json j = Json::array();
        for (auto& e : value) j.push_back(FieldCodec<T>::save(e, ctx));
        return j;
    }
};

template <> struct FieldCodec<Ref<GameObject>> {
    static std::string typeName() { return "object"; }
    static Json schema() { return {{"$ref", "#/$defs/reference"}}; }
    static bool load(Ref<GameObject>& out, const Json& v, FieldLoadContext& ctx) {
        bool ok = true;
        GameObject* o = detail::loadObjectRef(v, ctx, ok);
        if (ok) out.setId(o ? detail::idOf(o) : SlotId{});
        return ok;
    }
    static Json save(const Ref<GameObject>& r, FieldSaveContext& ctx) { return ctx.object(r.get()); }
    static void visitRefs(Ref<GameObject>& r, RefVisitor& vis) {
        SlotId id = r.id();
        vis.visit(id, false);
        r.setId(id);
        if (vis.fieldName) r.setFieldName(vis.fieldName);
    }
};

template <> struct FieldCodec<Ref<Transform>> {
    static std::string typeName() { return "transform"; }
    static Json schema() { return {{"$ref", "#/$defs/reference"}}; }
    static bool load(Ref<Transform>& out, const Json& v, FieldLoadContext& ctx) {
        bool ok = true;
        GameObject* o = detail::loadObjectRef(v, ctx, ok);
        if (ok) out.setId(o ? detail::idOf(o) : SlotId{});
        return ok;
    }
    static Json save(const Ref<Transform>& r, FieldSaveContext& ctx) { return ctx.object(detail::resolveObject(r.id())); }
    static void visitRefs(Ref<Transform>& r, RefVisitor& vis) {
        SlotId id = r.id();
        vis.visit(id, false);
        r.setId(id);
        if (vis.fieldName) r.setFieldName(vis.fieldName);
    }
};

template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static std::string typeName() { return "reference to " + detail::typeNameOfClass(classInfoOfType(typeid(C))); }
    static Json schema() { return {{"$ref", "#/$defs/reference"}}; }
    static bool load(Ref<C>& out, const Json& v, FieldLoadContext& ctx) {
        bool ok = true;
        GameObject* o = detail::loadObjectRef(v, ctx, ok);
        if (!ok) return false;
        if (!o) {
            out.reset();
            return true;
        }
        Component* c = detail::componentOn(o, classInfoOfType(typeid(C)));
        C* typed = dynamic_cast<C*>(c);
        if (!typed) {
            ctx.error("object " + v.dump() + " has no " + detail::typeNameOfClass(classInfoOfType(typeid(C))));
            return false;
        }
        out.setId(detail::idOf(typed));
        return true;
    }
    static Json save(const Ref<C>& r, FieldSaveContext& ctx) { return ctx.component(r.get()); }
    static void visitRefs(Ref<C>& r, RefVisitor& vis) {
        SlotId id = r.id();
        vis.visit(id, true);
        r.setId(id);
        if (vis.fieldName) r.setFieldName(vis.fieldName);
    }
};

template <class A> struct FieldCodec<const A*, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static std::string typeName() { return std::string(assetKindName(A::kKind)); }
    static Json schema() { return {{"$ref", "#/$defs/asset"}}; }
    static bool load(const A*& out, const Json& v, FieldLoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        if (!v.is_string()) {
            ctx.error(std::string("expected the path of a ") + assetKindName(A::kKind));
            return false;
        }
        const Asset* a = ctx.resolveAsset(A::kKind, v.get<std::string>());
        if (!a) return false;
        out = static_cast<const A*>(a);
        return true;
    }
    static Json save(const A* const& a, FieldSaveContext&) { return a ? Json(a->path) : Json(nullptr); }
};

template <> struct FieldCodec<OpBinding> {
    static std::string typeName() { return "binding"; }
    static Json schema() { return {{"$ref", "#/$defs/binding"}}; }
    static bool load(OpBinding& out, const Json& v, FieldLoadContext& ctx) { return detail::loadBinding(v, out, ctx); }
    static Json save(const OpBinding& b, FieldSaveContext& ctx) { return detail::saveBinding(b, ctx); }
    static void visitRefs(OpBinding& b, RefVisitor& vis) {
        if (b.op == &OpBinding::setActiveOp()) {
            SlotId id = b.object.id();
            vis.visit(id, false);
            b.object.setId(id);
            if (vis.fieldName) b.object.setFieldName(vis.fieldName);
            return;
        }
        SlotId id = b.target.id();
        vis.visit(id, true);
        b.target.setId(id);
        if (vis.fieldName) b.target.setFieldName(vis.fieldName);
    }
};

template <class T>
concept HasRefs = requires(T& t, RefVisitor& v) { FieldCodec<T>::visitRefs(t, v); };

// Vectors and fixed arrays, whose elements a target may name by index ("lockImages[3]").
template <class T> struct ListField : std::false_type {};
template <class T> struct ListField<std::vector<T>> : std::true_type {
    using Element = T;
};
template <class T, std::size_t N> struct ListField<std::array<T, N>> : std::true_type {
    using Element = T;
};

}  // namespace eng
