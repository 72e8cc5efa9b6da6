/*
 * Runs one game world: it owns the objects and components in generation-checked slots, advances
 * the clock, and drives component callbacks, routines, timers and scene changes. A frame goes
 * through starts, fixed steps, frame callbacks, timers, late callbacks, destruction, rendering and
 * GUI in that order, then applies a requested scene load. Destroying marks things as doomed at
 * once, while their last callbacks and the freeing of memory wait for destructionPoint. Trees are
 * built unready, so that searches skip them, and activateTree brings them to life. Handles resolve
 * through the world that is current on the calling thread, so the entry points set it and put the
 * old one back.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"
#include "platform/core/SceneLoader.h"

namespace eng {

// The smaller of the two ratios wins, so the whole reference layout fits the screen on both axes.
// A screen half as wide as the reference and equally high gives 0.5, unless kMinUiScale is larger.
// A zero, negative or non-finite ratio gives 1 instead of the minimum.
float World::uiScaleFor(Vec2 screen) {
    float s = std::min(screen.x / kUiReferenceSize.x, screen.y / kUiReferenceSize.y);
    return std::isfinite(s) && s > 0 ? std::max(s, kMinUiScale) : 1.0f;
}

// [SECTION] Handles and the running component

namespace {
// Both are per thread: a handle used on a thread without a current world resolves to null there,
// even if a world is running on another thread.
thread_local World* tCurrent = nullptr;
thread_local const Component* tRunning = nullptr;
}  // namespace

namespace detail {
// Handles hold only a SlotId and come through here on use, so a freed object turns into null and
// not into a dangling pointer.
GameObject* resolveObject(SlotId id) { return tCurrent ? tCurrent->objectAt(id) : nullptr; }
Component* resolveComponent(SlotId id) { return tCurrent ? tCurrent->componentAt(id) : nullptr; }
Transform* transformOf(GameObject* o) { return o ? &o->transform() : nullptr; }
SlotId idOf(const GameObject* o) { return o ? o->id() : SlotId{}; }
SlotId idOf(const Component* c) { return c ? c->id() : SlotId{}; }
SlotId idOf(const Transform* t) { return t ? t->gameObject().id() : SlotId{}; }

// Reached when a handle is used while it refers to nothing. The message takes the class and path
// from tRunning, so code that calls into a component outside a RunningScope is reported as
// "engine".
void throwBrokenReference(const char* field, const char* kind) {
    std::string who = tRunning ? fmt::format("{} on {}", tRunning->className(), tRunning->gameObject().path()) : "engine";
    throw BrokenReference(fmt::format("{}: field {} refers to no {} (empty or destroyed)", who,
                                      field ? field : "(unnamed)", kind));
}

// Scopes nest: a callback that triggers another component's callback gets its own name back in
// tRunning when the inner scope ends, also when it ends through an exception.
RunningScope::RunningScope(const Component* c) : saved(tRunning) { tRunning = c; }
RunningScope::~RunningScope() { tRunning = saved; }
}  // namespace detail

const Component* World::running() { return tRunning; }

void World::logCallbackError(const Component* c, const char* what) {
    // BrokenReference texts already name the class and object.
    std::string prefix = c ? fmt::format("{} on {}: ", c->className(), c->gameObject().path()) : std::string();
    std::string_view w(what);
    // The prefix is compared without its last two characters, the colon and space. For "Truck on
    // /Convoy: " the text is looked for as "Truck on /Convoy", and a message that begins with it
    // is logged unchanged. The test of c comes first because the empty prefix of a null component
    // is too short for the subtraction.
    if (c && w.starts_with(prefix.substr(0, prefix.size() - 2))) Log::error(w);
    else Log::error(prefix + std::string(w));
}

// [SECTION] Timers: routine waits, delayed calls, delayed destroys

struct World::Timer {
    enum Kind : std::uint8_t { Resume, Call, DestroyObject, DestroyComponent };
    Kind kind = Resume;
    // Frame in which the entry was queued. It runs in a later frame at the earliest, even with a
    // delay of zero.
    std::uint64_t frameBegan = 0;
    // Holds a tiny slack below the requested time, so that rounding in the summed clock does not
    // push the entry one frame further.
    double due = 0;  // scaled time at which it is due
    // Kept as an id and not as a pointer, since the target may be freed while the entry waits.
    SlotId target;   // owner component (Resume, Call, DestroyComponent) or object (DestroyObject)
    // Set for Resume entries, which own the suspended coroutine frame: whoever drops such an entry
    // must destroy the handle.
    Routine::Handle handle;
    // Set for Call entries. Null there means cancelled.
    const OpInfo* op = nullptr;
};

// [SECTION] Construction

float Random::range(float a, float b) {
    // An empty or reversed range returns a. The test also keeps the distribution's precondition
    // that its lower bound is not above its upper one.
    if (b <= a) return a;
    std::uniform_real_distribution<float> d(a, b);
    return d(gen_);
}

// The upper bound is exclusive, unlike that of the standard distribution, hence b - 1: range(0, 3)
// gives 0, 1 or 2, and range(2, 3) gives 2. This suits picking an index from a container's size,
// and a size of 0 yields 0.
int Random::range(int a, int b) {
    if (b <= a) return a;
    std::uniform_int_distribution<int> d(a, b - 1);
    return d(gen_);
}

World::World(WorldConfig config)
    : config_(std::move(config)),
      random_(config_.seed),
      assets_(config_.assetRoot.empty() ? defaultAssetRoot() : config_.assetRoot) {
    // A new world becomes current at once, and the one it displaces is remembered so that the
    // destructor can bring it back.
    previous_ = tCurrent;
    tCurrent = this;
    // A store passed in by the config is borrowed and must outlive the world. Without one the
    // world owns its own.
    if (config_.prefs) {
        prefs_ = config_.prefs;
    } else {
        ownedPrefs_ = std::make_unique<PrefStore>();
        prefs_ = ownedPrefs_.get();
    }
    objects_.resize(1);     // slot 0 is "none"
    components_.resize(1);
    timers_.reserve(256);
    incoming_.reserve(256);
    // The factories are read here, once per world, so changing defaultBackends later has no effect
    // on a world that exists. An empty factory leaves the backend null, and the frame then skips
    // that work.
    if (auto& make = defaultBackends().renderer) renderer_ = make();
    if (auto& make = defaultBackends().gui) gui_ = make();
}

DefaultBackends& defaultBackends() {
    // Created on first call, so code that runs during static initialisation in other source files
    // can fill it in whatever the link order.
    static DefaultBackends backends;
    return backends;
}

// Tears down with this world current, so that handles used by destructors resolve here. Coroutine
// frames go first, while the components and objects their locals may refer to still exist; then
// physics, then components, and the objects last.
World::~World() {
    World* saved = tCurrent;
    tCurrent = this;
    for (auto& t : timers_)
        if (t.handle) t.handle.destroy();
    for (auto& t : incoming_)
        if (t.handle) t.handle.destroy();
    timers_.clear();
    incoming_.clear();
    // Objects go without callbacks: the engine is shutting down.
    physics_.reset();
    classLists_.clear();
    // Components of all objects go before the first object does, so a component's destructor can
    // still reach any object in the table.
    for (auto& s : objects_) {
        if (s.object) s.object->components_.clear();
    }
    objects_.clear();
    // If this world was current on entry, the world it displaced at construction returns. If
    // another one was current, that one stays.
    tCurrent = saved == this ? previous_ : saved;
}

World& World::current() {
    if (!tCurrent) throw std::logic_error("no world on this thread");
    return *tCurrent;
}
World* World::currentOrNull() { return tCurrent; }

void World::setPhysics(std::unique_ptr<PhysicsBackend> p) { physics_ = std::move(p); }
void World::setRenderer(std::unique_ptr<RenderBackend> r) { renderer_ = std::move(r); }
void World::setGui(std::unique_ptr<GuiBackend> g) { gui_ = std::move(g); }

// Sets just these three values. The frame count, the step accumulator and the due times of waiting
// timers stay as they are, and those due times are absolute, so moving the clock moves how long
// they still wait.
void World::restoreClock(double time, double unscaledTime, float timeScale) {
    time_.time = time;
    time_.unscaledTime = unscaledTime;
    time_.timeScale = timeScale;
}

void World::setTimeScale(float scale) {
    if (!(scale >= 0)) scale = 0;  // negative and NaN scales stop time
    time_.timeScale = scale;
}

// [SECTION] Slots

std::uint32_t World::freshGeneration() {
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

// An id is good only while its generation equals that of the slot. If slot 5 held generation 7 and
// was freed, it now has a newer number, and an old id {5, 7} gives null even when another object
// has moved in. A doomed object is still returned until it is freed.
GameObject* World::objectAt(SlotId id) const {
    if (id.index == 0 || id.index >= objects_.size()) return nullptr;
    const auto& s = objects_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

Component* World::componentAt(SlotId id) const {
    if (id.index == 0 || id.index >= components_.size()) return nullptr;
    const auto& s = components_[id.index];
    return s.generation == id.generation ? s.component : nullptr;
}

GameObject& World::newObject(std::string name, GameObject* parent, bool ready) {
    std::uint32_t index;
    // The slot freed last is reused first. Its generation was already renewed when it was freed,
    // so it is taken over as it stands.
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    auto& slot = objects_[index];
    slot.object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *slot.object;
    o.id_ = SlotId{index, slot.generation};
    o.order_ = nextOrder_++;
    // An unready object is passed over by the searches until activateTree marks it.
    o.ready_ = ready;
    o.sceneId_ = sceneId_;
    o.parent_ = parent;
    structureChanged();
    if (parent) {
        parent->children_.push_back(&o);
        // Inherited so that a child made under an inactive parent starts inactive. prototype_ is
        // inherited for the same reason: whatever is added under a template belongs to the
        // template.
        o.activeInHierarchy_ = parent->activeInHierarchy_;
        o.prototype_ = parent->prototype_;
    } else {
        roots_.push_back(&o);
    }
    return o;
}

GameObject& World::createObject(std::string name, GameObject* parent) { return newObject(std::move(name), parent, true); }

// Takes over made, or creates a default instance when it is null. The component is fully
// registered, with slot, id and callback lists, before its callbacks run, so that onCreated can
// already find it through handles and searches. On an object that is not live the callbacks wait
// for becomeLive.
Component& World::addComponent(GameObject& o, const ClassInfo& cls, std::unique_ptr<Component> made) {
    std::unique_ptr<Component> c = made ? std::move(made) : cls.create();
    Component* raw = c.get();
    raw->object_ = &o;
    raw->class_ = &cls;
    raw->order_ = nextOrder_++;
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
    }
    components_[index].component = raw;
    raw->id_ = SlotId{index, components_[index].generation};
    o.components_.push_back(std::move(c));
    structureChanged();
    classesTouched(*raw);
    // A component enters only the lists of the moments its class declares, so a pass does not
    // visit classes without that callback.
    if (cls.moments & kMomentFrame) frameList_.push_back(raw);
    if (cls.moments & kMomentPhysicsStep) physicsList_.push_back(raw);
    if (cls.moments & kMomentAfterFrame) afterList_.push_back(raw);
    if (cls.moments & kMomentGui) guiList_.push_back(raw);

    // Handles learn the name of the field they live in, for error messages.
    struct Namer : RefVisitor {
        // Does nothing with the id: the visit is made for the sake of fieldName. The pointer comes
        // from the class's own field table, so that table must outlive the handles.
        void visit(SlotId&, bool) override {}
    } namer;
    for (auto& f : cls.fields)
        if (f.visitRefs) {
            namer.fieldName = f.name.c_str();
            f.visitRefs(*raw, namer);
        }

    if (o.isLive()) {
        raw->created_ = true;
        guarded(*raw, [&] { raw->onCreated(); });
        // Checked again because onCreated may have disabled the component, destroyed it or
        // switched its object off.
        if (raw->enabled_ && o.isLive() && !raw->doomed_) {
            raw->enabledCalled_ = true;
            guarded(*raw, [&] { raw->onEnabled(); });
            queueStart(*raw);
        }
    }
    return *raw;
}

// [SECTION] Liveness: created, enabled, disabled

void World::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.push_back(&c);
}

// Brings one object's components to life; the callers walk the children. Each component gets
// onCreated and onEnabled before the next one gets its turn, so a component must not count on a
// later sibling being created. A disabled component still gets onCreated. The raised liveVersion_
// makes cached tag searches stale.
void World::becomeLive(GameObject& o) {
    ++liveVersion_;
    // Index loop: a callback may add components to this object.
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->doomed_ || !o.isLive()) continue;
        if (!c->created_) {
            c->created_ = true;
            guarded(*c, [&] { c->onCreated(); });
        }
        if (c->enabled_ && !c->enabledCalled_ && o.isLive() && !c->doomed_) {
            // Set before the callback, so that a change of enabled state made inside onEnabled
            // sees the component as enabled and is answered with onDisabled.
            c->enabledCalled_ = true;
            guarded(*c, [&] { c->onEnabled(); });
            queueStart(*c);
        }
    }
}

void World::leaveLive(GameObject& o, bool doom) {
    // Ends the routines of this object: routineAlive compares the epoch, so they stay dead even if
    // the object is active again before the next timer pass.
    ++o.liveEpoch_;
    ++liveVersion_;
    if (physics_) physics_->objectLeft(o);
    // enabledCalled_ stays set on this path, and that is what tells removeObject to call
    // onDisabled later.
    if (doom) return;  // doomed objects are disabled at the destruction point
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            guarded(*c, [&] { c->onDisabled(); });
        }
    }
}

// Carries an activity change down the tree. An object's own components hear of it before its
// children do, and the callbacks fire only where liveness really changes.
void World::refreshHierarchy(GameObject& o, bool parentActive) {
    bool now = o.activeSelf_ && parentActive;
    if (now != o.activeInHierarchy_) ++liveVersion_;  // searches see active objects, live or not
    bool wasLive = o.isLive();
    o.activeInHierarchy_ = now;
    bool isLive = o.isLive();
    if (isLive && !wasLive) becomeLive(o);
    else if (!isLive && wasLive) leaveLive(o, false);
    // A copy, on a stack shared by the nested calls: callbacks may re-parent or create children.
    const std::size_t from = hierarchyScratch_.size();
    // Used by index, since nested calls may grow the vector and move its memory. With three
    // children the outer call owns entries 0 to 2; a child with two children of its own uses 3 and
    // 4 and cuts the vector back to 3 before it returns.
    hierarchyScratch_.insert(hierarchyScratch_.end(), o.children_.begin(), o.children_.end());
    const std::size_t to = hierarchyScratch_.size();
    for (std::size_t i = from; i < to; ++i) {
        GameObject* ch = hierarchyScratch_[i];
        // A child moved elsewhere by a callback is skipped. The parent's state is read anew for
        // each child, so a callback that switched o off again is respected.
        if (ch->parent_ == &o) refreshHierarchy(*ch, o.activeInHierarchy_);
    }
    hierarchyScratch_.resize(from);
}

// activeSelf_ must already hold the new value, since it is read from the object and the second
// argument is unused.
void World::objectActiveChanged(GameObject& o, bool) {
    bool parentActive = o.parent_ ? o.parent_->activeInHierarchy_ : true;
    refreshHierarchy(o, parentActive);
}

void World::componentEnabledChanged(Component& c, bool enabled) {
    // Nothing is lost on an object that is not live: becomeLive reads enabled_ when its time
    // comes.
    if (c.doomed_ || !c.object_->isLive()) return;
    if (enabled && !c.enabledCalled_) {
        // Possible when an earlier sibling's callback enables this component while becomeLive has
        // not reached it yet. becomeLive then finds the flags set and does not repeat the
        // callbacks.
        if (!c.created_) {
            c.created_ = true;
            guarded(c, [&] { c.onCreated(); });
        }
        c.enabledCalled_ = true;
        guarded(c, [&] { c.onEnabled(); });
        queueStart(c);
    } else if (!enabled && c.enabledCalled_) {
        c.enabledCalled_ = false;
        guarded(c, [&] { c.onDisabled(); });
    }
}

void World::activateTree(GameObject& root) {
    // The whole tree is marked ready before the first callback, so that an object's onCreated can
    // already find the rest of its tree.
    std::function<void(GameObject&)> ready = [&](GameObject& o) {
        o.ready_ = true;
        for (auto* ch : o.children_) ready(*ch);
    };
    ready(root);
    structureChanged();
    // Needed although addComponent already marked the class lists: a list rebuilt since then left
    // these components out, because their objects were not ready.
    treeTouched(root);
    bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : true;
    // Live state is worked out from scratch: mark not-live first so that refresh brings it to life.
    std::function<void(GameObject&, bool)> walk = [&](GameObject& o, bool pa) {
        if (o.activeInHierarchy_ != (o.activeSelf_ && pa)) ++liveVersion_;
        o.activeInHierarchy_ = o.activeSelf_ && pa;
        if (o.isLive()) becomeLive(o);
        // A copy, because callbacks may add, move or remove children during the loop.
        std::vector<GameObject*> kids = o.children_;
        for (auto* ch : kids)
            if (ch->parent_ == &o) walk(*ch, o.activeInHierarchy_);
    };
    walk(root, parentActive);
}

// [SECTION] Copying

GameObject& World::instantiate(const GameObject& original) {
    // Uses the world position and rotation and no parent, so the copy of a child object becomes a
    // root and stands where the original stands.
    return instantiate(original, original.transform().position(), original.transform().rotation(), nullptr);
}

void World::copyTree(const GameObject& src, GameObject* parent, std::vector<std::pair<const GameObject*, GameObject*>>& map,
                     GameObject*& outRoot) {
    // Built unready, so addComponent runs no callbacks while fields may still refer to the
    // original tree.
    GameObject& o = newObject(src.name_, parent, false);
    // Overrides what newObject inherited: a copy taken from a template is an ordinary object.
    o.prototype_ = false;
    o.tag_ = src.tag_;
    o.layer_ = src.layer_;
    o.activeSelf_ = src.activeSelf_;
    o.transform_.localPosition_ = src.transform_.localPosition_;
    o.transform_.localRotation_ = src.transform_.localRotation_;
    o.transform_.localScale_ = src.transform_.localScale_;
    o.transform_.forgetWorld();
    // Set by the outermost call only, which makes the first object created the root of the copy.
    if (!outRoot) outRoot = &o;
    map.emplace_back(&src, &o);
    for (auto& c : src.components_) {
        if (c->doomed_) continue;
        addComponent(o, *c->class_, c->class_->copy(*c));
    }
    for (auto* ch : src.children_) copyTree(*ch, &o, map, outRoot);
}

// The order matters: copy the tree, turn its references to the copies, place the root, and only
// then activate it, so that onCreated sees final references and the final position.
GameObject& World::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    std::vector<std::pair<const GameObject*, GameObject*>> map;
    GameObject* root = nullptr;
    copyTree(original, parent, map, root);

    // References into the copied tree point at the copies.
    struct Remap : RefVisitor {
        std::vector<std::pair<const GameObject*, GameObject*>>* map;
        World* world;
        // An id that finds no match in the map is left alone, so a reference to something outside
        // the tree is shared by original and copy, and an empty reference stays empty.
        void visit(SlotId& id, bool component) override {
            if (component) {
                Component* c = world->componentAt(id);
                if (!c) return;
                for (auto& [s, d] : *map)
                    if (&c->gameObject() == s) {
                        for (std::size_t i = 0; i < s->components_.size() && i < d->components_.size(); ++i)
                            if (s->components_[i].get() == c) {
                                id = d->components_[i]->id();
                                return;
                            }
                    }
            } else {
                GameObject* o = world->objectAt(id);
                for (auto& [s, d] : *map)
                    if (s == o) {
                        id = d->id();
                        return;
                    }
            }
        }
    } remap;
    remap.map = &map;
    remap.world = this;
    for (auto& [s, d] : map)
        for (auto& c : d->components_)
            for (auto& f : c->class_->fields)
                if (f.visitRefs) {
                    remap.fieldName = f.name.c_str();
                    f.visitRefs(*c, remap);
                }

    // World-space values, applied after the root has its parent, so they hold whatever the
    // parent's own transform is.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    activateTree(*root);
    return *root;
}

// [SECTION] Destroying

void World::doom(GameObject& o) {
    if (o.doomed_) return;
    bool wasLive = o.isLive();
    o.doomed_ = true;
    if (wasLive) leaveLive(o, true);
    else ++o.liveEpoch_;
    for (auto* ch : o.children_) doom(*ch);
}

void World::destroy(GameObject& o, double delay) {
    if (o.prototype_) return;  // templates are never destroyed by the game
    // A delay is measured in scaled time and so stands still while the game is paused. At time 2.0
    // a delay of 0.5 is due at 2.499999, which a clock that sums to just under 2.5 still reaches.
    // During the timer pass new entries go to incoming_, because timers_ is being compacted in
    // place.
    if (delay > 0) {
        Timer t;
        t.kind = Timer::DestroyObject;
        t.frameBegan = time_.frameCount;
        t.due = time_.time + delay - 1e-6;
        t.target = o.id();
        (inTimerPass_ ? incoming_ : timers_).push_back(t);
        return;
    }
    if (o.doomed_) return;
    doom(o);
    doomed_.push_back(&o);
}

void World::destroy(Component& c, double delay) {
    if (delay > 0) {
        Timer t;
        t.kind = Timer::DestroyComponent;
        t.frameBegan = time_.frameCount;
        t.due = time_.time + delay - 1e-6;
        t.target = c.id();
        (inTimerPass_ ? incoming_ : timers_).push_back(t);
        return;
    }
    if (c.doomed_) return;
    // From here on the passes skip the component, but its onDisabled and onDestroyed wait for the
    // destruction point.
    c.doomed_ = true;
    doomedComponents_.push_back(&c);
}

// Marks the root, because unloadScene looks at roots only. Keeping a child therefore keeps the
// whole tree it belongs to.
void World::keepAcrossLoads(GameObject& o) { o.root().kept_ = true; }

void World::removeObject(GameObject& o) {
    o.removed_ = true;
    // Callbacks first, for the whole tree; memory afterwards (the caller frees).
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // Set first, so that componentEnabledChanged ignores what the callbacks below do to the
        // component.
        c->doomed_ = true;
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            guarded(*c, [&] { c->onDisabled(); });
        }
        // A component whose object never became live had no onCreated and gets no onDestroyed
        // either.
        if (c->created_) guarded(*c, [&] { c->onDestroyed(); });
    }
    if (physics_) physics_->objectRemoved(o);
    std::vector<GameObject*> kids = o.children_;
    for (auto* ch : kids) removeObject(*ch);
}

// Works in rounds until nothing is doomed, since onDestroyed may destroy more. In each round the
// callbacks come first, then the lists forget the components, then memory is freed. This must not
// run inside a pass over the callback lists, as it removes entries from them.
void World::destructionPoint() {
    while (!doomed_.empty() || !doomedComponents_.empty()) {
        // Ids and not pointers, because freeing one entry may free another in the same batch; its
        // id then resolves to null. The lists are emptied before the callbacks, so that what these
        // destroy lands in the next round.
        std::vector<SlotId> objs;
        objs.reserve(doomed_.size());
        for (auto* o : doomed_) objs.push_back(o->id());
        doomed_.clear();
        std::vector<SlotId> comps;
        for (auto* c : doomedComponents_) comps.push_back(c->id());
        doomedComponents_.clear();

        // Callbacks.
        for (auto id : comps)
            if (Component* c = componentAt(id)) {
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    guarded(*c, [&] { c->onDisabled(); });
                }
                if (c->created_) guarded(*c, [&] { c->onDestroyed(); });
            }
        std::vector<SlotId> removing;
        for (auto id : objs)
            if (GameObject* o = objectAt(id); o && !o->removed_) {
                removeObject(*o);
                removing.push_back(id);
            }

        structureChanged();
        // Callback lists forget the removed components before their memory goes.
        auto gone = [](Component* c) { return c == nullptr || c->doomed_ || c->object_->doomed_; };
        std::erase_if(frameList_, gone);
        std::erase_if(physicsList_, gone);
        std::erase_if(afterList_, gone);
        std::erase_if(guiList_, gone);
        std::erase_if(startQueue_, [&](Component* c) {
            if (!gone(c)) return false;
            c->startQueued_ = false;
            return true;
        });

        // Free components removed alone.
        for (auto id : comps)
            if (Component* c = componentAt(id)) {
                // Must come before the component is freed: the class lists ask for its dynamic
                // type.
                classesTouched(*c);
                auto& list = c->object_->components_;
                auto& slot = components_[id.index];
                slot.component = nullptr;
                // The slot is emptied and renewed before the memory goes, so handles to the
                // component already give null while its destructor runs.
                slot.generation = freshGeneration();
                freeComponents_.push_back(id.index);
                std::erase_if(list, [c](auto& p) { return p.get() == c; });
            }
        // Free object trees.
        std::function<void(GameObject&)> release = [&](GameObject& o) {
            for (auto* ch : o.children_) release(*ch);
            for (auto& c : o.components_) {
                classesTouched(*c);
                auto& slot = components_[c->id_.index];
                slot.component = nullptr;
                slot.generation = freshGeneration();
                freeComponents_.push_back(c->id_.index);
            }
        };
        for (auto id : removing) {
            GameObject* o = objectAt(id);
            if (!o) continue;  // a child of a tree freed earlier in this batch
            release(*o);
            // Detached from its parent or from the roots first, so that no list keeps a pointer to
            // a freed object.
            auto& list = o->parent_ ? o->parent_->children_ : roots_;
            std::erase(list, o);
            // Children go before their parent. The index is copied out beforehand, because the
            // reset deletes g along with its id.
            std::function<void(GameObject&)> freeSlots = [&](GameObject& g) {
                std::vector<GameObject*> kids = g.children_;
                for (auto* ch : kids) freeSlots(*ch);
                auto idx = g.id_.index;
                auto& slot = objects_[idx];
                slot.generation = freshGeneration();
                freeObjects_.push_back(idx);
                slot.object.reset();  // deletes g (children already deleted)
            };
            freeSlots(*o);
        }
    }
}

// [SECTION] Searches

void World::forEachObject(const std::function<void(GameObject&)>& f) const {
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        if (o.prototype_ || !o.ready_) return;
        f(o);
        for (auto* ch : o.children_) walk(*ch);
    };
    for (auto* r : roots_) walk(*r);
}

void World::forEachActiveObject(const std::function<void(GameObject&)>& f) const {
    struct Walk {
        const std::function<void(GameObject&)>& f;
        void operator()(GameObject& o) const {
            // Nothing under an object that is inactive in the hierarchy is active.
            if (o.prototype_ || !o.ready_ || !o.activeInHierarchy_) return;
            f(o);
            for (auto* ch : o.children_) (*this)(*ch);
        }
    };
    Walk walk{f};
    for (auto* r : roots_) walk(*r);
}

void World::forEachLiveObject(const std::function<void(GameObject&)>& f) const {
    // An active object that is not live is not passed to f, but its children are still visited.
    forEachActiveObject([&](GameObject& o) {
        if (o.isLive()) f(o);
    });
}

namespace {
// Tests activity and not liveness, so an active object that was destroyed this frame can still be
// found until the destruction point. After a hit the walk goes on without calling pred.
template <class Pred> GameObject* firstActive(const World& w, Pred pred) {
    GameObject* found = nullptr;
    // Early exit through a flag: the walk has no break.
    w.forEachActiveObject([&](GameObject& o) {
        if (!found && pred(o)) found = &o;
    });
    return found;
}
}  // namespace

// A leading slash selects a path search, which also finds inactive objects. A plain name finds
// active objects only, the first in tree order.
GameObject* World::find(std::string_view name) const {
    if (!name.empty() && name.front() == '/') return findPath(name);
    return firstActive(*this, [&](GameObject& o) { return o.name() == name; });
}

GameObject* World::findPath(std::string_view path) const {
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    auto slash = path.find('/');
    // For "/Convoy/Truck" the root name is "Convoy" and "Truck" is left for the transform search.
    // If a root of that name lacks the rest, the next root with the same name is tried.
    std::string_view first = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->prototype_ || !r->ready_ || r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& l : tagLookups_)
        if (l.tag == tag) {
            // A remembered result holds while both versions are unchanged, and this includes a
            // null result. Code that changes which objects are active or how they are tagged has
            // to raise one of the versions, or a stale pointer is returned here.
            if (l.liveVersion != liveVersion_ || l.tagVersion != tagVersion_) {
                l.found = firstActive(*this, [&](GameObject& o) { return o.tag() == tag; });
                l.liveVersion = liveVersion_;
                l.tagVersion = tagVersion_;
            }
            return l.found;
        }
    GameObject* found = firstActive(*this, [&](GameObject& o) { return o.tag() == tag; });
    // Up to 32 tags are remembered. Further ones are searched for anew on each call, which bounds
    // the cache when tags are generated.
    if (tagLookups_.size() < 32) tagLookups_.push_back({std::string(tag), found, liveVersion_, tagVersion_});
    return found;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachActiveObject([&](GameObject& o) {
        if (o.tag() == tag) out.push_back(&o);
    });
    return out;
}

Component* World::findComponent(std::string_view className, bool includeInactive) const {
    const ClassInfo* cls = Registry::instance().find(className);
    if (!cls) return nullptr;
    for (Component* c : componentsOf(*cls))
        if (!c->isDestroyed() && (includeInactive || c->gameObject().activeInHierarchy())) return c;
    return nullptr;
}

const std::vector<Component*>& World::componentsOf(const ClassInfo& cls) const {
    // Matches through the registry, so the list for a base class also holds components of classes
    // derived from it. The ClassInfo address is the key.
    return classList(&cls, [](const void* key, const Component& c) { return c.classInfo().isA(*static_cast<const ClassInfo*>(key)); });
}

bool World::ClassList::holds(const Component& c) {
    // The answer is kept per dynamic type, so the test runs once for a type in each list, however
    // many components of it there are.
    auto [it, added] = member.try_emplace(&typeid(c), false);
    if (added) it->second = test(key, c);
    return it->second;
}

// Builds a list on first use and again after classesTouched marked it. The returned reference
// stays valid when more lists are added, as each is allocated on its own, but its contents may
// change on the next call with the same key.
const std::vector<Component*>& World::classList(const void* key, bool (*test)(const void*, const Component&)) const {
    ClassList* entry = nullptr;
    for (auto& l : classLists_)
        if (l->key == key) entry = l.get();
    if (!entry) {
        entry = classLists_.emplace_back(std::make_unique<ClassList>()).get();
        entry->key = key;
        entry->test = test;
    }
    if (entry->dirty) {
        entry->list.clear();
        forEachObject([&](GameObject& o) {
            for (auto& c : o.components())
                if (entry->holds(*c)) entry->list.push_back(c.get());
        });
        entry->dirty = false;
    }
    return entry->list;
}

// Marks only the lists this component belongs to. Lists already marked are passed over without a
// test, since they will be rebuilt anyway.
void World::classesTouched(const Component& c) {
    for (auto& l : classLists_)
        if (!l->dirty && l->holds(c)) l->dirty = true;
}

void World::treeTouched(const GameObject& root) {
    if (classLists_.empty()) return;
    for (auto& c : root.components_) classesTouched(*c);
    for (auto* ch : root.children_) treeTouched(*ch);
}

// [SECTION] Routines and delayed calls

void Routine::promise_type::TimeAwaiter::await_suspend(Handle h) {
    Component* owner = h.promise().owner;
    owner->world().registerWait(h, seconds, nextFrame);
}

void World::registerWait(Routine::Handle h, double secs, bool nextFrame) {
    Timer t;
    t.kind = Timer::Resume;
    t.frameBegan = time_.frameCount;
    // For a next-frame wait the time is always reached, so frameBegan alone holds the routine
    // back. It then resumes one frame later even while time is stopped, which a wait in seconds
    // does not. Negative seconds count as zero.
    t.due = nextFrame ? -1e300 : time_.time + std::max(0.0, secs) - 1e-6;
    t.target = h.promise().owner->id();
    t.handle = h;
    (inTimerPass_ ? incoming_ : timers_).push_back(t);
}

namespace {
// Disabling only the component does not end its routines, as enabled_ is not asked for.
// Deactivating the object does, and so does stopRoutines, each by changing one of the two numbers
// recorded at the start.
bool routineAlive(const Component* owner, const Routine::promise_type& p) {
    return owner && !owner->isDestroyed() && owner->gameObject().isLive() && p.objectEpoch == owner->gameObject().liveEpoch() &&
           p.routineGen == owner->routineGeneration();
}
}  // namespace

// Runs the routine up to its first wait before returning. From there on the timer entry owns the
// frame; a routine that finishes without waiting is destroyed here, after its stored exception has
// been logged.
void World::startRoutine(Component& owner, Routine routine) {
    if (!routine) return;
    if (!owner.gameObject().isLive() || owner.isDestroyed()) return;  // the routine is dropped with `routine`
    Routine::Handle h = routine.release();
    auto& p = h.promise();
    p.owner = &owner;
    p.objectEpoch = owner.gameObject().liveEpoch();
    p.routineGen = owner.routineGeneration();
    {
        detail::RunningScope scope(&owner);
        h.resume();
    }
    if (h.done()) {
        if (p.error) {
            try {
                std::rethrow_exception(p.error);
            } catch (const std::exception& e) {
                logCallbackError(&owner, e.what());
            } catch (...) {
                logCallbackError(&owner, "unknown exception in a routine");
            }
        }
        h.destroy();
    }
}

void World::startRoutine(Component& owner, std::string_view name) {
    const RoutineInfo* r = owner.classInfo().findRoutine(name);
    if (!r) {
        Log::warning(fmt::format("{} on {}: no routine named \"{}\"", owner.className(), owner.gameObject().path(), name));
        return;
    }
    // Tested before make, so no routine is built that the other overload would drop at once.
    if (!owner.gameObject().isLive() || owner.isDestroyed()) return;
    Routine made;
    guarded(owner, [&] { made = r->make(owner); });
    startRoutine(owner, std::move(made));
}

// Takes effect at the next timer pass, which destroys the frames with the old number. A routine
// that stops itself this way still runs on to its next wait, and routines started afterwards are
// not affected.
void World::stopRoutines(Component& owner) { owner.bumpRoutineGeneration(); }

// Calls pile up: invoking the same operation twice queues two entries. op is kept by address and
// must outlive the wait.
void World::invoke(Component& owner, const OpInfo& op, double secs) {
    Timer t;
    t.kind = Timer::Call;
    t.frameBegan = time_.frameCount;
    t.due = time_.time + std::max(0.0, secs) - 1e-6;
    t.target = owner.id();
    t.op = &op;
    (inTimerPass_ ? incoming_ : timers_).push_back(t);
}

void World::cancelInvoke(Component& owner, const OpInfo* op) {
    // A null op matches all delayed calls of the owner.
    auto match = [&](const Timer& t) { return t.kind == Timer::Call && t.target == owner.id() && (!op || t.op == op); };
    // Cancelled entries are turned into no-ops; the timer pass drops them.
    for (auto* list : {&timers_, &incoming_})
        for (auto& t : *list)
            if (match(t)) t.op = nullptr;
}

bool World::isInvoking(const Component& owner, const OpInfo* op) const {
    for (auto* list : {&timers_, &incoming_})
        for (auto& t : *list)
            if (t.kind == Timer::Call && t.op && t.target == owner.id() && (!op || t.op == op)) return true;
    return false;
}

// One pass over the timers that compacts the list as it goes. In the switch, break leaves an entry
// waiting and reaches the line that stores it again, while continue drops it. With A due, B
// waiting and C due, B moves to slot 0 and the list shrinks to one entry.
void World::runTimers() {
    inTimerPass_ = true;
    const double now = time_.time;
    const std::uint64_t frame = time_.frameCount;
    std::size_t keep = 0;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        // A copy, because its slot may be overwritten by an entry that is kept. Clearing the
        // target also means that isInvoking, asked from inside the call itself, does not count the
        // call being run.
        Timer t = timers_[i];
        timers_[i].target = SlotId{};  // consumed: searches during the pass skip this slot
        // The frame test keeps an entry queued earlier in this frame from running in the same
        // frame.
        bool due = t.frameBegan < frame && now >= t.due;
        switch (t.kind) {
            case Timer::Resume: {
                Component* owner = componentAt(t.target);
                auto& p = t.handle.promise();
                // Tested before the due time, so a dead routine's frame is freed at the next pass
                // rather than when its wait would have ended.
                if (!routineAlive(owner, p)) {
                    t.handle.destroy();
                    continue;
                }
                if (!due) break;
                {
                    detail::RunningScope scope(owner);
                    t.handle.resume();
                }
                if (t.handle.done()) {
                    // The stored exception is read before the handle is destroyed, because the
                    // promise lives inside the coroutine frame.
                    if (p.error) {
                        try {
                            std::rethrow_exception(p.error);
                        } catch (const std::exception& e) {
                            logCallbackError(owner, e.what());
                        } catch (...) {
                            logCallbackError(owner, "unknown exception in a routine");
                        }
                    }
                    t.handle.destroy();
                }
                continue;  // a routine still running has registered its next wait
            }
            case Timer::Call: {
                Component* owner = componentAt(t.target);
                if (!owner || owner->isDestroyed() || !t.op) continue;
                if (!due) break;
                const OpInfo* op = t.op;
                guarded(*owner, [&] { op->call(*owner, {}); });
                continue;
            }
            case Timer::DestroyObject: {
                GameObject* o = objectAt(t.target);
                if (!o) continue;
                // The delay has run out, so this is the immediate form: in a normal frame the
                // object goes at the destruction point that follows the timers.
                if (!due) break;
                destroy(*o);
                continue;
            }
            case Timer::DestroyComponent: {
                Component* c = componentAt(t.target);
                if (!c) continue;
                if (!due) break;
                destroy(*c);
                continue;
            }
        }
        timers_[keep++] = t;
    }
    timers_.resize(keep);
    // Entries queued during the pass join afterwards. Their frameBegan is the current frame, so
    // the next frame is the first that can run them.
    timers_.insert(timers_.end(), incoming_.begin(), incoming_.end());
    incoming_.clear();
    inTimerPass_ = false;
}

// [SECTION] The frame

void World::dispatch(std::vector<Component*>& list, void (Component::*fn)()) {
    // Index loop: components added during the pass are appended (and not started yet).
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c->enabled_ || !c->started_ || c->doomed_ || !c->object_->isLive()) continue;
        detail::RunningScope scope(c);
        try {
            (c->*fn)();
        } catch (const std::exception& e) {
            logCallbackError(c, e.what());
        } catch (...) {
            logCallbackError(c, "unknown exception");
        }
    }
}

void World::startPoint() {
    // onStart may create or enable further components. They land in startQueue_ while the batch is
    // worked through, and the outer loop starts them within the same call.
    while (!startQueue_.empty()) {
        startBatch_.swap(startQueue_);
        for (std::size_t i = 0; i < startBatch_.size(); ++i) {
            Component* c = startBatch_[i];
            // Cleared even if the component is skipped below, so that one disabled before its
            // start can be queued again when it is enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->enabled_ || c->doomed_ || !c->object_->isLive()) continue;
            // Set before the callback, so an onStart that throws is not tried again.
            c->started_ = true;
            guarded(*c, [&] { c->onStart(); });
        }
        startBatch_.clear();
    }
}

// Spends the collected game time in steps of fixed length and leaves the rest for the next frame.
// If the step were 0.02, then 0.05 collected would give two steps and carry over 0.01. The small
// tolerance lets a sum that rounding left just short of a step still count.
void World::runFixedSteps() {
    const double h = Time::kFixedDelta;
    int steps = 0;
    while (time_.timeScale > 0 && accumulator_ >= h - 1e-9) {
        if (steps == Time::kMaxStepsPerFrame) {
            accumulator_ = 0;  // a slow frame slows the game rather than falling behind
            break;
        }
        accumulator_ -= h;
        ++steps;
        time_.inPhysicsStep = true;
        // Components created by the previous step get onStart before their first physics callback.
        startPoint();
        dispatch(physicsList_, &Component::onPhysicsStep);
        if (physics_) physics_->step(h);
        time_.inPhysicsStep = false;
        if (time_.timeScale == 0) {
            accumulator_ = 0;  // a callback stopped time: the frame's remaining steps are cancelled
            break;
        }
    }
}

void World::frame(double rawDelta) {
    World* saved = tCurrent;
    tCurrent = this;
    // 1. platform events
    input_.beginFrame();
    // While suspended only the input moves on: no clock, timers, callbacks or scene load.
    if (suspended_) {
        tCurrent = saved;
        return;
    }
    // 2. deltas
    double unscaled = firstFrame_ ? Time::kFixedDelta : std::clamp(rawDelta, 0.0, Time::kMaxUnscaledDelta);
    firstFrame_ = false;
    // A first frame, also the first after a scene load, ignores rawDelta, so the time spent
    // loading is not played back as game time. Later deltas are clamped, and a negative one counts
    // as zero.
    double scaled = time_.timeScale == 0 ? 0.0 : unscaled * time_.timeScale;
    ++time_.frameCount;
    time_.unscaledDeltaTime = static_cast<float>(unscaled);
    time_.deltaTime = static_cast<float>(scaled);
    time_.unscaledTime += unscaled;
    time_.time += scaled;
    accumulator_ += scaled;
    // Audio follows unscaled time and so goes on when the time scale is 0.
    audio_.advance(unscaled);
    // 3.
    startPoint();
    // 4.
    runFixedSteps();
    // 5.
    startPoint();
    dispatch(frameList_, &Component::onFrame);
    // 6.
    runTimers();
    // 7.
    startPoint();
    dispatch(afterList_, &Component::onAfterFrame);
    // 8.
    destructionPoint();
    // 9.
    if (renderer_) renderer_->render(*this);
    // 10.
    if (gui_) gui_->beginPass(*this);
    // Written out rather than passed to dispatch, because the GUI backend has to be told of each
    // component before its onGui runs.
    for (std::size_t i = 0; i < guiList_.size(); ++i) {
        Component* c = guiList_[i];
        if (!c->enabled_ || !c->started_ || c->doomed_ || !c->object_->isLive()) continue;
        if (gui_) gui_->beginComponent(*c);
        guarded(*c, [&] { c->onGui(); });
    }
    if (gui_) gui_->endPass(*this);
    // 11.
    destructionPoint();
    // Last, when no pass is running over the callback lists any more, since the load frees the old
    // scene's objects.
    applySceneLoad();
    tCurrent = saved;
}

// [SECTION] Contacts and visibility

void World::sendTrigger(TriggerPhase phase, GameObject& receiver, const ContactInfo& info) {
    // Liveness is tested again before each component, as an earlier one may have switched the
    // receiver off or destroyed it. Disabled components receive contacts too, unlike the
    // visibility callbacks below.
    if (!receiver.isLive()) return;
    for (std::size_t i = 0; i < receiver.components_.size(); ++i) {
        Component* c = receiver.components_[i].get();
        if (c->doomed_ || !receiver.isLive()) continue;
        guarded(*c, [&] {
            switch (phase) {
                case TriggerPhase::Enter: c->onTriggerEnter(info); break;
                case TriggerPhase::Stay: c->onTriggerStay(info); break;
                case TriggerPhase::Exit: c->onTriggerExit(info); break;
            }
        });
    }
}

void World::sendCollision(GameObject& receiver, const CollisionInfo& info) {
    if (!receiver.isLive()) return;
    for (std::size_t i = 0; i < receiver.components_.size(); ++i) {
        Component* c = receiver.components_[i].get();
        if (c->doomed_ || !receiver.isLive()) continue;
        guarded(*c, [&] { c->onCollisionEnter(info); });
    }
}

void World::sendVisibility(GameObject& o, bool visible) {
    if (!o.isLive()) return;
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->doomed_ || !c->enabled_ || !o.isLive()) continue;
        guarded(*c, [&] { visible ? c->onVisible() : c->onInvisible(); });
    }
}

// [SECTION] Scenes

void World::setBuild(Build b) { build_ = std::move(b); }

// Only notes the request; the load happens at the end of the frame. If several are made in one
// frame, the last one counts.
void World::loadScene(int index) {
    pendingLoad_ = index;
    pendingLoadValid_ = true;
}

void World::loadScene(std::string_view name) {
    if (const BuildScene* s = build_.find(name)) {
        loadScene(s->index);
    } else {
        // An unknown name leaves an earlier request of the same frame in place.
        Log::error(fmt::format("scene \"{}\" is not in build {}", name, build_.name));
    }
}

void World::reloadScene() { loadScene(sceneIndex_); }

void World::unloadScene(bool alsoKept) {
    // Only roots are looked at, as destroying one takes its tree along. The test of ready_ matters
    // during a load: the new scene's trees already exist beside the old ones but are not activated
    // yet, and so they are spared.
    std::vector<GameObject*> roots = roots_;
    for (auto* r : roots)
        if ((alsoKept || !r->kept_) && !r->prototype_ && r->ready_) destroy(*r);
    destructionPoint();
}

// Builds the new scene completely before touching the old one, so a file with errors leaves the
// running scene as it was. On success the old scene is unloaded, the new roots are activated and
// the loaded hook runs. An empty result means success.
std::vector<std::string> World::loadSceneFile(int index) {
    const BuildScene* s = build_.find(index);
    if (!s) return {fmt::format("build {} has no scene at position {}", build_.name, index)};
    int savedScene = sceneId_;
    // Raised before building, because newObject stamps each object with the current number. A
    // failed load puts the old number back.
    sceneId_ = savedScene + 1;
    SceneLoadResult r = buildScene(*this, assets_.resolve(s->file), s->file);
    ++loadsTried_;
    // Recorded before the error check, so the files of a failed attempt are known too. It copies
    // the list, since sceneFiles_ takes the original below.
    triedFiles_ = r.files;
    if (!r.errors.empty()) {
        sceneId_ = savedScene;
        return r.errors;
    }
    sceneFiles_ = std::move(r.files);
    for (auto& w : r.warnings) Log::warning(w);
    unloadScene();
    if (onSceneStarting) onSceneStarting(index);
    for (auto* root : r.roots) activateTree(*root);
    destructionPoint();  // a duplicate manager removing itself goes at once
    sceneIndex_ = index;
    sceneName_ = s->name;
    input_.setInLevel(s->level);
    // The new scene starts with one fixed delta and no step time left over from the old one.
    firstFrame_ = true;
    accumulator_ = 0;
    if (onSceneLoaded) onSceneLoaded(index, s->name);
    return {};
}

void World::applySceneLoad() {
    if (!pendingLoadValid_) return;
    // Cleared before the load, so that a loadScene call made by a callback during it is kept for
    // the next frame.
    pendingLoadValid_ = false;
    int index = pendingLoad_;
    for (auto& e : loadSceneFile(index)) Log::error(e);
}

// Loads at once instead of at the end of the frame. Objects of the old scene are freed before it
// returns, so call it between frames and not from a component's callback.
std::vector<std::string> World::loadSceneNow(int index) {
    World* saved = tCurrent;
    tCurrent = this;
    auto errors = loadSceneFile(index);
    tCurrent = saved;
    return errors;
}

std::vector<std::string> World::reloadSceneNow(const std::vector<std::filesystem::path>& changed) {
    World* saved = tCurrent;
    tCurrent = this;
    auto isChanged = [&](const std::filesystem::path& f) {
        return std::any_of(changed.begin(), changed.end(),
                           [&](const std::filesystem::path& c) { return c.lexically_normal() == f.lexically_normal(); });
    };
    for (auto& f : changed) assets_.materialChanged(f);
    // Templates built for the old scene whose files changed are set aside (not yet removed:
    // the old scene's fields may hold them) and built again by the new load.
    std::map<std::string, SlotId, std::less<>> setAside;
    for (auto it = templateCache_.begin(); it != templateCache_.end();) {
        if (isChanged(assets_.root() / "templates" / (it->first + ".json"))) {
            // Copied out before the erase, which destroys the cache entry.
            setAside.insert(*it);
            it = templateCache_.erase(it);
        } else {
            ++it;
        }
    }
    auto errors = sceneIndex_ >= 0 ? loadSceneFile(sceneIndex_)
                                   : std::vector<std::string>{"no scene is running to be loaded again"};
    if (!errors.empty()) {
        // After a failed load the old templates return to the cache, except under a name the
        // attempt has already filled again.
        for (auto& [name, id] : setAside) templateCache_.try_emplace(name, id);
    } else {
        // Safe to free only now: the old scene, whose fields could refer to these templates, has
        // been unloaded.
        for (auto& [name, id] : setAside)
            if (GameObject* p = objectAt(id)) discardTree(*p);
    }
    tCurrent = saved;
    return errors;
}

void World::unloadSceneNow(bool alsoKept) {
    World* saved = tCurrent;
    tCurrent = this;
    unloadScene(alsoKept);
    tCurrent = saved;
}

// Adds the file's objects beside the running scene: nothing is unloaded, and the scene index, name
// and clock stay as they are. With errors nothing is activated.
std::vector<std::string> World::addSceneFile(const std::filesystem::path& file) {
    World* saved = tCurrent;
    tCurrent = this;
    SceneLoadResult r = buildScene(*this, file, file.string());
    for (auto& w : r.warnings) Log::warning(w);
    if (r.errors.empty())
        for (auto* root : r.roots) activateTree(*root);
    tCurrent = saved;
    return r.errors;
}

// Frees a tree at once and without callbacks. Meant for trees that never went live, such as
// templates: startQueue_ and the lists of doomed things are not searched here.
void World::discardTree(GameObject& root) {
    treeTouched(root);
    std::function<void(GameObject&)> freeSlots = [&](GameObject& g) {
        std::vector<GameObject*> kids = g.children_;
        for (auto* ch : kids) freeSlots(*ch);
        for (auto& c : g.components_) {
            auto& slot = components_[c->id_.index];
            slot.component = nullptr;
            slot.generation = freshGeneration();
            freeComponents_.push_back(c->id_.index);
        }
        // Must run while g and its components still exist, since the test follows each component
        // to its object.
        auto gone = [&](Component* c) { return &c->gameObject() == &g; };
        std::erase_if(frameList_, gone);
        std::erase_if(physicsList_, gone);
        std::erase_if(afterList_, gone);
        std::erase_if(guiList_, gone);
        auto idx = g.id_.index;
        objects_[idx].generation = freshGeneration();
        freeObjects_.push_back(idx);
        objects_[idx].object.reset();
    };
    auto& list = root.parent_ ? root.parent_->children_ : (root.prototype_ ? prototypes_ : roots_);
    std::erase(list, &root);
    // newObject puts an object without a parent into roots_, so a template root is taken out of
    // that list as well as out of prototypes_.
    std::erase(roots_, &root);
    freeSlots(root);
    structureChanged();
}

// [SECTION] The app

void World::quit() {
    // Only sets the flag and tells the host. The current frame runs to its end.
    quit_ = true;
    if (onQuit) onQuit();
}

void World::openUrl(const std::string& url) {
    if (onOpenUrl) onOpenUrl(url);
    else Log::info("open URL: " + url);
}

}  // namespace eng
