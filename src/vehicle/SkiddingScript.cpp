#include "vehicle/SkiddingScript.h"

#include <cmath>
#include <memory>

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/DestroyTimerScript.h"

CONVOY_REGISTER(SkiddingScript) {
    c.field("skidAt", &SkiddingScript::skidAt);
    c.field("soundEmition", &SkiddingScript::soundEmition);
    c.field("skidSound", &SkiddingScript::skidSound);
    c.field("skidSmoke", &SkiddingScript::skidSmoke);
    c.field("smokeDepth", &SkiddingScript::smokeDepth);
    c.field("markWidth", &SkiddingScript::markWidth);
    c.field("startSkid", &SkiddingScript::startSkid);
    c.field("skidMaterial", &SkiddingScript::skidMaterial);
    c.op("SkidMesh", &SkiddingScript::SkidMesh);
}

namespace {

// The wheel's contact; zeros and no collider in the air or without a wheel.
eng::WheelHit contactOf(const eng::WheelCollider* wheel) {
    eng::WheelHit hit;
    if (wheel) wheel->getGroundHit(hit);
    return hit;
}

}  // namespace

void SkiddingScript::onStart() {
    eng::Transform& smoke = skidSmoke->transform();
    smoke.setPosition(transform().position() - eng::Vec3(0, smokeDepth, 0));
}

void SkiddingScript::onFrame() {
    auto* wheel = getComponent<eng::WheelCollider>();
    eng::WheelHit hit = contactOf(wheel);
    currentFrictionValue = std::fabs(hit.sidewaysSlip);
    float rpm = wheel ? wheel->rpm() : 0.0f;

    bool slide = currentFrictionValue >= skidAt;
    bool spin = rpm > 10 && rpm < 300 && world().input().getAxis("Vertical") > 0 && startSkid && hit.collider;

    if (soundWait <= 0 && (slide || spin)) {
        if (world().prefs().getString("SoundOn") == "True")
            world().instantiate(*skidSound, hit.point, eng::Quat(1, 0, 0, 0));
        soundWait = 1;
    }
    soundWait -= world().time().deltaTime * soundEmition;

    if (slide || spin) {
        setSmoke(true);
        SkidMesh();
    } else {
        setSmoke(false);
        skidding = 0;
    }
}

void SkiddingScript::setSmoke(bool on) {
    auto* emitter = skidSmoke->getComponentInChildren<eng::ParticleSystem>();
    if (!emitter) return;
    if (auto* legacy = dynamic_cast<eng::ParticleEmitter*>(emitter)) {
        if (legacy->emit != on) legacy->setEmit(on);
    } else {
        emitter->emission = on;
        if (on && !emitter->isPlaying()) emitter->play();
    }
}

void SkiddingScript::SkidMesh() {
    eng::Vec3 p = contactOf(getComponent<eng::WheelCollider>()).point;

    eng::GameObject& mark = world().createObject("Mark");
    auto& renderer = mark.addComponent<eng::MeshRenderer>();
    auto mesh = std::make_shared<eng::MeshData>();

    eng::Quat r = eng::quatFromEuler(transform().eulerAngles());
    eng::Vec3 a = p + r * eng::Vec3(markWidth, 0.01f, 0);
    eng::Vec3 b = p + r * eng::Vec3(-markWidth, 0.01f, 0);

    eng::Vec3 corner[4];
    if (skidding == 0) {
        corner[0] = a, corner[1] = b, corner[2] = b, corner[3] = a;  // zero length: starts the trail
        skidding = 1;
    } else {
        corner[0] = lastPos[1], corner[1] = lastPos[0], corner[2] = b, corner[3] = a;
    }
    lastPos[0] = corner[2];
    lastPos[1] = corner[3];

    // Normals from the two triangles (0, 1, 2) and (2, 3, 0), area-weighted per corner. A
    // piece without area (the first of a trail, or one laid straight across) faces the wheel's up.
    const std::uint32_t tris[6] = {0, 1, 2, 2, 3, 0};
    eng::Vec3 normal[4] = {};
    for (int t = 0; t < 6; t += 3) {
        eng::Vec3 n = glm::cross(corner[tris[t + 1]] - corner[tris[t]], corner[tris[t + 2]] - corner[tris[t]]);
        for (int k = 0; k < 3; ++k) normal[tris[t + k]] += n;
    }
    const eng::Vec2 uv[4] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
    mesh->vertices.resize(4);
    for (int i = 0; i < 4; ++i) {
        float len = glm::length(normal[i]);
        mesh->vertices[i].position = corner[i];
        mesh->vertices[i].normal = len > 1e-6f ? normal[i] / len : r * eng::kVec3Up;
        mesh->vertices[i].uv = uv[i];
    }
    mesh->indices.assign(tris, tris + 6);
    mesh->finish();

    renderer.setRuntimeMesh(std::move(mesh));
    renderer.materials = {skidMaterial};
    mark.addComponent<DestroyTimerScript>();
}
