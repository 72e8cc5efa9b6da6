// World: the running engine. Owns the scene objects, runs the frame loop, keeps time,
// schedules routines, delayed calls and delayed destroys, and loads the scenes of a build.
//
// [SECTION] Time          frame deltas, scaled and unscaled time, time scale, fixed step
// [SECTION] Backends      seams through which physics, rendering and the GUI plug in
// [SECTION] World         objects, searches, copying, destroying, scenes, the frame
//
// Frame order (one call of frame()):
//   1 platform events   2 deltas   3 start point
//   4 fixed steps: start point, physics-step callbacks, physics backend step (wheels, forces,
//     one simulation step, contact dispatch)
//   5 start point, frame callbacks       6 due routines, delayed calls and delayed destroys
//   7 start point, after-frame callbacks 8 destruction point
//   9 render, visibility callbacks       10 GUI pass (also at time scale 0)
//   11 destruction point, pending scene load
//
// Callbacks run in scene order (depth first, components as listed, objects made at run time
// last) and only on live objects. An exception escaping a callback or routine (a
// BrokenReference, say) is logged at error level, naming the class and object, and the loop
// goes on with the next callback.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Assets.h"
#include "platform/core/Build.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/input/Input.h"

namespace eng {

class PrefStore;
class World;

// [SECTION] Time

struct Time {
    static constexpr double kFixedDelta = 0.02;      // h: one physics step of scaled time
    static constexpr double kMaxUnscaledDelta = 1.0 / 3.0;
    static constexpr int kMaxStepsPerFrame = 17;

    double time = 0;             // scaled seconds since start, never reset
    double unscaledTime = 0;     // unscaled seconds since start
    float deltaTime = 0;         // this frame's scaled delta (0 at time scale 0)
    float unscaledDeltaTime = 0; // this frame's delta, at most 1/3 s
    float timeScale = 1;
    float fixedDeltaTime = static_cast<float>(kFixedDelta);
    std::uint64_t frameCount = 0;  // frames begun since start
    bool inPhysicsStep = false;
};

// Engine-owned random numbers: seeded, so that runs are reproducible.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    float range(float minInclusive, float maxInclusive);
    int range(int minInclusive, int maxExclusive);  // min when max <= min
    float value() { return range(0.0f, 1.0f); }
    std::mt19937_64& generator() { return gen_; }

private:
    std::mt19937_64 gen_;
};

// [SECTION] Backends

// The physics world. step() runs one fixed step after the physics-step callbacks: wheels and
// queued forces, one simulation step, then the contact callbacks (World::sendTrigger and
// World::sendCollision).
class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;
    virtual void step(double h) = 0;
    // The object (or an ancestor) stopped being live: end its contacts without callbacks.
    virtual void objectLeft(GameObject&) {}
    // The object is being removed at a destruction point.
    virtual void objectRemoved(GameObject&) {}
    // The object was moved by hand (a teleport): its body takes the new pose, at rest.
    virtual void teleport(GameObject&) {}
};

// Drawing: called in phase 9; reports visibility changes through World::sendVisibility.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void render(World&) = 0;
};

// The immediate-mode GUI: the pass brackets every component's GUI callback.
class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    virtual void beginPass(World&) {}
    // Before each component's callback: fresh id scope, skin, matrix and colour.
    virtual void beginComponent(Component&) {}
    virtual void endPass(World&) {}
    // Where a press meant for a widget lands (pixels from the top-left): the centre of the
    // object's widget, or with no object of the first active button bound to the operation
    // "Class.op". False when there is no such widget.
    virtual bool pressPoint(World&, GameObject* object, std::string_view binding, Vec2& point) {
        (void)object, (void)binding, (void)point;
        return false;
    }
};

// Backends a new world starts with. The render and GUI modules fill these in at static
// initialisation with their headless backends (visibility, widget hit-testing, the
// immediate-mode GUI's logic); the desktop replaces them with its devices.
struct DefaultBackends {
    std::function<std::unique_ptr<RenderBackend>()> renderer;
    std::function<std::unique_ptr<GuiBackend>()> gui;
};
DefaultBackends& defaultBackends();

enum class TriggerPhase { Enter, Stay, Exit };

struct WorldConfig {
    std::filesystem::path assetRoot;  // empty: defaultAssetRoot()
    std::uint64_t seed = 1;
    PrefStore* prefs = nullptr;       // empty: an in-memory store owned by the world
};

// [SECTION] World

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of this thread (the most recently constructed one still alive).
    static World& current();
    static World* currentOrNull();

    // ---- Objects ----
    // Makes an empty object (a root, or under `parent`), live at once when active.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Copies an object tree (a template's prototype or a scene object) at a world position
    // and rotation; references inside the tree point at the copies. The copy is live at once.
    GameObject& instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    GameObject& instantiate(const GameObject& original);
    // Dooms the object and its children; they are removed at the next destruction point.
    // With a delay, after that many scaled seconds.
    void destroy(GameObject& object, double delay = 0);
    void destroy(Component& component, double delay = 0);
    // Keeps a root object (with its children) across scene loads.
    void keepAcrossLoads(GameObject& object);

    // ---- Searches (scene order; doomed objects are still found until removed) ----
    // First active object with the name.
    GameObject* find(std::string_view name) const;
    // "/Root/Child" from the scene's roots; inactive objects included.
    GameObject* findPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    // First component of the registered class (or a class derived from it) on an active object.
    Component* findComponent(std::string_view className, bool includeInactive = false) const;
    template <class T> T* findComponent(bool includeInactive = false) const;
    template <class T> std::vector<T*> findComponents(bool includeInactive = false) const;
    // Every component of the class T (or a class derived from it) on the scene's objects,
    // prototypes excluded, in scene order and whatever its state (inactive, disabled, doomed):
    // kept until one of them comes, goes or moves in the scene order, so a search made every
    // frame checks the state of a few candidates instead of walking the scene. The same by
    // registered class. Whoever walks a list must not add or remove components meanwhile.
    template <class T> const std::vector<Component*>& componentsOf() const;
    const std::vector<Component*>& componentsOf(const ClassInfo& cls) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Calls f for every object in scene order (depth first), prototypes excluded.
    void forEachObject(const std::function<void(GameObject&)>& f) const;
    // The same for objects active in the hierarchy; inactive subtrees (a level's group waiting
    // for its turn, say) are skipped whole, so searches and per-frame walks cost what is in play.
    void forEachActiveObject(const std::function<void(GameObject&)>& f) const;
    // The same for live objects only (active, not being destroyed).
    void forEachLiveObject(const std::function<void(GameObject&)>& f) const;
    // Moves whenever the set or order of scene objects or components changes (an object or a
    // component added or removed, a re-parenting, a template set aside), but not on activation:
    // a per-frame pass can keep what it collected by walking the scene, in scene order, and
    // only check liveness each frame until this moves.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Moves with the structure, whenever an object becomes or stops being live (activated,
    // deactivated, destroyed) and whenever one turns active or inactive in the hierarchy: what
    // a pass collected from the live or active objects holds until then.
    std::uint64_t liveVersion() const { return liveVersion_; }

    // ---- Time ----
    const Time& time() const { return time_; }
    void setTimeScale(float scale);
    // Puts the clock at a recorded moment (a replay starting where its run started): scaled
    // and unscaled seconds since start and the time scale; the frame count stays.
    void restoreClock(double time, double unscaledTime, float timeScale);
    Random& random() { return random_; }

    // ---- Services ----
    Input& input() { return input_; }
    AudioSystem& audio() { return audio_; }
    AssetStore& assets() { return assets_; }
    PrefStore& prefs() { return *prefs_; }
    // Puts another store in the world's hands (the program moving to another build); the
    // caller keeps it alive for as long as the world uses it.
    void setPrefs(PrefStore& prefs) { prefs_ = &prefs; }
    void setPhysics(std::unique_ptr<PhysicsBackend> physics);
    PhysicsBackend* physics() const { return physics_.get(); }
    void setRenderer(std::unique_ptr<RenderBackend> renderer);
    RenderBackend* renderer() const { return renderer_.get(); }
    void setGui(std::unique_ptr<GuiBackend> gui);
    GuiBackend* gui() const { return gui_.get(); }
    // Screen size in pixels (the drawable size; convoy-sim's --screen).
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }
    // The size the scenes' screen-space widgets are laid out for (GUI pixels); on any other
    // screen their pixel sizes, offsets and text scale by uiScale().
    static constexpr Vec2 kUiReferenceSize{1280, 720};
    // No text is drawn smaller than this many screen pixels (DrawList::text).
    static constexpr float kMinTextPixels = 12;
    // The smallest text the game's scenes and styles use, in GUI pixels.
    static constexpr float kSmallestUiText = 20;
    // The scale below which that text would be drawn under kMinTextPixels.
    static constexpr float kMinUiScale = kMinTextPixels / kSmallestUiText;
    // The one scale from GUI pixels to screen pixels: min(width / 1280, height / 720), so the
    // interface grows with a large screen and fits a small or narrow one, but never below
    // kMinUiScale (a small window or a portrait one lays out a screen of fewer GUI pixels
    // than 1280x720 on one axis: screenSize() / uiScale()). 1 for a screen of no size.
    float uiScale() const { return uiScaleFor(screen_); }
    static float uiScaleFor(Vec2 screen);

    // ---- Scenes ----
    void setBuild(Build build);
    const Build& build() const { return build_; }
    // Requests a load at the end of the frame; the frame's last request wins.
    void loadScene(int index);
    void loadScene(std::string_view name);
    void reloadScene();
    // Loads at once (outside a frame): for starting a run. Returns the errors, empty on success.
    std::vector<std::string> loadSceneNow(int index);
    // Removes the scene's objects at once (outside a frame), keeping those kept across loads
    // unless `alsoKept` (the program leaving its build for another).
    void unloadSceneNow(bool alsoKept = false);
    // Adds the objects of a scene file to the running world at once (tests, tools).
    std::vector<std::string> addSceneFile(const std::filesystem::path& file);
    // Loads the running scene again at once (outside a frame), its files read anew: a live
    // reload. `changed` names the files that changed on disk: templates among them are built
    // again, materials read again (AssetStore::materialChanged). When the new load fails the
    // running scene stays as it was (with a changed material's good new values) and the errors
    // are returned; templates built for the old scene that changed go once the new one is in.
    std::vector<std::string> reloadSceneNow(const std::vector<std::filesystem::path>& changed);
    // The files the running scene was built from (SceneLoadResult::files), and those of the
    // latest load tried, which differ after one that failed.
    const std::vector<std::filesystem::path>& sceneFiles() const { return sceneFiles_; }
    const std::vector<std::filesystem::path>& triedFiles() const { return triedFiles_; }
    // Moves with every scene load tried, whether or not it succeeded.
    std::uint64_t loadsTried() const { return loadsTried_; }
    int sceneIndex() const { return sceneIndex_; }
    const std::string& sceneName() const { return sceneName_; }
    // Called after every scene load, with the index and name.
    std::function<void(int, const std::string&)> onSceneLoaded;
    // Called during a scene load after the old scene went and before the new scene's objects
    // are created (their created and enabled callbacks): the state a level starts from, which
    // a replay's recorder keeps (class-level values, stores, the clock, the random numbers).
    std::function<void(int)> onSceneStarting;

    // ---- The app ----
    void quit();
    bool quitRequested() const { return quit_; }
    void openUrl(const std::string& url);
    std::function<void(const std::string&)> onOpenUrl;
    std::function<void()> onQuit;

    // ---- The frame ----
    // Runs one frame; rawDelta is the time since the previous frame began (seconds).
    void frame(double rawDelta);
    // Suspends frames (an ad covering the app): frame() then only pumps platform events.
    void setSuspended(bool s) { suspended_ = s; }
    bool suspended() const { return suspended_; }

    // ---- Contacts and visibility, for the backends ----
    void sendTrigger(TriggerPhase phase, GameObject& receiver, const ContactInfo& info);
    void sendCollision(GameObject& receiver, const CollisionInfo& info);
    void sendVisibility(GameObject& object, bool visible);

    // ---- Internals used by components, routines and the loader ----
    void registerWait(Routine::Handle h, double seconds, bool nextFrame);
    void startRoutine(Component& owner, Routine routine);
    void startRoutine(Component& owner, std::string_view name);
    void stopRoutines(Component& owner);
    void invoke(Component& owner, const OpInfo& op, double seconds);
    void cancelInvoke(Component& owner, const OpInfo* op);
    bool isInvoking(const Component& owner, const OpInfo* op) const;
    void componentEnabledChanged(Component& c, bool enabled);
    void objectActiveChanged(GameObject& o, bool active);
    Component& addComponent(GameObject& o, const ClassInfo& cls, std::unique_ptr<Component> made = nullptr);
    GameObject& newObject(std::string name, GameObject* parent, bool ready);
    // Brings a freshly built tree to life: created and enabled callbacks in scene order.
    void activateTree(GameObject& root);
    // Removes a tree at once without callbacks (a scene that failed to load).
    void discardTree(GameObject& root);
    GameObject* objectAt(SlotId id) const;
    Component* componentAt(SlotId id) const;
    // Runs f as a callback of c: logs what escapes it, naming the class and object.
    template <class F> void guarded(Component& c, F&& f);
    void logCallbackError(const Component* c, const char* what);
    // The component whose callback or routine is running, if any.
    static const Component* running();

private:
    struct Timer;
    void startPoint();
    void runFixedSteps();
    void runTimers();
    void destructionPoint();
    void applySceneLoad();
    void unloadScene(bool alsoKept = false);
    std::vector<std::string> loadSceneFile(int index);
    void becomeLive(GameObject& o);
    void leaveLive(GameObject& o, bool doom);
    void queueStart(Component& c);
    void doom(GameObject& o);
    void removeObject(GameObject& o);
    void copyTree(const GameObject& src, GameObject* parent, std::vector<std::pair<const GameObject*, GameObject*>>& map,
                  GameObject*& outRoot);
    void dispatch(std::vector<Component*>& list, void (Component::*fn)());
    void refreshHierarchy(GameObject& o, bool parentActive);
    void tagsChanged() { ++tagVersion_; }
    void structureChanged() {
        ++structureVersion_;
        ++liveVersion_;
    }

    WorldConfig config_;
    World* previous_ = nullptr;
    Time time_;
    double accumulator_ = 0;
    bool firstFrame_ = true;
    bool suspended_ = false;
    bool quit_ = false;
    Random random_;
    Input input_;
    AudioSystem audio_;
    AssetStore assets_;
    std::unique_ptr<PrefStore> ownedPrefs_;
    PrefStore* prefs_ = nullptr;
    std::unique_ptr<PhysicsBackend> physics_;
    std::unique_ptr<RenderBackend> renderer_;
    std::unique_ptr<GuiBackend> gui_;
    Vec2 screen_{1280, 720};

    // A slot's generation is new across every world of the process, not only within this
    // one: a handle kept from a world since destroyed (a class-level Ref, say) then resolves to
    // nothing in the next world, rather than to whatever that world holds in the same slot.
    static std::uint32_t freshGeneration();
    struct ObjectSlot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = freshGeneration();
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint32_t generation = freshGeneration();
    };
    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<ComponentSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> prototypes_;
    std::map<std::string, SlotId, std::less<>> templateCache_;  // template name -> prototype root
    std::uint64_t nextOrder_ = 1;
    std::uint64_t structureVersion_ = 1;
    std::uint64_t liveVersion_ = 1;
    std::uint64_t tagVersion_ = 1;
    // findWithTag's answers, each kept until an object comes or goes, turns active or inactive,
    // or changes its tag: a script that looks for its target every frame walks the scene once.
    struct TagLookup {
        std::string tag;
        GameObject* found;
        std::uint64_t liveVersion, tagVersion;
    };
    mutable std::vector<TagLookup> tagLookups_;
    // componentsOf()'s lists, one per class asked for: `key` names the class, `test` tells its
    // components (worked out once per dynamic type). A list is made again only after a
    // component of its class came, went, or moved in the scene order (classesTouched), so that
    // the bullets and effects a level makes and removes every frame leave a camera's list be.
    struct ClassList {
        const void* key;
        bool (*test)(const void* key, const Component& c);
        bool dirty = true;
        std::vector<Component*> list;
        std::unordered_map<const std::type_info*, bool> member;
        bool holds(const Component& c);
    };
    mutable std::vector<std::unique_ptr<ClassList>> classLists_;  // not moved as more are added
    // A component came or went, or its object moved in the scene order: the lists of its
    // classes are made again when next asked for. treeTouched() does it for a whole tree.
    void classesTouched(const Component& c);
    void treeTouched(const GameObject& root);
    const std::vector<Component*>& classList(const void* key, bool (*test)(const void* key, const Component& c)) const;

    std::vector<Component*> frameList_, physicsList_, afterList_, guiList_;
    std::vector<Component*> startQueue_, startBatch_;
    std::vector<GameObject*> doomed_;
    std::vector<GameObject*> hierarchyScratch_;  // refreshHierarchy's copies of child lists
    std::vector<Component*> doomedComponents_;
    bool listsDirty_ = false;

    std::vector<Timer> timers_, incoming_;
    bool inTimerPass_ = false;
    std::uint64_t timerSeq_ = 0;

    Build build_;
    int sceneIndex_ = -1;
    std::string sceneName_;
    int sceneId_ = 0;
    int pendingLoad_ = -1;
    bool pendingLoadValid_ = false;
    std::vector<std::filesystem::path> sceneFiles_, triedFiles_;
    std::uint64_t loadsTried_ = 0;

    friend class SceneBuilder;
    friend class Transform;
    friend class GameObject;
};

template <class T> const std::vector<Component*>& World::componentsOf() const {
    return classList(&typeid(T), [](const void*, const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
}

template <class T> T* World::findComponent(bool includeInactive) const {
    for (Component* c : componentsOf<T>())
        if (!c->isDestroyed() && (includeInactive || c->gameObject().activeInHierarchy())) return dynamic_cast<T*>(c);
    return nullptr;
}

template <class T> std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (Component* c : componentsOf<T>())
        if (!c->isDestroyed() && (includeInactive || c->gameObject().activeInHierarchy())) out.push_back(dynamic_cast<T*>(c));
    return out;
}

namespace detail {
struct RunningScope {
    explicit RunningScope(const Component* c);
    ~RunningScope();
    const Component* saved;
};
}  // namespace detail

template <class F> void World::guarded(Component& c, F&& f) {
    detail::RunningScope scope(&c);
    try {
        f();
    } catch (const std::exception& e) {
        logCallbackError(&c, e.what());
    } catch (...) {
        logCallbackError(&c, "unknown exception");
    }
}

}  // namespace eng
