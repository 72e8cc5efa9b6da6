#include "app/shared/LiveReload.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/gui/GuiSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace app {

namespace {

bool samePose(eng::Vec3 p, eng::Quat q, eng::Vec3 p2, eng::Quat q2) {
    return glm::length(p - p2) < 1e-4f && std::abs(glm::dot(q, q2)) > 1 - 1e-6f;
}

}  // namespace

std::vector<LiveReload::Pose> LiveReload::vehicles(eng::World& world) {
    std::vector<Pose> out;
    for (eng::GameObject* o : world.findAllWithTag("Player"))
        if (o->getComponent<eng::Rigidbody>())
            out.push_back(Pose{o->path(), o->transform().position(), o->transform().rotation()});
    return out;
}

std::string LiveReload::shown(const std::filesystem::path& file, eng::World& world) {
    auto rel = file.lexically_normal().lexically_relative(world.assets().root().lexically_normal());
    return rel.empty() || rel.native().starts_with("..") ? file.string() : rel.string();
}

// The files of the scene now running (and of a load that failed since, whose new files may
// be the ones to mend), taken again whenever a scene load was tried.
void LiveReload::follow(eng::World& world) {
    if (world.loadsTried() == loads_) return;
    loads_ = world.loadsTried();
    std::vector<std::filesystem::path> files = world.sceneFiles();
    for (auto& f : world.triedFiles())
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    watch_.watch(files);
}

bool LiveReload::afterFrame(eng::World& world, double now, bool on) {
    if (!on) {
        if (on_) {
            on_ = false;
            watch_.watch({});
            loads_ = 0;
            eng::GuiSystem::clearReport();
            errors_.clear();
        }
        return false;
    }
    if (!on_) {
        on_ = true;
        eng::Log::info("live reload: watching the scene's files");
        loads_ = 0;
        starts_ = vehicles(world);
    }
    const std::uint64_t before = loads_;
    follow(world);
    if (loads_ != before && before != 0 && world.sceneFiles() == world.triedFiles()) {
        // The game moved to another scene (or this one again) by itself: errors of the old
        // one's files no longer stand, and its vehicles start where they are now.
        starts_ = vehicles(world);
        if (!errors_.empty()) eng::GuiSystem::clearReport(), errors_.clear();
    }
    if (now - lastPoll_ < kPollSeconds) return false;
    lastPoll_ = now;
    auto changed = watch_.poll();
    if (changed.empty()) return false;
    reload(world, changed);
    return errors_.empty();
}

void LiveReload::reload(eng::World& world, const std::vector<std::filesystem::path>& changed) {
    std::string names;
    for (auto& f : changed) names += (names.empty() ? "" : ", ") + shown(f, world);
    // What carries over: the camera's view, and the vehicles where the save left their start.
    bool haveCamera = false;
    eng::Vec3 cameraPos{0, 0, 0};
    eng::Quat cameraRot(1, 0, 0, 0);
    if (eng::Camera* c = eng::Camera::drawing(world)) {
        haveCamera = true;
        cameraPos = c->transform().position();
        cameraRot = c->transform().rotation();
    }
    struct Moving {
        Pose pose;
        eng::Vec3 velocity, spin;
    };
    std::vector<Moving> moving;
    for (auto& p : vehicles(world)) {
        eng::GameObject* o = world.findPath(p.path);
        auto* body = o ? o->getComponent<eng::Rigidbody>() : nullptr;
        if (body) moving.push_back(Moving{p, body->velocity(), body->angularVelocity()});
    }
    const std::vector<Pose> oldStarts = starts_;

    // The new scene starts as a scene does, unpaused (its own scripts may pause it as it
    // starts); a failed load leaves the running one as it was.
    const float scale = world.time().timeScale;
    const bool listenerPaused = world.audio().listenerPaused();
    world.setTimeScale(1);
    world.audio().setListenerPaused(false);
    errors_ = world.reloadSceneNow(changed);
    follow(world);
    if (!errors_.empty()) {
        world.setTimeScale(scale);
        world.audio().setListenerPaused(listenerPaused);
        const std::string scene = world.sceneFiles().empty() ? std::string("the scene") : shown(world.sceneFiles().front(), world);
        // The loader's last line tells how many it left out past its cap.
        const bool capped = errors_.back().ends_with("are above)");
        const std::string count =
            capped ? fmt::format("over {}", errors_.size() - 1) : fmt::format("{}", errors_.size());
        eng::Log::error(fmt::format("live reload: {} changed; {} has {} error(s), the running scene stays", names, scene, count));
        for (auto& e : errors_) eng::Log::error(e);
        // A "Reloaded" notice from the save before no longer tells the truth.
        if (eng::GuiSystem::notice().starts_with("Reloaded ")) eng::GuiSystem::showNotice("");
        eng::GuiSystem::showReport(
            fmt::format("{} has {} error(s); the scene from before keeps running. Save again to reload.", scene, count),
            errors_);
        return;
    }
    starts_ = vehicles(world);
    eng::GuiSystem::clearReport();
    // The vehicles: the same path in the new scene, started where the old one was.
    std::size_t kept = 0;
    for (auto& m : moving) {
        auto start = std::find_if(starts_.begin(), starts_.end(), [&](const Pose& p) { return p.path == m.pose.path; });
        auto oldStart = std::find_if(oldStarts.begin(), oldStarts.end(), [&](const Pose& p) { return p.path == m.pose.path; });
        if (start == starts_.end() || oldStart == oldStarts.end() ||
            !samePose(start->position, start->rotation, oldStart->position, oldStart->rotation))
            continue;
        eng::GameObject* o = world.findPath(m.pose.path);
        auto* body = o ? o->getComponent<eng::Rigidbody>() : nullptr;
        if (!body) continue;
        body->movePosition(m.pose.position);
        body->moveRotation(m.pose.rotation);
        body->setVelocity(m.velocity);
        body->setAngularVelocity(m.spin);
        ++kept;
    }
    if (eng::Camera* c = eng::Camera::drawing(world); c && haveCamera)
        c->transform().setPositionAndRotation(cameraPos, cameraRot);
    const std::string scene = world.sceneFiles().empty() ? std::string("the scene") : shown(world.sceneFiles().front(), world);
    eng::Log::info(fmt::format("live reload: {} changed; {} loaded again{}", names, scene,
                               kept ? fmt::format(", {} vehicle(s) kept where they were", kept) : ""));
    eng::GuiSystem::showNotice("Reloaded " + scene);
}

}  // namespace app
