// RenderView: what one frame draws, worked out without a device.
//
// buildFrameView() finds the drawing camera (Camera.h) and the light, and lists every
// enabled renderer on a live object (scene order) with its world matrix and whether its
// bounds meet the camera's view volume. reportVisibility() then sends onVisible / onInvisible
// for the renderers whose state changed; renderers start invisible, and with no camera
// nothing is visible. HeadlessRenderer does only this, so that convoy-sim and the tests get
// the same callbacks as the desktop's OpenGL renderer, which draws the same view first.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/MeshData.h"

namespace eng {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

// A view volume from a view-projection matrix (OpenGL clip space).
struct Frustum {
    Mat4 viewProj{1};
    // True unless the box lies wholly outside one of the six planes: one of its eight
    // corners, taken to clip space, on the inner side of each.
    bool intersects(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) const;
    // The same answer, worked out from the box's centre and half-axes against the six planes
    // (setPlanes() first) instead of eight corners; near a plane, where rounding could tell
    // the two ways apart, it asks intersects().
    bool intersectsFast(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax) const;
    // The same for a box already in world space: its centre and its three half-axes.
    bool intersectsFast(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax, Vec3 centre, const Vec3 (&axes)[3]) const;
    // The same with a sphere around the box (centre, radius) tried first: most boxes lie well
    // inside or well outside each plane.
    bool intersectsFast(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax, Vec3 centre, const Vec3 (&axes)[3],
                        float radius) const;
    // The planes of viewProj, for intersectsFast().
    void setPlanes();
    Vec4 planes[6]{};
    float planeLength[6]{};  // the length of each plane's normal
};

// A renderer's bounds in world space, kept while its transform and mesh bounds stay put.
struct WorldBox {
    std::uint64_t version = ~std::uint64_t{0};  // the transform's version it was made at
    Vec3 lo{0}, hi{0};
    Vec3 centre{0};
    Vec3 axes[3]{};
    float radius = 0;  // |axes[0]| + |axes[1]| + |axes[2]|: no corner lies farther from the centre
    void update(const Transform& t, Vec3 boundsMin, Vec3 boundsMax);
};

struct DrawItem {
    MeshRenderer* renderer = nullptr;
    const MeshData* mesh = nullptr;
    Mat4 model{1};
    bool inView = false;
    // The height on screen, in pixels, of the sphere around the item's bounds (0 when out of
    // view). Items below kMinDrawPixels are in view but not worth drawing: a belt buckle at
    // the far end of a level. Visibility still follows inView alone.
    float pixels = 0;
    static constexpr float kMinDrawPixels = 1.0f;
    bool worthDrawing() const { return inView && pixels >= kMinDrawPixels; }
};

struct FrameView {
    // Items carry their on-screen size (DrawItem::pixels); a view that only needs visibility
    // turns this off.
    bool measurePixels = true;
    Camera* camera = nullptr;
    Light* light = nullptr;
    Mat4 view{1}, proj{1};
    Frustum frustum;
    Vec3 cameraPosition{0, 0, 0};
    Vec2 screen{0, 0};
    std::vector<DrawItem> items;
    std::vector<ParticleSystem*> particles;

    // The cameras, lights, renderers and particle systems of the live objects in scene order,
    // collected by a walk of the scene and kept until an object becomes or stops being live or
    // the structure changes (World::liveVersion()).
    enum class Kind : std::uint8_t { None, Camera, Light, Renderer, Particles };
    struct Drawable {
        Component* component;
        Kind kind;
        WorldBox box;  // renderers
        SlotId id{};   // the component's handle, to keep its box across re-collections
    };
    std::vector<Drawable> drawables;
    const World* drawablesWorld = nullptr;
    std::uint64_t drawablesVersion = 0;
};

// The size along the world axes of the box around local bounds under `model`.
Vec3 worldExtent(const Mat4& model, Vec3 lo, Vec3 hi);
// That box itself: its lowest and highest corners in the world.
void worldBox(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& worldLo, Vec3& worldHi);
// Whether an item lies flat: wide and low (the ground, a road piece: under 0.3 m high, over
// 20 m across) or thin (a marking: under 5 cm high). Such pieces are drawn after standing
// things and cast no shadow.
bool liesFlat(const DrawItem& item);

// The on-screen height in pixels of the sphere around a box of local bounds under `model`,
// seen from the view's camera (the whole screen height when the camera is inside it).
float pixelHeight(const FrameView& v, const Mat4& model, Vec3 lo, Vec3 hi);

// Fills `v` for this frame; its lists keep their capacity, so a renderer that keeps one
// FrameView allocates nothing per frame once they have grown.
void buildFrameView(World& world, Vec2 screen, FrameView& v);
// The same into a fresh FrameView (tools and tests).
inline FrameView buildFrameView(World& world, Vec2 screen) {
    FrameView v;
    buildFrameView(world, screen, v);
    return v;
}
void reportVisibility(World& world, const FrameView& view);

// Projects a world point to screen pixels from the top-left; false when behind the camera.
bool worldToScreen(const FrameView& view, Vec3 p, Vec2& out);

class HeadlessRenderer : public RenderBackend {
public:
    void render(World& world) override;

private:
    FrameView view_;  // reused from frame to frame
};

}  // namespace eng
