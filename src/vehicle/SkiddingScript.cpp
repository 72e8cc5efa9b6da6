#include "vehicle/SkiddingScript.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/PrefStore.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/DestroyTimerScript.h"

CONVOY_REGISTER(SkiddingScript) {
    c.summary("Skid feedback of one wheel, on the WheelCollider's object: every frame it reads the wheel's contact, "
              "and while the wheel slides sideways (or spins up from low speed, with startSkid) it keeps the smoke "
              "on, lays a skid mark and now and then drops a skid sound at the contact (when sound is on).");
    c.field("skidAt", &SkiddingScript::skidAt)
        .meaning("Sideways slip in m/s from which the wheel skids.");
    c.field("soundEmition", &SkiddingScript::soundEmition)
        .meaning("How fast the wait between skid sounds runs down, per second: higher, more sounds.");
    c.field("skidSound", &SkiddingScript::skidSound)
        .meaning("The template copied at the contact to play one skid sound.");
    c.field("skidSmoke", &SkiddingScript::skidSmoke)
        .meaning("The smoke (an object with a ParticleEmitter), on while the wheel skids.");
    c.field("smokeDepth", &SkiddingScript::smokeDepth)
        .meaning("How far below the wheel the smoke is put at start, in metres.");
    c.field("markWidth", &SkiddingScript::markWidth)
        .meaning("Half the width of a skid mark, in metres.");
    c.field("startSkid", &SkiddingScript::startSkid)
        .meaning("Whether spinning up at low speed while accelerating also skids.");
    c.field("skidMaterial", &SkiddingScript::skidMaterial)
        .meaning("The skid marks' material.");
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
    eng::WheelHit hit = contactOf(getComponent<eng::WheelCollider>());
    eng::Vec3 p = hit.point;

    eng::GameObject& mark = world().createObject("Mark");
    auto& renderer = mark.addComponent<eng::MeshRenderer>();
    auto mesh = std::make_shared<eng::MeshData>();

    // The piece lies on the ground it marks: 0.01 above the contact along the ground's normal,
    // across the wheel within the ground's plane, so that a wheel leaning with the body does
    // not sink one edge into the surface. Without a contact the wheel's own up stands in.
    eng::Quat r = eng::quatFromEuler(transform().eulerAngles());
    eng::Vec3 up = glm::length(hit.normal) > 1e-6f ? glm::normalize(hit.normal) : r * eng::kVec3Up;
    eng::Vec3 across = r * eng::kVec3Right;
    across -= up * glm::dot(across, up);
    across = glm::length(across) > 1e-6f ? glm::normalize(across) : r * eng::kVec3Right;
    eng::Vec3 a = p + up * 0.01f + across * markWidth;
    eng::Vec3 b = p + up * 0.01f - across * markWidth;

    eng::Vec3 corner[4];
    if (skidding == 0) {
        corner[0] = a, corner[1] = b, corner[2] = b, corner[3] = a;  // zero length: starts the trail
        skidding = 1;
    } else {
        corner[0] = lastPos[1], corner[1] = lastPos[0], corner[2] = b, corner[3] = a;
    }
    lastPos[0] = corner[2];
    lastPos[1] = corner[3];

    // Normals from the two triangles (0, 1, 2) and (2, 3, 0), area-weighted per corner; a
    // piece laid backwards (rolling back) turns both triangles round so that it faces up off
    // the ground too. A piece without area (the first of a trail, or one laid straight across)
    // faces the ground's up.
    std::uint32_t tris[6] = {0, 1, 2, 2, 3, 0};
    eng::Vec3 facing = glm::cross(corner[1] - corner[0], corner[2] - corner[0]) +
                       glm::cross(corner[3] - corner[2], corner[0] - corner[2]);
    if (glm::dot(facing, up) < 0) std::swap(tris[1], tris[2]), std::swap(tris[4], tris[5]);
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
        mesh->vertices[i].normal = len > 1e-6f ? normal[i] / len : up;
        mesh->vertices[i].uv = uv[i];
    }
    mesh->indices.assign(tris, tris + 6);
    mesh->finish();

    renderer.setRuntimeMesh(std::move(mesh));
    renderer.materials = {skidMaterial};
    mark.addComponent<DestroyTimerScript>();
}
