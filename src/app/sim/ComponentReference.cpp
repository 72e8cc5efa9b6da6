/*
 * Builds Markdown text from what the component registry and the scene schema hold at run time. The
 * entry point either looks up one class or writes the scene-object keys, a class count and then
 * the classes by name. The helpers append to one string passed by reference, so the order of calls
 * is the order of the sections. To show field defaults, a new component of the class is created
 * and its fields are saved to JSON.
 */
#include "app/sim/ComponentReference.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/Registry.h"
#include "platform/core/SceneSchema.h"

namespace sim {

namespace {

// Keeps a value within one table cell: a bare pipe would start a new column and a line break would
// end the row. So "a|b" becomes "a\|b", and a newline becomes a space.
std::string cell(std::string text) {
    std::string out;
    for (char ch : text) {
        if (ch == '|') out += "\\|";
        else if (ch == '\n') out += ' ';
        else out += ch;
    }
    return out;
}

// Tests the mask bit by bit, so names come out in the order of this table, whatever the bit
// values. A mask with none of these bits gives "none".
std::string momentNames(std::uint32_t m) {
    static const std::pair<std::uint32_t, const char*> names[] = {
        {eng::kMomentFrame, "frame"},       {eng::kMomentPhysicsStep, "physics step"},
        {eng::kMomentAfterFrame, "after frame"}, {eng::kMomentGui, "gui"},
        {eng::kMomentTrigger, "trigger enter, stay, exit"}, {eng::kMomentCollision, "collision enter"},
        {eng::kMomentVisibility, "visibility"}};
    std::vector<std::string> out;
    for (auto& [bit, name] : names)
        if (m & bit) out.emplace_back(name);
    return out.empty() ? "none" : fmt::format("{}", fmt::join(out, ", "));
}

// A field's value on a fresh component, in the scene-file form.
std::string defaultOf(const eng::FieldInfo& f, const eng::Component* fresh) {
    // An empty string leaves the Default cell blank, here and when saving throws.
    if (!fresh || !f.save) return "";
    try {
        eng::FieldSaveContext ctx;
        std::string text = f.save(*fresh, ctx).dump();
        // A dump of 60 characters stays whole; one of 61 is cut to 57 plus three dots, 60 again.
        if (text.size() > 60) text = text.substr(0, 57) + "...";
        return "`" + text + "`";
    } catch (const std::exception&) {
        return "";
    }
}

void describe(const eng::ClassInfo& cls, std::string& out) {
    out += fmt::format("## {}\n\n", cls.name);
    if (!cls.summary.empty()) out += cls.summary + "\n\n";
    std::vector<std::string> bases;
    // A base type the registry does not find is left out of the list.
    for (auto t : cls.baseTypes)
        if (auto* b = eng::Registry::instance().find(t)) bases.push_back(b->name);
    if (!bases.empty()) out += fmt::format("Also answers to: {} (and takes its fields).\n\n", fmt::join(bases, ", "));
    out += fmt::format("Moments: {}.\n\n", momentNames(cls.moments));
    if (cls.onePerObject) out += "One per object: the loader warns about a second.\n\n";
    std::unique_ptr<eng::Component> fresh;
    // A class whose creation throws is still described: the pointer stays null and its defaults
    // are blank.
    try {
        fresh = cls.create();
    } catch (const std::exception&) {
    }
    if (!cls.fields.empty()) {
        out += "| Field | Type | Default | Limits | Meaning |\n|---|---|---|---|---|\n";
        for (auto& f : cls.fields) {
            std::string type = f.currentTypeName ? f.currentTypeName() : f.typeName, limits = f.describeLimits();
            if (const eng::EnumInfo* e = f.enumInfo ? f.enumInfo() : nullptr) {
                std::vector<std::string> names;
                for (auto& m : e->members) names.push_back(m.first);
                if (type == "enum") type = e->name;
                else if (type.ends_with("enum")) type = type.substr(0, type.size() - 4) + e->name;
                // For an enum field the member names replace the limits text set above.
                limits = fmt::format("one of {}", fmt::join(names, ", "));
            }
            out += fmt::format("| `{}` | {} | {} | {} | {} |\n", f.name, cell(type), cell(defaultOf(f, fresh.get())), cell(limits),
                               cell(f.meaning));
        }
        out += "\n";
    }
    for (auto& r : cls.rules) out += fmt::format("Rule: `{}` {}.\n\n", r.field, r.text);
    if (!cls.ops.empty()) {
        out += "Operations:";
        for (auto& o : cls.ops) out += fmt::format(" `{}({})`", o.name, fmt::join(o.paramTypes, ", "));
        out += "\n\n";
    }
    if (!cls.routines.empty()) {
        out += "Routines:";
        for (auto& r : cls.routines) out += fmt::format(" `{}`", r.name);
        out += "\n\n";
    }
    if (!cls.classValues.empty()) {
        out += "Class-level values:";
        for (auto& v : cls.classValues) out += fmt::format(" `{}.{}` ({})", cls.name, v.name, v.typeName);
        out += "\n\n";
    }
}

// The keys of an object entry, before the classes.
void describeObjects(std::string& out) {
    out += "## Scene objects\n\nEvery entry of a scene's \"objects\" list, of a \"children\" list, and a template "
           "file's one entry, takes these keys; an entry with \"template\" is an instance of that template.\n\n";
    out += "| Key | Type | Default | Limits | Meaning |\n|---|---|---|---|---|\n";
    for (auto& k : eng::objectKeys()) {
        std::string meaning = k.meaning;
        if (k.use == eng::ObjectKeyInfo::Use::Instance) meaning += " Only on an instance.";
        if (!k.inOverride) meaning += " Not in an override.";
        // The backquotes are added only around a non-empty default, as an empty pair would show up
        // in the cell.
        out += fmt::format("| `{}` | {} | {} | {} | {} |\n", k.name, cell(k.typeName), cell(k.defaultValue.empty() ? "" : "`" + k.defaultValue + "`"),
                           cell(k.describeLimits()), cell(meaning));
    }
    out += "\n";
}

}  // namespace

std::optional<std::string> componentReference(const std::optional<std::string>& className) {
    std::string out;
    if (className) {
        const eng::ClassInfo* cls = eng::Registry::instance().find(*className);
        // An unknown name gives no value rather than an empty text, so the caller can tell the two
        // apart.
        if (!cls) return std::nullopt;
        describe(*cls, out);
        return out;
    }
    std::vector<const eng::ClassInfo*> all;
    for (auto& c : eng::Registry::instance().classes()) all.push_back(c.get());
    // Sorts borrowed pointers, which leaves the registry's own order alone and makes the output
    // independent of it.
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; });
    describeObjects(out);
    out += fmt::format("{} component classes.\n\n", all.size());
    for (auto* c : all) describe(*c, out);
    return out;
}

}  // namespace sim
