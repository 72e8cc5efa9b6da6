/*
 * Turns a scene's JSON into a tree of game objects in a World and reports what is wrong with it by
 * file, line and object path. Entries become objects and components first, recursing through
 * children and template instances, while field values wait in a queue that is bound once the tree
 * is complete. The queue, the rule list and the warnings hold pointers into the parsed documents
 * and scopes, which the builder therefore keeps until it is gone. Loading a field can build a
 * template prototype, and that adds more fields to the same queue. Cross-field rules run last, and
 * only when no error was found; with an error, the objects and prototypes this load made are
 * removed again. A build check runs the same loader on each scene in a scratch world.
 */
#include "platform/core/SceneLoader.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneSchema.h"
#include "platform/core/World.h"

namespace eng {

// [SECTION] The builder
//
// Two passes. The first makes every object and component of the file (and of the templates
// it instances), not yet live, and records each field value it meets. The second loads the
// field values, now that every path can be resolved. Any error in either pass discards the
// whole tree.

class SceneBuilder {
public:
    // One builder serves one load: its lists of errors, roots and files are not reset between
    // builds, so buildScene and buildSceneText each make a fresh one.
    SceneBuilder(World& world) : world_(world) {}

    SceneLoadResult buildFile(const std::filesystem::path& file, const std::string& display);
    SceneLoadResult buildText(const std::string& text, const std::string& display);

private:
    // The scene's roots are depth 0 and an entry is refused once its depth exceeds 64, which also
    // bounds the recursion of buildObject. A template's root takes the depth of the entry that
    // instances it, so templates cannot be used to nest deeper.
    static constexpr int kMaxDepth = 64;
    // Counts templates inside templates. A scene starts at 0 and an instance is refused at 16, so
    // 16 can nest; a prototype starts at 1 because it is itself a template.
    static constexpr int kMaxTemplateDepth = 16;

    // Where the paths of a file resolve: a scene's roots, or one template instance.
    struct Scope {
        // The display name that opens each message, not necessarily a path that can be opened.
        std::string file;
        // Stays null while the template is being built and is set right after. Fields queued
        // meanwhile hold a pointer to this scope, so by the time they are bound they see the
        // finished root.
        GameObject* templateRoot = nullptr;  // nullptr: the scene's roots
    };
    // A field value waiting for the second pass. Nothing is copied: `value` points into a document
    // in docs_ and `scope` into scopes_, so both must outlive the queue.
    struct Pending {
        Component* component;
        const FieldInfo* field;
        const Json* value;
        const Scope* scope;
    };

    // What a field's loader sees of the builder. It is made for one queued field and keeps only a
    // reference to it, so that Pending must stay in place for as long as the context is used.
    class Ctx : public FieldLoadContext {
    public:
        Ctx(SceneBuilder& b, const Pending& p) : b_(b), p_(p) {}
        GameObject* resolveObject(std::string_view path) override { return b_.resolvePath(*p_.scope, path, *this); }
        GameObject* resolveTemplate(std::string_view name) override { return b_.prototype(name, *this); }
        const Asset* resolveAsset(AssetKind kind, std::string_view path) override {
            std::string err;
            // Noted before the load is tried, so a material that fails to load is still among the
            // files the scene depends on.
            if (kind == AssetKind::Material) b_.used(b_.world_.assets().resolve(path));
            const Asset* a = b_.world_.assets().load(kind, path, err);
            if (!a) error(err);
            return a;
        }
        void error(const std::string& message) override {
            // The element the message is about, when it names one ("[2]", "[0][1]").
            const Json* at = p_.value;
            // Follows the indices down from the field's value. For "[2][1]" the first round reads
            // 2 and moves to that element, the second reads 1 and moves to its child. An index
            // that does not fit stops the walk, and the message then points at the innermost value
            // that was found.
            for (std::size_t i = 0; i < element.size() && element[i] == '[';) {
                std::size_t close = element.find(']', i);
                if (close == std::string::npos) break;
                std::size_t n = std::strtoul(element.c_str() + i + 1, nullptr, 10);
                if (!at->is_array() || n >= at->size()) break;
                at = &(*at)[n];
                i = close + 1;
            }
            // A message about the value's type shows what the file gives.
            std::string got = message.starts_with("expected") ? ", got " + quoteValue(*at) : "";
            // Gives, for instance, "FILE:LINE:COLUMN: /Army/Archer: Class.field[2]: message"; the
            // index text is printed whole even when the walk above stopped early.
            b_.addError(fmt::format("{}: {}: {}.{}{}: {}{}", b_.where(p_.scope->file, at), p_.component->gameObject().path(),
                                    p_.component->className(), p_.field->name, element, message, got));
        }

    private:
        SceneBuilder& b_;
        // A reference, not a copy: bindFields declares its Pending before the context for this
        // reason.
        const Pending& p_;
    };

    // An error outside a field: file (with the line and column of `at`, or of its key), object
    // path, message.
    void objectError(const Scope& s, const std::string& objectPath, const std::string& msg, const Json* at = nullptr,
                     bool atKey = false) {
        addError(fmt::format("{}: {}: {}", where(s.file, at, atKey), objectPath.empty() ? "/" : objectPath, msg));
    }
    void objectWarning(const Scope& s, const std::string& objectPath, const std::string& msg, const Json* at = nullptr) {
        // Warnings are compared by their whole text, position included, so the same finding met
        // again is listed once. They reach the caller only when the load has no errors.
        std::string w = fmt::format("{}: {}: {}", where(s.file, at), objectPath.empty() ? "/" : objectPath, msg);
        if (std::find(warnings_.begin(), warnings_.end(), w) == warnings_.end()) warnings_.push_back(std::move(w));
    }

public:
    // Errors past the cap are counted, not kept: a file written wrong throughout is told in
    // one screen, and its first errors are the ones to mend first.
    static constexpr std::size_t kMaxErrors = 50;
    // The first error is always kept, so an empty errors_ still means that nothing went wrong,
    // however many were dropped.
    void addError(std::string e) {
        if (errors_.size() < kMaxErrors) errors_.push_back(std::move(e));
        else ++dropped_;
    }
    // "FILE:LINE:COLUMN" of a value of a parsed file (of its key with `atKey`); "FILE" without one.
    std::string where(const std::string& file, const Json* at, bool atKey = false) const {
        // A value does not know its document, so the positions of each parsed document are asked
        // in turn and the first non-empty answer is taken. If none knows the value, the message
        // carries the file name alone.
        if (at)
            for (auto& pos : positions_) {
                std::string lc = atKey ? pos->keyOf(*at) : pos->of(*at);
                if (!lc.empty()) return file + ":" + lc;
            }
        return file;
    }

    // A file the load depends on (SceneLoadResult::files).
    void used(const std::filesystem::path& file) {
        // Keeps the order of first use and lists a file once, however many instances or fields ask
        // for it.
        if (std::find(files_.begin(), files_.end(), file) == files_.end()) files_.push_back(file);
    }

private:
    // Reads and parses a file. On failure, the error goes to `why` when given, else to the list.
    const Json* readFile(const std::filesystem::path& file, const std::string& display, std::string* why = nullptr);
    const Json* parse(const std::string& text, const std::string& display);
    void buildRoots(const Json& doc, const Scope& scope);
    GameObject* buildObject(const Json& entry, GameObject* parent, const Scope& scope, int depth, int templateDepth,
                            const std::string& parentPath);
    GameObject* instanceTemplate(const Json& entry, GameObject* parent, const Scope& scope, int depth, int templateDepth,
                                 const std::string& parentPath);
    // Name, tag, layer, active flag and transform of an entry. An instance entry's own keys
    // (template, overrides, children, components) are left to the caller.
    void applyObjectProps(GameObject& o, const Json& entry, const Scope& scope, bool isPatch, bool instanceEntry = false);
    void addComponents(GameObject& o, const Json& list, const Scope& scope);
    void patchComponents(GameObject& o, const Json& map, const Scope& scope);
    void queueFields(Component& c, const Json& fields, const Scope& scope);
    void bindFields();
    // Rules across fields (ClassInfo::rules), once every value is in.
    void checkRules();
    GameObject* resolvePath(const Scope& scope, std::string_view path, FieldLoadContext& ctx);
    GameObject* findIn(const std::vector<GameObject*>& candidates, std::string_view path, std::string_view whole,
                       FieldLoadContext& ctx);
    GameObject* prototype(std::string_view name, FieldLoadContext& ctx);
    // A name may hold slashes: "units/archer" gives templates/units/archer.json under the asset
    // root. Names from a scene go through validTemplateName before this is used to read a file.
    std::filesystem::path templatePath(std::string_view name) const {
        return world_.assets().root() / "templates" / (std::string(name) + ".json");
    }
    void discard();
    // Warns about what loads but is nearly always a slip: siblings of one name.
    void checkSiblings(const std::vector<GameObject*>& children, const std::string& parentPath);
    // Finishes a load: the rules, the cap's count, and the tree kept or discarded.
    SceneLoadResult finish(const std::string& display);
    // Names of the templates under templates/, for suggestions.
    std::vector<std::string> templateNames() const;

    World& world_;
    // Owns the parsed documents. Each is allocated on its own because pending_, built_ and
    // entries_ point into them, and a growing vector must not move them.
    std::vector<std::unique_ptr<Json>> docs_;
    // Holds only files that parsed, so a failed one is tried again at its next use.
    std::map<std::string, const Json*> parsed_;  // file -> its document in docs_
    // Allocated one by one for the same reason as docs_: references to a scope are held across
    // nested builds that add more scopes.
    std::vector<std::unique_ptr<Scope>> scopes_;
    // In the order the values were met. Binding keeps that order, so when a field is queued twice
    // the later value, such as an override, wins.
    std::vector<Pending> pending_;
    // Every component made, for the rules: with its scope and its entry in the file.
    struct Built {
        Component* component;
        const Scope* scope;
        const Json* entry;
    };
    // Filled as components are added. An override adds nothing here, so `entry` is the one that
    // created the component.
    std::vector<Built> built_;
    std::vector<std::string> errors_;
    std::size_t dropped_ = 0;
    std::vector<std::string> warnings_;
    std::vector<std::unique_ptr<JsonPositions>> positions_;
    // Where each object was written: its scope and its entry, for warnings about it.
    std::map<const GameObject*, std::pair<const Scope*, const Json*>> entries_;
    // Complete before the fields are bound, as scene paths are resolved against this list. Only
    // objects of this load are in it, so a path cannot reach another scene of the world.
    std::vector<GameObject*> roots_;        // this file's roots
    // Prototypes made by this load, as opposed to those found in the world's cache: discard
    // removes only these.
    std::vector<GameObject*> newPrototypes_;
    // The templates being built at this moment, outermost first. Finished ones are popped, so a
    // name found here means a cycle, while two instances side by side do not.
    std::vector<std::string> templateStack_;
    std::vector<std::filesystem::path> files_;
};

// The document and its positions are kept together, and only on success; a parse error goes to the
// list at once. The pointer returned stays valid for the life of the builder.
const Json* SceneBuilder::parse(const std::string& text, const std::string& display) {
    auto doc = std::make_unique<Json>();
    auto pos = std::make_unique<JsonPositions>();
    std::string error;
    if (!parseJsonText(text, *doc, error, pos.get())) {
        addError(fmt::format("{}:{}", display, error));
        return nullptr;
    }
    docs_.push_back(std::move(doc));
    positions_.push_back(std::move(pos));
    return docs_.back().get();
}

// A missing or unreadable file is told through `why` when the caller passes it, but a parse error
// goes to the list in either case. So a null result with an empty `why` means the error has
// already been reported, and callers must not add another.
const Json* SceneBuilder::readFile(const std::filesystem::path& file, const std::string& display, std::string* why) {
    // A template used many times is read and parsed once per load.
    auto known = parsed_.find(file.string());
    if (known != parsed_.end()) return known->second;
    // Noted before the file is looked for, so a missing file also counts as one the load depends
    // on.
    used(file);
    auto fail = [&](std::string e) -> const Json* {
        if (why) *why = std::move(e);
        else addError(std::move(e));
        return nullptr;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fail(fmt::format("{}: no such file ({})", display, file.string()));
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(fmt::format("{}: cannot be read", display));
    // The size is taken by seeking to the end, and after the read the text is cut to the bytes
    // that really arrived. An empty file gives an empty text, which is left to the parser to
    // judge.
    std::string text;
    in.seekg(0, std::ios::end);
    if (auto size = in.tellg(); size > 0) text.resize(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const Json* doc = parse(text, display);
    if (doc) parsed_.emplace(file.string(), doc);
    return doc;
}

// A file that cannot be read or parsed still goes through finish, so the caller gets the errors
// and the list of files in the usual form.
SceneLoadResult SceneBuilder::buildFile(const std::filesystem::path& file, const std::string& display) {
    if (const Json* doc = readFile(file, display)) {
        scopes_.push_back(std::make_unique<Scope>(Scope{display, nullptr}));
        buildRoots(*doc, *scopes_.back());
    }
    return finish(display);
}

// The text itself has no file, so only the templates and materials it leads to end up in the
// result's files.
SceneLoadResult SceneBuilder::buildText(const std::string& text, const std::string& display) {
    if (const Json* doc = parse(text, display)) {
        scopes_.push_back(std::make_unique<Scope>(Scope{display, nullptr}));
        buildRoots(*doc, *scopes_.back());
    }
    return finish(display);
}

// The order matters. Rules need bound values, so they are skipped after any error, when some may
// be missing. The roots must be discarded before the result is formed, because objects and
// warnings are handed out only by a load without errors.
SceneLoadResult SceneBuilder::finish(const std::string& display) {
    bindFields();  // also after structural errors, so that one check reports everything
    if (errors_.empty()) checkRules();
    // Pushed straight into the list, since addError would only count it. With 53 errors the list
    // holds the first 50 and one line saying that 3 more are not shown.
    if (dropped_ > 0)
        errors_.push_back(fmt::format("{}: {} more error(s) not shown (the first {} are above)", display, dropped_, kMaxErrors));
    if (!errors_.empty()) discard();
    return SceneLoadResult{errors_.empty() ? roots_ : std::vector<GameObject*>{}, errors_,
                           errors_.empty() ? warnings_ : std::vector<std::string>{}, files_};
}

// Names come out in the form a scene writes them: templates/units/archer.json becomes
// "units/archer", with forward slashes on each platform. A missing templates folder sets the error
// code, and the list is then empty.
std::vector<std::string> SceneBuilder::templateNames() const {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::path dir = world_.assets().root() / "templates";
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".json")
            names.push_back(std::filesystem::relative(it->path(), dir, ec).replace_extension().generic_string());
    return names;
}

// Warns at the second object of a name, when its count reaches 2; a third or fourth adds nothing.
// The position is that of the second object's entry. The map's keys are views of the objects'
// names, so no name may change during the loop.
void SceneBuilder::checkSiblings(const std::vector<GameObject*>& children, const std::string& parentPath) {
    std::map<std::string_view, int> seen;
    for (auto* ch : children) {
        if (++seen[ch->name()] != 2) continue;
        auto e = entries_.find(ch);
        const Scope* scope = e != entries_.end() ? e->second.first : scopes_.front().get();
        objectWarning(*scope, parentPath.empty() ? "/" : parentPath,
                      fmt::format("two objects named \"{}\" side by side: a path through them is ambiguous", ch->name()),
                      e != entries_.end() ? e->second.second : nullptr);
    }
}

// Undoes the load. Removing the roots is enough for the scene's objects, because once buildObject
// has made one it returns it, errors or not, and it hangs under a parent or lands in roots_.
void SceneBuilder::discard() {
    for (auto* r : roots_) world_.discardTree(*r);
    roots_.clear();
    for (auto* p : newPrototypes_) {
        // The cache stores ids, so its entry has to be matched while the prototype can still be
        // looked up, before the tree is discarded. Left in place, it would keep naming an object
        // that is gone.
        for (auto it = world_.templateCache_.begin(); it != world_.templateCache_.end();)
            it = world_.objectAt(it->second) == p ? world_.templateCache_.erase(it) : std::next(it);
        world_.discardTree(*p);
    }
    newPrototypes_.clear();
}

// An unknown key is reported and the build goes on, so that one run finds the errors in the
// objects too. Only a document that is no object or has no list ends it early.
void SceneBuilder::buildRoots(const Json& doc, const Scope& scope) {
    if (!doc.is_object()) {
        objectError(scope, "", "a scene file is a JSON object with an \"objects\" list");
        return;
    }
    for (auto& [key, v] : doc.items())
        if (key != "objects" && key != "name" && key != "comment")
            objectError(scope, "",
                        fmt::format("unknown key \"{}\" (expected objects, name, comment){}", key,
                                    didYouMean(key, {"objects", "name", "comment"})),
                        &v, true);
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        objectError(scope, "", "missing \"objects\" list", it == doc.end() ? nullptr : &*it);
        return;
    }
    for (auto& entry : *it) {
        // A refused entry gives null and has been reported already; its siblings are still built.
        if (GameObject* o = buildObject(entry, nullptr, scope, 0, 0, "")) {
            roots_.push_back(o);
        }
    }
    checkSiblings(roots_, "");
}

namespace {
// Template names are paths under templates/: relative, without "..".
bool validTemplateName(const std::string& n) {
    // Any two dots in a row are refused, even inside a name: "units/archer" passes, while
    // "../archer" and "a..b" do not. Backslashes are refused too, so a folder is written in one
    // way only.
    return !n.empty() && n.front() != '/' && n.find("..") == std::string::npos && n.find('\\') == std::string::npos &&
           n.find('\0') == std::string::npos;
}

// Reads a position, rotation or scale within its key's limits (SceneSchema.h).
bool readVec3(const Json& v, Vec3& out, const ObjectKeyInfo& key) {
    // The limits are inclusive and are tested on the double, before it is narrowed to float. On
    // failure `out` may be half written: [1, 2, "x"] stores two numbers and then returns false, so
    // the caller must use it only after true.
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number()) return false;
        double d = v[i].get<double>();
        if (!std::isfinite(d) || (key.min && d < *key.min) || (key.max && d > *key.max)) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace

// Serves three callers: a plain entry, the instance entry of a template (instanceEntry) and an
// override (isPatch). A bad value is reported and skipped while the other keys are still applied.
void SceneBuilder::applyObjectProps(GameObject& o, const Json& e, const Scope& scope, bool isPatch, bool instanceEntry) {
    // Taken once, before "name" is applied, so all messages of one call show the path the object
    // had at the start.
    std::string path = o.path();
    for (auto& [key, v] : e.items()) {
        if (instanceEntry && (key == "template" || key == "overrides" || key == "children" || key == "components")) continue;
        if (key == "name") {
            // A slash is refused because paths are split at slashes, and an object with one in its
            // name could not be found by path.
            if (!v.is_string() || v.get<std::string>().empty() || v.get<std::string>().find('/') != std::string::npos)
                objectError(scope, path, "\"name\" must be a non-empty string without '/', got " + quoteValue(v), &v);
            else o.setName(v.get<std::string>());
        } else if (key == "tag") {
            if (!v.is_string()) objectError(scope, path, "\"tag\" must be a string, got " + quoteValue(v), &v);
            else o.setTag(v.get<std::string>());
        } else if (key == "layer") {
            // The table's answer is dereferenced unchecked, here and for the vectors below:
            // "layer", "position", "rotation" and "scale" must each keep an entry with both a
            // minimum and a maximum.
            const ObjectKeyInfo& k = *findObjectKey("layer");
            if (!v.is_number_integer() || v.get<long long>() < *k.min || v.get<long long>() > *k.max)
                objectError(scope, path, fmt::format("\"layer\" must be an integer from {} to {}, got {}", *k.min, *k.max, quoteValue(v)), &v);
            else o.setLayer(static_cast<int>(v.get<long long>()));
        } else if (key == "active") {
            // Written directly to the member, as the tree is not live during a build.
            if (!v.is_boolean()) objectError(scope, path, "\"active\" must be true or false, got " + quoteValue(v), &v);
            else o.activeSelf_ = v.get<bool>();
        } else if (key == "position" || key == "rotation" || key == "scale") {
            Vec3 vec;
            const ObjectKeyInfo& k = *findObjectKey(key);
            if (!readVec3(v, vec, k)) {
                objectError(scope, path,
                            fmt::format("\"{}\" must be a list of three finite numbers from {} to {}, got {}", key, *k.min,
                                        *k.max, quoteValue(v)),
                            &v);
                continue;
            }
            // Only a warning: the negative scale is applied all the same.
            if (key == "scale" && (vec.x < 0 || vec.y < 0 || vec.z < 0))
                objectWarning(scope, path,
                              fmt::format("negative \"scale\" {} turns the object inside out (its faces and colliders "
                                          "mirror); rotate it instead",
                                          quoteValue(v)),
                              &v);
            if (key == "position") o.transform().setLocalPosition(vec);
            else if (key == "rotation") o.transform().setLocalEulerAngles(vec);
            else o.transform().setLocalScale(vec);
        } else if (key == "components" && isPatch) {
            // Reached for overrides only. In a plain entry "components" is a list that buildObject
            // hands to addComponents once this call returns.
            if (!v.is_object()) objectError(scope, path, "\"components\" of an override maps class names to changes", &v);
            else patchComponents(o, v, scope);
        } else if (const ObjectKeyInfo* k = findObjectKey(key); !k || (isPatch && !k->inOverride)) {
            // A key the table knows but this function does not handle, such as "children" of a
            // plain entry, passes without a word, as buildObject deals with it. An override
            // accepts only the keys marked for it, and the suggestions are drawn from the same
            // set.
            std::vector<std::string> known;
            for (auto& ok : eng::objectKeys())
                if (!isPatch || ok.inOverride) known.push_back(ok.name);
            objectError(scope, path, fmt::format("unknown key \"{}\"{}", key, didYouMean(key, known)), &v, true);
        }
    }
}

// Makes one object with its components and children, or returns null if the entry is refused. All
// the refusals come before the object is made; later errors are only recorded, so that the tree
// stays whole for discard and further errors can be found.
GameObject* SceneBuilder::buildObject(const Json& e, GameObject* parent, const Scope& scope, int depth, int templateDepth,
                                      const std::string& parentPath) {
    if (depth > kMaxDepth) {
        objectError(scope, parentPath, fmt::format("objects nested more than {} deep", kMaxDepth), &e);
        return nullptr;
    }
    if (!e.is_object()) {
        objectError(scope, parentPath, "an object entry must be a JSON object, got " + quoteValue(e), &e);
        return nullptr;
    }
    // Must come before the name check: an instance may leave out "name" and keep the one its
    // template gives.
    if (e.contains("template")) return instanceTemplate(e, parent, scope, depth, templateDepth, parentPath);
    auto n = e.find("name");
    if (n == e.end() || !n->is_string() || n->get<std::string>().empty()) {
        objectError(scope, parentPath, "object without a \"name\"", n == e.end() ? &e : &*n);
        return nullptr;
    }
    GameObject& o = world_.newObject(n->get<std::string>(), parent, false);
    // Kept by address: the entry lives in docs_ and the scope in scopes_.
    entries_[&o] = {&scope, &e};
    applyObjectProps(o, e, scope, false);
    if (auto c = e.find("components"); c != e.end()) addComponents(o, *c, scope);
    // The children's results are not collected, since each is attached to its parent when it is
    // made. Names are settled by now, so o.path() is the path that messages should show.
    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) objectError(scope, o.path(), "\"children\" must be a list", &*ch);
        else
            for (auto& child : *ch) buildObject(child, &o, scope, depth + 1, templateDepth, o.path());
        checkSiblings(o.children(), o.path());
    }
    if (auto ov = e.find("overrides"); ov != e.end())
        objectError(scope, o.path(), "\"overrides\" belongs to template instances", &*ov, true);
    return &o;
}

// Builds the template's own object in place of the entry, then lays the instance's values over it:
// name and transform first, overrides next, extra components and children last. Field overrides
// are queued behind the template's values and so replace them when bound. Paths in the template's
// file resolve inside the template, those in the instance entry in the scope of the file that
// wrote it.
GameObject* SceneBuilder::instanceTemplate(const Json& e, GameObject* parent, const Scope& scope, int depth,
                                           int templateDepth, const std::string& parentPath) {
    // The const lookup needs the key to exist; buildObject has checked that it does.
    const Json& t = e["template"];
    if (!t.is_string() || t.get<std::string>().empty()) {
        objectError(scope, parentPath, "\"template\" must be a template name, got " + quoteValue(t), &t);
        return nullptr;
    }
    std::string name = t.get<std::string>();
    // Before the instance exists, errors name the path it would have.
    auto n = e.find("name");
    // Without a usable name the template's name stands in: an instance of "units/archer" under
    // "/Army" is reported as "/Army/units/archer".
    std::string here = parentPath + "/" + (n != e.end() && n->is_string() && !n->get<std::string>().empty()
                                               ? n->get<std::string>() : name);
    if (!validTemplateName(name)) {
        objectError(scope, here, fmt::format("bad template name \"{}\" (a name under templates/, without \"..\")", name), &t);
        return nullptr;
    }
    // If template a holds b and b holds a, the stack is [a, b] when a comes up again, and the
    // instance is refused. The same message is given when the nesting limit is reached without a
    // repeat.
    if (templateDepth >= kMaxTemplateDepth || std::find(templateStack_.begin(), templateStack_.end(), name) != templateStack_.end()) {
        objectError(scope, here, fmt::format("template \"{}\" instances itself", name), &t);
        return nullptr;
    }
    std::string display = "templates/" + name + ".json";
    std::string why;
    const Json* doc = readFile(templatePath(name), display, &why);
    if (!doc) {
        if (why.empty()) return nullptr;  // read before, and told then
        objectError(scope, here, fmt::format("unknown template \"{}\"{} ({})", name, didYouMean(name, templateNames()), why), &t);
        return nullptr;
    }
    if (!doc->is_object()) {
        // A temporary scope is enough here, as objectError takes only the file name from it and
        // keeps no pointer.
        objectError(Scope{display, nullptr}, here, "a template file is one object entry", doc);
        return nullptr;
    }
    scopes_.push_back(std::make_unique<Scope>(Scope{display, nullptr}));
    // This pointer stays good although nested instances add to scopes_ during the build below.
    Scope* inner = scopes_.back().get();
    templateStack_.push_back(name);
    // The same depth and parent are passed on because the template's root stands where the entry
    // stood; only the template depth grows.
    GameObject* root = buildObject(*doc, parent, *inner, depth, templateDepth + 1, parentPath);
    templateStack_.pop_back();
    if (!root) return nullptr;
    inner->templateRoot = root;

    // The instance's own values, in the scene's scope.
    applyObjectProps(*root, e, scope, false, true);
    // Handled before the entry's own children are added, so these paths are looked up in the
    // template's objects alone.
    if (auto ov = e.find("overrides"); ov != e.end()) {
        if (!ov->is_object()) {
            objectError(scope, root->path(), "\"overrides\" maps paths inside the template to changes", &*ov);
        } else {
            for (auto& [path, patch] : ov->items()) {
                Transform* target = (path.empty() || path == ".") ? &root->transform() : root->transform().find(path);
                if (!target) {
                    // The template's own paths, for a suggestion.
                    std::vector<std::string> inside;
                    // Lists the paths parent first and leaves out the root's own name: a root with
                    // a child Body that has a child Arm gives "Body" and "Body/Arm", just as an
                    // override would write them.
                    std::function<void(Transform&, const std::string&)> walk = [&](Transform& t, const std::string& prefix) {
                        for (auto* ch : t.gameObject().children()) {
                            std::string p = prefix.empty() ? ch->name() : prefix + "/" + ch->name();
                            inside.push_back(p);
                            walk(ch->transform(), p);
                        }
                    };
                    walk(root->transform(), "");
                    objectError(scope, root->path(),
                                fmt::format("override path \"{}\" is not in template \"{}\"{}", path, name, didYouMean(path, inside)),
                                &patch, true);
                    continue;
                }
                if (!patch.is_object()) {
                    objectError(scope, target->gameObject().path(), "an override is a JSON object, got " + quoteValue(patch), &patch);
                    continue;
                }
                // The instance's scope is passed, not the template's: an override in a scene names
                // objects by scene paths, even though its target lies inside the template.
                applyObjectProps(target->gameObject(), patch, scope, true);
            }
        }
    }
    // Replaces what buildObject stored for the template's root, so a warning about this object
    // points at the instance entry and not into the template file.
    entries_[root] = {&scope, &e};
    if (auto c = e.find("components"); c != e.end()) addComponents(*root, *c, scope);
    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) objectError(scope, root->path(), "\"children\" must be a list", &*ch);
        else
            for (auto& child : *ch) buildObject(child, root, scope, depth + 1, templateDepth, root->path());
        // The template's children were compared when it was built; now those added by the instance
        // are compared with them too.
        checkSiblings(root->children(), root->path());
    }
    return root;
}

// A bad entry is reported and skipped, and the rest of the list is still added. For an instance
// the list adds to the components the template has given the object; to change one of those, an
// override is needed.
void SceneBuilder::addComponents(GameObject& o, const Json& list, const Scope& scope) {
    if (!list.is_array()) {
        objectError(scope, o.path(), "\"components\" must be a list, got " + quoteValue(list), &list);
        return;
    }
    for (auto& ce : list) {
        if (!ce.is_object() || !ce.contains("type") || !ce["type"].is_string()) {
            objectError(scope, o.path(), "a component entry needs a \"type\"", &ce);
            continue;
        }
        const Json& typeValue = ce["type"];
        std::string type = typeValue.get<std::string>();
        const ClassInfo* cls = Registry::instance().find(type);
        if (!cls) {
            std::vector<std::string> names;
            for (auto& k : Registry::instance().classes()) names.push_back(k->name);
            objectError(scope, o.path(), fmt::format("unknown component class \"{}\"{}", type, didYouMean(type, names)), &typeValue);
            continue;
        }
        // Compares class records by address, so only the very same class counts, not a derived
        // one. The second component is added in spite of the warning.
        if (cls->onePerObject)
            for (auto& other : o.components())
                if (&other->classInfo() == cls) {
                    objectWarning(scope, o.path(),
                                  fmt::format("a second {} on one object: the engine uses only the first", type), &typeValue);
                    break;
                }
        Component& c = world_.addComponent(o, *cls);
        // Recorded before the keys are read; fields and "enabled" do not decide whether the rules
        // apply to it.
        built_.push_back(Built{&c, &scope, &ce});
        for (auto& [key, v] : ce.items()) {
            if (key == "type" || key == "comment") continue;
            if (key == "enabled") {
                if (!v.is_boolean())
                    objectError(scope, o.path(), fmt::format("{}: \"enabled\" must be true or false, got {}", type, quoteValue(v)), &v);
                else c.enabled_ = v.get<bool>();
            } else if (key == "fields") {
                queueFields(c, v, scope);
            } else {
                // A key close to an allowed one is suggested by name. If none is close but the
                // class has a field so called, the value was probably written one level too high,
                // and "fields" is suggested.
                std::string near = nearestName(key, {"type", "enabled", "fields", "comment"});
                if (near.empty() && cls->findField(key)) near = "fields";
                objectError(scope, o.path(),
                            fmt::format("{}: unknown key \"{}\" (field values go under \"fields\"){}", type, key,
                                        near.empty() ? "" : fmt::format(" (did you mean \"{}\"?)", near)),
                            &v, true);
            }
        }
    }
}

// Changes components the object already has and adds none. They are addressed by class name, so
// when an object has two of one class the first is changed and the second cannot be reached from
// here.
void SceneBuilder::patchComponents(GameObject& o, const Json& map, const Scope& scope) {
    for (auto& [type, change] : map.items()) {
        const ClassInfo* cls = Registry::instance().find(type);
        if (!cls) {
            // The suggestions come from the object's own components, not from all registered
            // classes, since only those can be overridden.
            std::vector<std::string> names;
            for (auto& comp : o.components()) names.emplace_back(comp->className());
            objectError(scope, o.path(), fmt::format("unknown component class \"{}\"{}", type, didYouMean(type, names)), &change, true);
            continue;
        }
        Component* c = nullptr;
        for (auto& comp : o.components())
            if (&comp->classInfo() == cls) {
                c = comp.get();
                break;
            }
        if (!c) {
            objectError(scope, o.path(), fmt::format("override of {}, which the object does not have", type), &change, true);
            continue;
        }
        if (!change.is_object()) {
            objectError(scope, o.path(), fmt::format("{}: an override is a JSON object, got {}", type, quoteValue(change)), &change);
            continue;
        }
        for (auto& [key, v] : change.items()) {
            if (key == "enabled") {
                if (!v.is_boolean())
                    objectError(scope, o.path(), fmt::format("{}: \"enabled\" must be true or false, got {}", type, quoteValue(v)), &v);
                else c->enabled_ = v.get<bool>();
            } else if (key == "fields") {
                // Queued, not applied at once: the template's values for the same fields are
                // already waiting ahead in the queue and are loaded first.
                queueFields(*c, v, scope);
            } else if (key != "comment") {
                objectError(scope, o.path(),
                            fmt::format("{}: unknown key \"{}\"{}", type, key, didYouMean(key, {"enabled", "fields", "comment"})),
                            &v, true);
            }
        }
    }
}

// Only the field's name is checked here. Its value is not looked at until bindFields, when the
// objects it may name exist.
void SceneBuilder::queueFields(Component& c, const Json& fields, const Scope& scope) {
    if (!fields.is_object()) {
        objectError(scope, c.gameObject().path(), fmt::format("{}: \"fields\" must be a JSON object, got {}", c.className(), quoteValue(fields)),
                    &fields);
        return;
    }
    for (auto& [name, v] : fields.items()) {
        const FieldInfo* f = c.classInfo().findField(name);
        if (!f) {
            objectError(scope, c.gameObject().path(),
                        fmt::format("{}.{}: unknown field{}", c.className(), name, didYouMean(name, c.classInfo().fieldNames())), &v,
                        true);
            continue;
        }
        pending_.push_back(Pending{&c, f, &v, &scope});
    }
}

void SceneBuilder::bindFields() {
    // Index loop: loading a template reference may queue the prototype's own fields.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        // A copy, because loading may push to pending_ and move its elements, which would leave a
        // reference dangling. With 3 fields queued, one that brings in a template of 2 fields
        // makes the queue 5 long, and the loop runs on through them.
        Pending p = pending_[i];
        Ctx ctx(*this, p);
        try {
            // A value outside its limits is not loaded. An exception from either step becomes an
            // error of this one field, so the fields after it are still tried.
            if (p.field->checkLimits(*p.value, ctx)) p.field->load(*p.component, *p.value, ctx);
        } catch (const std::exception& e) {
            ctx.error(e.what());
        }
    }
    pending_.clear();
}

void SceneBuilder::checkRules() {
    // Checks the rules of the class, then climbs to its base classes with the same component, so
    // inherited rules hold too. A base type that is not registered is passed over.
    std::function<void(const Built&, const ClassInfo&)> check = [&](const Built& b, const ClassInfo& cls) {
        Component& c = *b.component;
        for (auto& r : cls.rules) {
            if (r.holds(c)) continue;
            // The offending value is read back from the component and printed before the rule's
            // text, if the field can be saved; otherwise the text stands alone.
            std::string value;
            if (const FieldInfo* f = cls.findField(r.field); f && f->save) {
                FieldSaveContext save;
                value = f->save(c, save).dump() + " ";
            }
            // At the value when the entry gives it, else at the component's entry.
            const Json* at = b.entry;
            // Looks only in the entry that made the component. When the value was left at its
            // default or came from an override, the message points at that entry as a whole.
            if (auto fs = b.entry->find("fields"); fs != b.entry->end() && fs->is_object())
                if (auto v = fs->find(r.field); v != fs->end()) at = &*v;
            addError(fmt::format("{}: {}: {}.{}: {}{}", where(b.scope->file, at), c.gameObject().path(), c.className(), r.field,
                                 value, r.text));
        }
        for (auto t : cls.baseTypes)
            if (auto* base = Registry::instance().find(t)) check(b, *base);
    };
    for (auto& b : built_) check(b, b.component->classInfo());
    built_.clear();
}

// Walks the path one name at a time, each match's children becoming the next level. `path` shrinks
// on the way while `whole` is kept for the messages. Two siblings of the wanted name are an error,
// so a reference never depends on which comes first.
GameObject* SceneBuilder::findIn(const std::vector<GameObject*>& candidates, std::string_view path, std::string_view whole,
                                 FieldLoadContext& ctx) {
    std::vector<GameObject*> level = candidates;
    GameObject* cur = nullptr;
    std::string walked;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "Army//Archer/" means the same as "Army/Archer".
        if (part.empty()) continue;
        GameObject* match = nullptr;
        int count = 0;
        for (auto* o : level)
            if (o->name() == part) {
                if (!match) match = o;
                ++count;
            }
        walked += "/" + std::string(part);
        if (!match) {
            ctx.error(fmt::format("path \"{}\" does not resolve: nothing named \"{}\" at {}", whole, part, walked));
            return nullptr;
        }
        if (count > 1) {
            ctx.error(fmt::format("path \"{}\" is ambiguous: {} objects named \"{}\" at {}", whole, count, part, walked));
            return nullptr;
        }
        cur = match;
        level = cur->children();
    }
    // Reached when no part had a name, as with the scene path "/", which leaves nothing after its
    // slash.
    if (!cur) ctx.error(fmt::format("empty path \"{}\"", whole));
    return cur;
}

// The two kinds of scope take opposite forms. In a template "." or an empty path is the root and
// "Body/Arm" starts from its children; a leading slash is refused. In a scene the slash is
// required, so "/Army/Archer" starts from the roots.
GameObject* SceneBuilder::resolvePath(const Scope& scope, std::string_view path, FieldLoadContext& ctx) {
    if (scope.templateRoot) {
        if (path == "." || path.empty()) return scope.templateRoot;
        if (path.front() == '/') {
            ctx.error(fmt::format("path \"{}\": paths inside a template are relative to its root (\".\" is the root)", path));
            return nullptr;
        }
        return findIn(scope.templateRoot->children(), path, path, ctx);
    }
    if (path.empty() || path.front() != '/') {
        ctx.error(fmt::format("path \"{}\": scene paths start with '/'", path));
        return nullptr;
    }
    return findIn(roots_, path.substr(1), path, ctx);
}

// Gives the one prototype that a world keeps per template name, building it at the first request.
// The cache holds an id, so if that object no longer exists the lookup gives null and the
// prototype is built anew.
GameObject* SceneBuilder::prototype(std::string_view name, FieldLoadContext& ctx) {
    if (auto it = world_.templateCache_.find(name); it != world_.templateCache_.end())
        if (GameObject* p = world_.objectAt(it->second)) {
            // A cached template is not read again, but this scene depends on its file all the
            // same.
            used(templatePath(name));
            return p;
        }
    std::string n(name);
    if (!validTemplateName(n)) {
        ctx.error(fmt::format("bad template name \"{}\"", n));
        return nullptr;
    }
    std::string display = "templates/" + n + ".json";
    std::string why;
    const Json* doc = readFile(templatePath(n), display, &why);
    if (!doc) {
        // With an empty `why` the parse error is already in the list.
        if (!why.empty()) ctx.error(fmt::format("unknown template \"{}\"{} ({})", n, didYouMean(n, templateNames()), why));
        return nullptr;
    }
    // A template is built in a scope of its own, then moved out of the scene.
    scopes_.push_back(std::make_unique<Scope>(Scope{display, nullptr}));
    Scope* inner = scopes_.back().get();
    templateStack_.push_back(n);
    // Built without a parent, at depth 0 and template depth 1. Its fields only join the queue
    // here; the bindFields loop that led to this call reaches them later.
    GameObject* root = buildObject(*doc, nullptr, *inner, 0, 1, "");
    templateStack_.pop_back();
    if (!root) return nullptr;
    inner->templateRoot = root;
    // An object made without a parent is listed among the world's roots. It is moved to the
    // prototypes before the world is told that its structure changed.
    std::erase(world_.roots_, root);
    world_.prototypes_.push_back(root);
    world_.structureChanged();
    // Flags the whole tree, not just the root, and does so before treeTouched is called.
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.prototype_ = true;
        o.ready_ = true;
        for (auto* ch : o.children_) mark(*ch);
    };
    mark(*root);
    world_.treeTouched(*root);
    // Entered before the prototype's own fields are bound, so a template with a field that refers
    // to itself finds this prototype and does not build another without end.
    world_.templateCache_[n] = root->id();
    newPrototypes_.push_back(root);
    return root;
}

// The objects belong to `world`; the builder with its documents and scopes is gone when this
// returns, and the result carries only object pointers, messages and file paths.
SceneLoadResult buildScene(World& world, const std::filesystem::path& file, const std::string& displayName) {
    SceneBuilder b(world);
    return b.buildFile(file, displayName);
}

SceneLoadResult buildSceneText(World& world, const std::string& text, const std::string& displayName) {
    SceneBuilder b(world);
    return b.buildText(text, displayName);
}

// Errors in the build file end the check before any scene is loaded. After that each scene is
// tried, whatever the ones before it gave, and an empty result means that the build and its scenes
// load.
std::vector<std::string> checkBuild(const std::filesystem::path& assetRoot, const std::string& buildName,
                                    std::vector<std::string>* warnings) {
    std::vector<std::string> errors;
    Build build = Build::load(assetRoot, buildName, errors, warnings);
    if (!errors.empty()) return errors;
    for (auto& s : build.scenes) {
        WorldConfig cfg;
        cfg.assetRoot = assetRoot;
        std::error_code ec;
        // Tested here although the loader would notice too, because this message can name the
        // scene's index and its place in the build file.
        if (!std::filesystem::is_regular_file(assetRoot / s.file, ec)) {
            errors.push_back(fmt::format("{}: scene {} \"{}\": {}: no such file ({})",
                                         s.where.empty() ? "builds/" + buildName + ".json" : s.where, s.index, s.name, s.file,
                                         (assetRoot / s.file).string()));
            continue;
        }
        // A new world for each scene, so no cached prototype carries over from the one before; it
        // goes, with what was built in it, at the end of the round.
        World scratch(cfg);
        SceneLoadResult r = buildScene(scratch, assetRoot / s.file, s.file);
        for (auto& e : r.errors) errors.push_back(e);
        if (warnings) warnings->insert(warnings->end(), r.warnings.begin(), r.warnings.end());
    }
    return errors;
}

}  // namespace eng
