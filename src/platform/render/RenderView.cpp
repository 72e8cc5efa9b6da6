#include "platform/render/RenderView.h"

#include <cmath>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace eng {

bool Frustum::intersects(const Mat4& model, Vec3 lo, Vec3 hi) const {
    Mat4 m = viewProj * model;
    Vec4 c[8];
    for (int i = 0; i < 8; ++i)
        c[i] = m * Vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1);
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool allOut = true;
            for (auto& p : c)
                if (side * p[axis] <= p.w) {
                    allOut = false;
                    break;
                }
            if (allOut) return false;
        }
    return true;
}

void Frustum::setPlanes() {
    // A clip-space point p is inside the plane (axis, side) while p.w - side * p[axis] >= 0;
    // that is a linear function of the world point, with the rows of viewProj as terms.
    auto row = [&](int i) { return Vec4(viewProj[0][i], viewProj[1][i], viewProj[2][i], viewProj[3][i]); };
    Vec4 w = row(3);
    int k = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            planes[k] = w - side * row(axis);
            planeLength[k] = glm::length(Vec3(planes[k]));
            ++k;
        }
}

bool Frustum::intersectsFast(const Mat4& model, Vec3 lo, Vec3 hi, Vec3 centre, const Vec3 (&axes)[3], float radius) const {
    bool decided = true;  // every plane settled by the sphere: wholly inside each
    for (int k = 0; k < 6; ++k) {
        const Vec4& pl = planes[k];
        float toCentre = glm::dot(Vec3(pl), centre);
        float atCentre = toCentre + pl.w;
        float reach = planeLength[k] * radius;
        // A margin for rounding, as intersectsFast() below keeps one.
        float margin = 1e-4f * (std::abs(toCentre) + std::abs(pl.w) + reach) + 1e-6f;
        if (atCentre + reach < -margin) return false;  // the whole sphere, so every corner, outside
        if (atCentre - reach <= margin) decided = false;
    }
    return decided || intersectsFast(model, lo, hi, centre, axes);
}

void WorldBox::update(const Transform& t, Vec3 boundsMin, Vec3 boundsMax) {
    if (version == t.version() && lo == boundsMin && hi == boundsMax) return;
    const Mat4& model = t.localToWorld();
    version = t.version();
    lo = boundsMin;
    hi = boundsMax;
    Vec3 half = (hi - lo) * 0.5f;
    centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    axes[0] = Vec3(model[0]) * half.x;
    axes[1] = Vec3(model[1]) * half.y;
    axes[2] = Vec3(model[2]) * half.z;
    radius = glm::length(axes[0]) + glm::length(axes[1]) + glm::length(axes[2]);
}

bool Frustum::intersectsFast(const Mat4& model, Vec3 lo, Vec3 hi) const {
    Vec3 half = (hi - lo) * 0.5f;
    Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    Vec3 axes[3] = {Vec3(model[0]) * half.x, Vec3(model[1]) * half.y, Vec3(model[2]) * half.z};
    return intersectsFast(model, lo, hi, centre, axes);
}

bool Frustum::intersectsFast(const Mat4& model, Vec3 lo, Vec3 hi, Vec3 centre, const Vec3 (&axes)[3]) const {
    for (const Vec4& pl : planes) {
        Vec3 n(pl);
        // The largest value of the plane's function over the box, at its farthest corner
        // inwards, and the size of the terms it came from (for the rounding bound).
        float atCentre = glm::dot(n, centre) + pl.w;
        float reach = std::abs(glm::dot(n, axes[0])) + std::abs(glm::dot(n, axes[1])) + std::abs(glm::dot(n, axes[2]));
        float most = atCentre + reach;
        float scale = std::abs(glm::dot(n, centre)) + std::abs(pl.w) + reach;
        if (std::abs(most) <= 1e-4f * scale + 1e-6f) return intersects(model, lo, hi);  // too close to call
        if (most < 0) return false;  // every corner outside this plane
    }
    return true;
}

Vec3 worldExtent(const Mat4& model, Vec3 lo, Vec3 hi) {
    Vec3 size = hi - lo;
    return glm::abs(Vec3(model[0])) * size.x + glm::abs(Vec3(model[1])) * size.y + glm::abs(Vec3(model[2])) * size.z;
}

void worldBox(const Mat4& model, Vec3 lo, Vec3 hi, Vec3& worldLo, Vec3& worldHi) {
    Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    Vec3 half = worldExtent(model, lo, hi) * 0.5f;
    worldLo = centre - half, worldHi = centre + half;
}

bool liesFlat(const DrawItem& item) {
    Vec3 ext = worldExtent(item.model, item.mesh->boundsMin, item.mesh->boundsMax);
    return ext.y < 0.05f || (ext.y < 0.3f && std::max(ext.x, ext.z) > 20);
}

float pixelHeight(const FrameView& v, const Mat4& model, Vec3 lo, Vec3 hi) {
    Vec3 centre = Vec3(model * Vec4((lo + hi) * 0.5f, 1));
    float radius = 0.5f * glm::length(Vec3(model * Vec4(hi - lo, 0)));
    float distance = glm::length(centre - v.cameraPosition);
    if (distance <= radius) return v.screen.y;  // the camera is inside or at the bounds
    // proj[1][1] is 1 / tan(half the vertical field of view).
    return 2 * radius / distance * v.proj[1][1] * 0.5f * v.screen.y;
}

namespace {

// What a component is to the view, worked out once per class.
FrameView::Kind kindOf(const Component& c) {
    thread_local std::unordered_map<const ClassInfo*, int> known;
    auto [it, added] = known.try_emplace(&c.classInfo(), -1);
    if (added) {
        const Component* p = &c;
        if (dynamic_cast<const MeshRenderer*>(p)) it->second = static_cast<int>(FrameView::Kind::Renderer);
        else if (dynamic_cast<const ParticleSystem*>(p)) it->second = static_cast<int>(FrameView::Kind::Particles);
        else if (dynamic_cast<const Camera*>(p)) it->second = static_cast<int>(FrameView::Kind::Camera);
        else if (dynamic_cast<const Light*>(p)) it->second = static_cast<int>(FrameView::Kind::Light);
    }
    return it->second < 0 ? FrameView::Kind::None : static_cast<FrameView::Kind>(it->second);
}

void collectDrawables(World& world, FrameView& v) {
    // A copy of the last list (both keep their capacity, so a scene that comes back to what it
    // had allocates nothing).
    thread_local std::vector<FrameView::Drawable> previous;
    previous.assign(v.drawables.begin(), v.drawables.end());
    v.drawables.clear();
    std::size_t next = 0;  // the walk mostly meets the previous list's components in order
    world.forEachLiveObject([&](GameObject& o) {
        for (auto& comp : o.components()) {
            FrameView::Kind k = kindOf(*comp);
            if (k == FrameView::Kind::None) continue;
            v.drawables.push_back({comp.get(), k, {}});
            // Keep the world box worked out before (the same component, by its handle).
            for (std::size_t j = next; j < previous.size() && j < next + 4; ++j)
                if (previous[j].id == comp->id()) {
                    v.drawables.back().box = previous[j].box;
                    next = j + 1;
                    break;
                }
            v.drawables.back().id = comp->id();
        }
    });
    previous.clear();
    v.drawablesWorld = &world;
    v.drawablesVersion = world.liveVersion();
}

}  // namespace

void buildFrameView(World& world, Vec2 screen, FrameView& v) {
    v.items.clear();
    v.particles.clear();
    v.screen = screen;
    if (v.drawablesWorld != &world || v.drawablesVersion != world.liveVersion()) collectDrawables(world, v);
    // The camera and light chosen as Camera::drawing() and Light::main() choose them: the
    // live, enabled camera of the highest depth (the first of equals), the first live,
    // enabled light.
    v.camera = nullptr;
    v.light = nullptr;
    for (auto& d : v.drawables) {
        Component* c = d.component;
        if (!c->gameObject().isLive() || c->isDestroyed() || !c->enabled()) continue;
        if (d.kind == FrameView::Kind::Camera) {
            auto* cam = static_cast<Camera*>(c);
            if (!v.camera || cam->depth > v.camera->depth) v.camera = cam;
        } else if (d.kind == FrameView::Kind::Light && !v.light) {
            v.light = static_cast<Light*>(c);
        }
    }
    if (v.camera) {
        v.view = v.camera->viewMatrix();
        v.proj = v.camera->projectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f);
        v.frustum.viewProj = v.proj * v.view;
        v.frustum.setPlanes();
        v.cameraPosition = v.camera->transform().position();
    }
    bool anyParticles = ParticleSystem::instances() > 0;
    if (MeshRenderer::instances() == 0 && !anyParticles) return;
    for (auto& d : v.drawables) {
        Component* c = d.component;
        if (!c->gameObject().isLive()) continue;
        if (d.kind == FrameView::Kind::Renderer) {
            auto* r = static_cast<MeshRenderer*>(c);
            if (r->isDestroyed()) continue;
            DrawItem item;
            item.renderer = r;
            item.mesh = r->meshData();
            // The transform keeps its world matrix while nothing above it moves.
            item.model = r->transform().localToWorld();
            if (v.camera && r->enabled() && item.mesh) {
                d.box.update(r->transform(), item.mesh->boundsMin, item.mesh->boundsMax);
                item.inView = v.frustum.intersectsFast(item.model, item.mesh->boundsMin, item.mesh->boundsMax, d.box.centre,
                                                       d.box.axes, d.box.radius);
            }
            if (item.inView && v.measurePixels)
                item.pixels = pixelHeight(v, item.model, item.mesh->boundsMin, item.mesh->boundsMax);
            v.items.push_back(item);
        } else if (d.kind == FrameView::Kind::Particles && anyParticles) {
            if (auto* p = static_cast<ParticleSystem*>(c); p->enabled()) v.particles.push_back(p);
        }
    }
}

void reportVisibility(World& world, const FrameView& view) {
    // Flip the states first, then call back: a callback may change what is in the list.
    thread_local std::vector<std::pair<MeshRenderer*, bool>> changes;
    changes.clear();
    for (auto& item : view.items)
        if (item.renderer->isVisible() != item.inView) {
            item.renderer->setVisibleState(item.inView);
            changes.emplace_back(item.renderer, item.inView);
        }
    for (auto& [r, visible] : changes)
        if (!r->isDestroyed()) world.sendVisibility(r->gameObject(), visible);
}

bool worldToScreen(const FrameView& view, Vec3 p, Vec2& out) {
    Vec4 c = view.frustum.viewProj * Vec4(p, 1);
    if (c.w <= 1e-6f) return false;
    Vec3 ndc = Vec3(c) / c.w;
    out = Vec2((ndc.x * 0.5f + 0.5f) * view.screen.x, (0.5f - ndc.y * 0.5f) * view.screen.y);
    return true;
}

void HeadlessRenderer::render(World& world) {
    // Without renderers or particles there is nothing to see or simulate: skip the scene walk.
    if (MeshRenderer::instances() == 0 && ParticleSystem::instances() == 0) return;
    FrameView& v = view_;
    v.measurePixels = false;  // nothing is drawn: visibility is all that counts
    buildFrameView(world, world.screenSize(), v);
    for (auto* p : v.particles) p->simulate(world.time().deltaTime);
    reportVisibility(world, v);
}

namespace {
const bool kInstalled = [] {
    defaultBackends().renderer = [] { return std::make_unique<HeadlessRenderer>(); };
    return true;
}();
}  // namespace

}  // namespace eng
