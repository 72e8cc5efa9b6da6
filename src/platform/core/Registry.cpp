/*
 * Holds the table of component classes and answers lookups in it by name or by type. Registration
 * fills the table through Registry::add. Later lookups start at a ClassInfo and climb to its
 * bases, going back through the registry for each base's type. Limit checks report through the
 * caller's load context, and OpBinding::invoke runs a bound operation on whatever its handle still
 * reaches.
 */
#include "platform/core/Registry.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/World.h"

namespace eng {

namespace {
std::string number(double v) { return fmt::format("{}", v); }
}  // namespace

std::string FieldInfo::describeLimits() const {
    if (!oneOf.empty()) {
        std::string names;
        for (auto& n : oneOf) names += (names.empty() ? "" : ", ") + n;
        return "one of " + names;
    }
    if (min && max) return number(*min) + " to " + number(*max);
    if (min) return (minExclusive ? "above " : "at least ") + number(*min);
    if (max) return "at most " + number(*max);
    return "";
}

// Recurses into arrays, so a limit reaches each nested number; values of other kinds, such as
// booleans or objects, pass.
bool FieldInfo::checkLimits(const Json& v, FieldLoadContext& ctx) const {
    if (!hasLimits()) return true;
    if (v.is_array()) {
        bool ok = true;
        // Indexes append to the outer name, so a bad number in a nested list is reported as
        // "[2][0]"; the name is put back after the loop.
        std::string outer = ctx.element;
        for (std::size_t i = 0; i < v.size(); ++i) {
            ctx.element = outer + "[" + std::to_string(i) + "]";
            // The recursive call stands before `&& ok` so that elements after a failure are still
            // checked and reported.
            ok = checkLimits(v[i], ctx) && ok;
        }
        ctx.element = outer;
        return ok;
    }
    if (v.is_number() && (min || max)) {
        double d = v.get<double>();
        // Negated comparisons make NaN count as out of range. With above(0), 0 fails; with
        // atLeast(0), it passes.
        bool low = min && (minExclusive ? !(d > *min) : !(d >= *min));
        bool high = max && !(d <= *max);
        if (low || high) {
            ctx.error(fmt::format("{} is out of range (expected {})", v.dump(), describeLimits()));
            return false;
        }
    }
    if (v.is_string() && !oneOf.empty()) {
        if (std::find(oneOf.begin(), oneOf.end(), v.get<std::string>()) == oneOf.end()) {
            ctx.error(fmt::format("{} is not allowed (expected {})", v.dump(), describeLimits()));
            return false;
        }
    }
    return true;
}

// Own fields come first, then bases depth-first in declared order, so a class's field hides a
// base's of the same name. Bases that aren't registered are skipped.
const FieldInfo* ClassInfo::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    for (auto t : baseTypes)
        if (auto* b = Registry::instance().find(t))
            if (auto* f = b->findField(n)) return f;
    return nullptr;
}

std::vector<std::string> ClassInfo::fieldNames() const {
    std::vector<std::string> out;
    for (auto& f : fields) out.push_back(f.name);
    for (auto t : baseTypes)
        if (auto* b = Registry::instance().find(t))
            for (auto& n : b->fieldNames()) out.push_back(n);
    return out;
}

const OpInfo* ClassInfo::findOp(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    for (auto t : baseTypes)
        if (auto* b = Registry::instance().find(t))
            if (auto* o = b->findOp(n)) return o;
    return nullptr;
}

const RoutineInfo* ClassInfo::findRoutine(std::string_view n) const {
    for (auto& r : routines)
        if (r.name == n) return &r;
    for (auto t : baseTypes)
        if (auto* b = Registry::instance().find(t))
            if (auto* r = b->findRoutine(n)) return r;
    return nullptr;
}

// Unlike the other lookups, this does not search the bases.
const ClassValueInfo* ClassInfo::findClassValue(std::string_view n) const {
    for (auto& v : classValues)
        if (v.name == n) return &v;
    return nullptr;
}

bool ClassInfo::isA(const ClassInfo& other) const {
    if (this == &other) return true;
    for (auto t : baseTypes)
        if (auto* b = Registry::instance().find(t))
            if (b->isA(other)) return true;
    return false;
}

Registry& Registry::instance() {
    // Built on first use, because registrars run during static initialisation, in no fixed order
    // across source files.
    static Registry r;
    return r;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

ClassInfo& Registry::add(std::unique_ptr<ClassInfo> info) {
    // Checked before anything is stored, so a duplicate leaves the table unchanged.
    if (byName_.contains(info->name)) throw std::logic_error("component class registered twice: " + info->name);
    ClassInfo& ref = *info;
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
    // The maps' pointers and the returned reference stay valid as the vector grows, since it moves
    // only the owning pointers.
    classes_.push_back(std::move(info));
    return ref;
}

const ClassValueInfo* Registry::findClassValue(std::string_view qualified) const {
    // Splits at the last dot: "A.b.c" looks up "c" in class "A.b".
    auto dot = qualified.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    const ClassInfo* cls = find(qualified.substr(0, dot));
    return cls ? cls->findClassValue(qualified.substr(dot + 1)) : nullptr;
}

void Registry::resetClassValues() const {
    // `reset` is the stored callback that clears the static member; the entry itself stays
    // registered.
    for (auto& c : classes_)
        for (auto& v : c->classValues) v.reset();
}

const ClassInfo* classInfoOfType(const std::type_info& type) { return Registry::instance().find(std::type_index(type)); }

const EnumInfo& registerEnumInfo(EnumInfo info) {
    // Held by pointer so that references returned earlier survive later registrations.
    static std::vector<std::unique_ptr<EnumInfo>> all;
    all.push_back(std::make_unique<EnumInfo>(std::move(info)));
    return *all.back();
}

const OpInfo& OpBinding::setActiveOp() {
    // Has no call function: invoke recognises this entry by its address and acts on the object
    // instead of a component.
    static const OpInfo info{"SetActive", "GameObject", {"bool"}, nullptr};
    return info;
}

// False means the target is gone or no operation is set; true means only that the operation was
// attempted.
bool OpBinding::invoke() const {
    if (op == &setActiveOp()) {
        GameObject* o = object.get();
        if (!o) return false;
        // An empty argument list deactivates the object; a bool travels as an int.
        o->setActive(!args.empty() && std::get<int>(args[0]) != 0);
        return true;
    }
    Component* c = target.get();
    if (!c || !op) return false;
    World& w = c->world();
    w.guarded(*c, [&] { op->call(*c, args); });
    return true;
}

}  // namespace eng
