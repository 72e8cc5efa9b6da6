#include "platform/render/RenderView.h"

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

Vec3 worldExtent(const Mat4& model, Vec3 lo, Vec3 hi) {
    Vec3 size = hi - lo;
    return glm::abs(Vec3(model[0])) * size.x + glm::abs(Vec3(model[1])) * size.y + glm::abs(Vec3(model[2])) * size.z;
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

void buildFrameView(World& world, Vec2 screen, FrameView& v) {
    v.items.clear();
    v.particles.clear();
    v.screen = screen;
    v.camera = Camera::drawing(world);
    v.light = Light::main(world);
    if (v.camera) {
        v.view = v.camera->viewMatrix();
        v.proj = v.camera->projectionMatrix(screen.y > 0 ? screen.x / screen.y : 1.0f);
        v.frustum.viewProj = v.proj * v.view;
        v.cameraPosition = v.camera->transform().position();
    }
    bool anyParticles = ParticleSystem::instances() > 0;
    if (MeshRenderer::instances() == 0 && !anyParticles) return;
    // World matrices along the walk (parents come before their children): each object's is
    // its parent's times its own local one, instead of a product up the whole hierarchy per
    // renderer. The stack holds the current object's ancestors that were walked.
    auto& stack = v.walk;
    stack.clear();
    world.forEachLiveObject([&](GameObject& o) {
        if (!o.isLive()) return;
        const Transform& t = o.transform();
        const Transform* parent = t.parent();
        while (!stack.empty() && stack.back().first != parent) stack.pop_back();
        // translate * rotate * scale, composed directly (the same numbers, without two
        // general products).
        Mat4 local = glm::mat4_cast(t.localRotation());
        Vec3 sc = t.localScale();
        local[0] *= sc.x;
        local[1] *= sc.y;
        local[2] *= sc.z;
        local[3] = Vec4(t.localPosition(), 1);
        Mat4 model = !parent ? local : !stack.empty() ? stack.back().second * local : parent->localToWorld() * local;
        stack.emplace_back(&t, model);
        for (auto& comp : o.components()) {
            if (auto* r = dynamic_cast<MeshRenderer*>(comp.get())) {
                if (r->isDestroyed()) continue;
                DrawItem item;
                item.renderer = r;
                item.mesh = r->meshData();
                item.model = model;
                if (v.camera && r->enabled() && item.mesh)
                    item.inView = v.frustum.intersects(item.model, item.mesh->boundsMin, item.mesh->boundsMax);
                if (item.inView) item.pixels = pixelHeight(v, item.model, item.mesh->boundsMin, item.mesh->boundsMax);
                v.items.push_back(item);
            } else if (anyParticles) {
                if (auto* p = dynamic_cast<ParticleSystem*>(comp.get()); p && p->enabled()) v.particles.push_back(p);
            }
        }
    });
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
