// Registry: component classes, their scene-settable fields, public operations, routines
// started by name, and class-level values.
//
// Each class registers once, beside its definition:
//
//   CONVOY_REGISTER(Play_Level) {
//       c.field("Pick_army_1", &Play_Level::Pick_army_1);     // scene-settable field
//       c.op("pause", &Play_Level::pause);                    // button handler / delayed call
//       c.routine("DropArmy", &Play_Level::DropArmy);         // routine started by name
//       c.classValue("levelNo", &Play_Level::levelNo);        // class-level (static) value
//   }
//
// A field may carry limits, declared right after it and checked by the scene loader:
//   c.field("fontSize", &Text::fontSize).range(1, 400);     // every number of the value
//   c.field("mass", &Rigidbody::mass_).above(0);             // strictly greater
//   c.field("alignment", &Text::alignment).oneOf({"upper-left", ...});   // a fixed set of strings
// and a class may carry rules across its fields, checked once the whole scene is loaded:
//   c.rule("mass", "must be above 0 on a dynamic body", [](const Rigidbody& r) { ... });
//
// What the class does and what each field means, for designers, stand here too: a sentence
// or two for the class (when it acts, what it reads, what it changes), one for each field:
//   c.summary("Draws a string on the screen ...");
//   c.field("fontSize", &Text::fontSize).range(1, 500).meaning("Height of the letters in pixels.");
// convoy-sim --list-components, docs/components.md and the scene schema (convoy-sim --schema,
// docs/scene.schema.json) are written from them.
//
// Scene files, button bindings, delayed calls, convoy-sim's timeline and the test helper
// that resets class-level values all read this one table.
#pragma once

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Fields.h"

namespace eng {


struct FieldInfo {
    std::string name;
    std::string typeName;
    // What the value means to the component, in a sentence, for the reference and the schema.
    std::string meaning;
    // The type's name and its JSON Schema, asked when needed (a reference's class may register
    // after the class that holds it).
    std::function<std::string()> currentTypeName;
    std::function<Json()> schema;
    std::function<bool(Component&, const Json&, FieldLoadContext&)> load;
    // Visits the handles held by the field (none for plain values).
    std::function<void(Component&, RefVisitor&)> visitRefs;
    // The value as JSON, in the scene-file form; handles are written through the context.
    // Empty for the few types that have no JSON form.
    std::function<Json(const Component&, FieldSaveContext&)> save;

    // Vectors and fixed arrays: the number of elements, one element as JSON (empty when the
    // element type has no JSON form) and one element's handles (empty for plain elements).
    // The element functions take an index below size().
    std::function<std::size_t(const Component&)> size;
    std::function<Json(const Component&, std::size_t, FieldSaveContext&)> saveElement;
    std::function<void(Component&, std::size_t, RefVisitor&)> visitElementRefs;
    std::string elementTypeName;
    bool isList() const { return static_cast<bool>(size); }

    // Limits of a scene value beyond its type. A range applies to every number in the value
    // (each element of a list, each coordinate of a vector); a set to every string in it.
    std::optional<double> min, max;
    bool minExclusive = false;
    std::vector<std::string> oneOf;
    // For an enumeration (or a list of one): its names, looked up when asked, since
    // enumerations may register after the classes that use them.
    std::function<const EnumInfo*()> enumInfo;
    bool hasLimits() const { return min || max || !oneOf.empty(); }
    // "1 to 400", "above 0", "at least 0", "one of a, b, c"; empty without limits.
    std::string describeLimits() const;
    // Checks every number or string in `v` against the limits; reports through ctx.error,
    // with ctx.element naming the element. True when the value is within them.
    bool checkLimits(const Json& v, FieldLoadContext& ctx) const;
};

// A rule across the fields of a component, checked after a scene is loaded.
struct RuleInfo {
    std::string field;  // the field that the message names
    std::string text;   // what the rule requires, as the message says it
    std::function<bool(const Component&)> holds;
};

struct OpInfo {
    std::string name;
    std::string className;
    std::vector<std::string> paramTypes;  // "int", "float", "string", "bool"
    // Calls the operation; throws std::invalid_argument when the arguments do not fit.
    std::function<void(Component&, const std::vector<OpArg>&)> call;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> make;
};

// A class-level value: a static member of its owner class.
struct ClassValueInfo {
    std::string className;
    std::string name;
    std::string typeName;
    std::function<void()> reset;                                      // back to zero / false / none
    std::function<bool(const Json&, std::string& error)> set;          // from a JSON value
    std::function<Json(FieldSaveContext&)> get;                        // as JSON, for traces and tests
};

struct ClassInfo {
    std::string name;
    // What the class does: when it acts, what it reads, what it changes.
    std::string summary;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> copy;
    std::uint32_t moments = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<RoutineInfo> routines;
    std::vector<ClassValueInfo> classValues;
    std::vector<RuleInfo> rules;
    std::vector<std::type_index> baseTypes;  // registered base classes, for lookups by name
    // One of these on an object is what the engine uses; the loader warns about a second.
    bool onePerObject = false;

    const FieldInfo* findField(std::string_view n) const;
    // The names of its fields and of its registered bases' fields.
    std::vector<std::string> fieldNames() const;
    const OpInfo* findOp(std::string_view n) const;
    const RoutineInfo* findRoutine(std::string_view n) const;
    const ClassValueInfo* findClassValue(std::string_view n) const;
    // True when this class is `other` or derives from it (among registered classes).
    bool isA(const ClassInfo& other) const;

    template <class T> static const ClassInfo& of();
};

class Registry {
public:
    static Registry& instance();

    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    const std::vector<std::unique_ptr<ClassInfo>>& classes() const { return classes_; }

    // "Class.field" of a class-level value, or nullptr.
    const ClassValueInfo* findClassValue(std::string_view qualified) const;
    // Sets every class-level value of every class back to zero, false or none.
    void resetClassValues() const;

    ClassInfo& add(std::unique_ptr<ClassInfo> info);

private:
    std::vector<std::unique_ptr<ClassInfo>> classes_;
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::map<std::type_index, ClassInfo*> byType_;
};

template <class T> struct ClassRegistration {
    static inline const ClassInfo* info = nullptr;
};

template <class T> const ClassInfo& ClassInfo::of() {
    if (!ClassRegistration<T>::info) throw std::logic_error(std::string("class not registered: ") + typeid(T).name());
    return *ClassRegistration<T>::info;
}

template <class T> T& GameObject::addComponent() { return static_cast<T&>(addComponent(ClassInfo::of<T>())); }

namespace detail {
template <class A> A argAs(const std::vector<OpArg>& args, std::size_t i, const std::string& op) {
    using D = std::decay_t<A>;
    const OpArg& a = args.at(i);
    if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) {
        if (auto* s = std::get_if<std::string>(&a)) return *s;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* v = std::get_if<int>(&a)) return *v != 0;
    } else if constexpr (std::is_integral_v<D>) {
        if (auto* v = std::get_if<int>(&a)) return static_cast<D>(*v);
    } else if constexpr (std::is_floating_point_v<D>) {
        if (auto* v = std::get_if<float>(&a)) return static_cast<D>(*v);
        if (auto* v = std::get_if<int>(&a)) return static_cast<D>(*v);
    }
    throw std::invalid_argument("argument " + std::to_string(i + 1) + " of " + op + " has the wrong type");
}
template <class A> std::string argTypeName() {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return "string";
    else if constexpr (std::is_same_v<D, bool>) return "bool";
    else if constexpr (std::is_integral_v<D>) return "int";
    else return "float";
}
}  // namespace detail

template <class T> class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M> ClassBuilder& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<M>::typeName();
        f.currentTypeName = [] { return FieldCodec<M>::typeName(); };
        f.schema = [] { return detail::schemaOf<M>(); };
        f.load = [member](Component& c, const Json& v, FieldLoadContext& ctx) {
            return FieldCodec<M>::load(static_cast<T&>(c).*member, v, ctx);
        };
        if constexpr (HasRefs<M>) {
            f.visitRefs = [member](Component& c, RefVisitor& vis) { FieldCodec<M>::visitRefs(static_cast<T&>(c).*member, vis); };
        }
        if constexpr (HasSave<M>) {
            f.save = [member](const Component& c, FieldSaveContext& ctx) {
                return FieldCodec<M>::save(static_cast<const T&>(c).*member, ctx);
            };
        }
        if constexpr (std::is_enum_v<M>) f.enumInfo = [] { return EnumRegistration<M>::info; };
        if constexpr (ListField<M>::value) {
            using E = typename ListField<M>::Element;
            if constexpr (std::is_enum_v<E>) f.enumInfo = [] { return EnumRegistration<E>::info; };
            f.elementTypeName = FieldCodec<E>::typeName();
            f.size = [member](const Component& c) { return std::size(static_cast<const T&>(c).*member); };
            if constexpr (HasSave<E>) {
                f.saveElement = [member](const Component& c, std::size_t i, FieldSaveContext& ctx) {
                    return FieldCodec<E>::save((static_cast<const T&>(c).*member)[i], ctx);
                };
            }
            if constexpr (HasRefs<E>) {
                f.visitElementRefs = [member](Component& c, std::size_t i, RefVisitor& vis) {
                    FieldCodec<E>::visitRefs((static_cast<T&>(c).*member)[i], vis);
                };
            }
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A> ClassBuilder& op(std::string name, R (T::*fn)(A...)) {
        OpInfo o;
        o.name = name;
        o.className = info_.name;
        (o.paramTypes.push_back(detail::argTypeName<A>()), ...);
        std::string qualified = info_.name + "." + name;
        o.call = [fn, qualified](Component& c, const std::vector<OpArg>& args) {
            if (args.size() != sizeof...(A))
                throw std::invalid_argument(qualified + " takes " + std::to_string(sizeof...(A)) + " argument(s), got " +
                                            std::to_string(args.size()));
            callWith(static_cast<T&>(c), fn, args, qualified, std::index_sequence_for<A...>{});
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }

    ClassBuilder& routine(std::string name, Routine (T::*fn)()) {
        info_.routines.push_back(RoutineInfo{std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

    template <class V> ClassBuilder& classValue(std::string name, V* value) {
        ClassValueInfo cv;
        cv.className = info_.name;
        cv.name = std::move(name);
        cv.typeName = FieldCodec<V>::typeName();
        cv.reset = [value] { *value = V{}; };
        cv.set = [value](const Json& j, std::string& error) { return setClassValue(*value, j, error); };
        cv.get = [value](FieldSaveContext& ctx) -> Json {
            if constexpr (HasSave<V>) return FieldCodec<V>::save(*value, ctx);
            else return Json(nullptr);
        };
        info_.classValues.push_back(std::move(cv));
        return *this;
    }

    // What the class does, for the reference.
    ClassBuilder& summary(std::string text) {
        info_.summary = std::move(text);
        return *this;
    }
    // What the field registered last means.
    ClassBuilder& meaning(std::string text) {
        last().meaning = std::move(text);
        return *this;
    }

    // Limits of the field registered last (see FieldInfo).
    ClassBuilder& range(double lo, double hi) {
        last().min = lo;
        last().max = hi;
        return *this;
    }
    ClassBuilder& atLeast(double lo) {
        last().min = lo;
        return *this;
    }
    ClassBuilder& above(double lo) {
        last().min = lo;
        last().minExclusive = true;
        return *this;
    }
    ClassBuilder& oneOf(std::vector<std::string> values) {
        last().oneOf = std::move(values);
        return *this;
    }

    // A rule across fields: `holds` is true for a value the engine can run with.
    template <class F> ClassBuilder& rule(std::string field, std::string text, F holds) {
        info_.rules.push_back(RuleInfo{std::move(field), std::move(text),
                                       [holds](const Component& c) { return holds(static_cast<const T&>(c)); }});
        return *this;
    }

    // Declares that an object has at most one of these (a body, a manager): a second one is
    // legal but nearly always a slip, and the loader warns about it.
    ClassBuilder& onePerObject() {
        info_.onePerObject = true;
        return *this;
    }

    // Declares a registered base class, so lookups by the base's name find this class too.
    template <class B> ClassBuilder& base() {
        info_.baseTypes.push_back(std::type_index(typeid(B)));
        return *this;
    }

private:
    FieldInfo& last() {
        if (info_.fields.empty()) throw std::logic_error(info_.name + ": a limit without a field");
        return info_.fields.back();
    }

    template <class F, std::size_t... I>
    static void callWith(T& self, F fn, const std::vector<OpArg>& args, const std::string& op, std::index_sequence<I...>) {
        using Args = std::tuple<typename ArgsOf<F>::template At<I>...>;
        (void)sizeof(Args*);
        (self.*fn)(detail::argAs<typename ArgsOf<F>::template At<I>>(args, I, op)...);
    }
    template <class F> struct ArgsOf;
    template <class R, class... A> struct ArgsOf<R (T::*)(A...)> {
        template <std::size_t I> using At = std::tuple_element_t<I, std::tuple<A...>>;
    };

    template <class V> static bool setClassValue(V& value, const Json& j, std::string& error);

    ClassInfo& info_;
};

namespace detail {
// A load context without a scene: values only, no references or assets.
class PlainLoadContext : public FieldLoadContext {
public:
    GameObject* resolveObject(std::string_view) override {
        error("references cannot be set here");
        return nullptr;
    }
    GameObject* resolveTemplate(std::string_view) override {
        error("templates cannot be set here");
        return nullptr;
    }
    const Asset* resolveAsset(AssetKind, std::string_view) override {
        error("assets cannot be set here");
        return nullptr;
    }
    void error(const std::string& m) override {
        if (message.empty()) message = m;
    }
    std::string message;
};
}  // namespace detail

template <class T>
template <class V>
bool ClassBuilder<T>::setClassValue(V& value, const Json& j, std::string& error) {
    detail::PlainLoadContext ctx;
    V tmp = value;
    if (!FieldCodec<V>::load(tmp, j, ctx)) {
        error = ctx.message;
        return false;
    }
    value = tmp;
    return true;
}

template <class T> struct Registrar {
    explicit Registrar(const char* name) {
        static_assert(std::is_copy_constructible_v<T>, "components must be copyable (instantiate copies them)");
        auto info = std::make_unique<ClassInfo>();
        info->name = name;
        info->type = std::type_index(typeid(T));
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->copy = [](const Component& c) { return std::unique_ptr<Component>(new T(static_cast<const T&>(c))); };
        info->moments = T::convoyMoments();
        ClassInfo& added = Registry::instance().add(std::move(info));
        ClassRegistration<T>::info = &added;
        ClassBuilder<T> builder(added);
        T::convoyRegister(builder);
    }
};

// Registers a component class; the body that follows fills in fields, operations, routines
// and class-level values through `c`.
#define CONVOY_REGISTER(T)                                              \
    static const ::eng::Registrar<T> convoy_registrar_##T(#T);          \
    void T::convoyRegister([[maybe_unused]] ::eng::ClassBuilder<T>& c)

}  // namespace eng
