/*
 * Groups renderers that have held still for kSettleFrames frames and draws each group as one
 * merged world-space mesh. update() runs once per frame. It checks known members, counts still
 * frames for the others, re-merges the batches that lost members, adds the settled ones, then
 * fills the lists of batches and singles. byKey_ owns the batches and memberOf_ points into them,
 * so both change together. Replaced or dropped meshes are queued in retired_ until takeRetired(),
 * and dropped batches wait in graveyard_ so that those pointers stay valid until then.
 */
#include "platform/render/StaticBatches.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assets.h"
#include "platform/render/MeshRenderer.h"

namespace eng {

namespace {

// Needs a non-empty material list, so callers test batchable() first.
const Material* materialOf(const DrawItem& item) { return item.renderer->materials.front(); }

// World-space box of an item's local bounds.
void worldBounds(const DrawItem& item, Vec3& lo, Vec3& hi) {
    // An inside-out box, so that the first corner replaces both ends.
    lo = Vec3(1e30f), hi = Vec3(-1e30f);
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks one axis's end: i = 5 (binary 101) takes max x, min y, max z.
        Vec3 c(i & 1 ? item.mesh->boundsMax.x : item.mesh->boundsMin.x, i & 2 ? item.mesh->boundsMax.y : item.mesh->boundsMin.y,
               i & 4 ? item.mesh->boundsMax.z : item.mesh->boundsMin.z);
        Vec3 w = Vec3(item.model * Vec4(c, 1));
        lo = glm::min(lo, w), hi = glm::max(hi, w);
    }
}

}  // namespace

bool StaticBatches::batchable(const DrawItem& item) {
    const MeshRenderer* r = item.renderer;
    if (!r || !r->enabled() || r->runtimeMesh() || !item.mesh || item.mesh->indices.empty()) return false;
    if (r->materials.size() != 1 || !r->materials.front()) return false;
    // Blended materials stay out: they must be sorted back to front one by one.
    return r->materials.front()->color.a >= 1;
}

StaticBatches::Key StaticBatches::keyOf(const DrawItem& item) const {
    Vec3 lo, hi;
    worldBounds(item, lo, hi);
    Vec3 mid = (lo + hi) * 0.5f;
    // floor, not a cast, keeps cells equal across zero: a middle at x = -10 falls in cell -1,
    // where truncation would put it in cell 0 with its neighbours at x = 10. The item goes whole
    // into the cell of its middle, however far it reaches beyond.
    return {&item.renderer->gameObject().root(), materialOf(item), static_cast<int>(std::floor(mid.x / kCellSize)),
            static_cast<int>(std::floor(mid.z / kCellSize)), liesFlat(item)};
}

void StaticBatches::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    for (auto& [key, b] : byKey_) {
        retired_.push_back(&b->mesh);
        graveyard_.push_back(std::move(b));
    }
    // The slots now hold null pointers and memberOf_ refers to batches that left the map, so
    // neither may outlive this call. Renderers settle from the start once batching is on again.
    byKey_.clear();
    memberOf_.clear();
    watching_.clear();
    moving_.clear();
}

// The pointers returned are only good as lookup keys: clearing the graveyard destroys the dropped
// batches' meshes.
std::vector<const MeshData*> StaticBatches::takeRetired() {
    std::vector<const MeshData*> out;
    out.swap(retired_);
    graveyard_.clear();
    return out;
}

void StaticBatches::rebuild(Batch& b) {
    MeshData& m = b.mesh;
    m.vertices.clear();
    m.indices.clear();
    for (auto& member : b.members) {
        const MeshData& src = *member.mesh;
        const Mat4& model = member.model;
        // The run starts where the earlier members' indices end, so the runs follow member order
        // without gaps.
        member.firstIndex = static_cast<std::uint32_t>(m.indices.size());
        member.indexCount = static_cast<std::uint32_t>(src.indices.size());
        worldBox(model, src.boundsMin, src.boundsMax, member.lo, member.hi);
        // The inverse transpose keeps normals perpendicular under uneven scale: with x doubled,
        // normal (1, 1, 0) becomes (0.5, 1, 0), still square to the edge (1, -1, 0) that is now
        // (2, -1, 0).
        glm::mat3 basis(model), normals = glm::transpose(glm::inverse(basis));
        // A mirroring matrix reverses the tangent frame's handedness, which tangent.w carries.
        float handed = glm::determinant(basis) < 0 ? -1.0f : 1.0f;
        auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (const Vertex& v : src.vertices) {
            Vertex w = v;
            w.position = Vec3(model * Vec4(v.position, 1));
            Vec3 n = normals * v.normal;
            // A zero normal is kept as it is, since normalizing it would give NaN.
            w.normal = glm::length(n) > 0 ? glm::normalize(n) : n;
            Vec3 t = basis * Vec3(v.tangent);
            w.tangent = Vec4(glm::length(t) > 0 ? glm::normalize(t) : t, v.tangent.w * handed);
            m.vertices.push_back(w);
        }
        // Source indices count from the member's own first vertex: with 24 vertices already
        // merged, index 3 becomes 27.
        for (std::uint32_t i : src.indices) m.indices.push_back(base + i);
    }
    m.updateBounds();
    retired_.push_back(&m);  // a device's copy is stale
    b.item = DrawItem{};
    b.item.mesh = &m;
    // Set so that worthDrawing() holds; update() tests the batch's bounds against the view itself.
    b.item.inView = true;
    b.item.pixels = DrawItem::kMinDrawPixels;
}

// singles_ keeps pointers into v.items, so the results hold only until that view is filled again.
void StaticBatches::update(const FrameView& v) {
    drawn_.clear();
    complete_.clear();
    singles_.clear();
    batchedRenderers_ = 0;
    ++frame_;
    if (!enabled_) {
        for (auto& item : v.items) singles_.push_back(&item);
        return;
    }
    for (auto& [key, b] : byKey_) b->present = 0, b->changed = false;
    auto& joining = joining_;
    joining.clear();
    for (auto& item : v.items) {
        if (auto it = memberOf_.find(item.renderer); it != memberOf_.end()) {
            Batch& b = *it->second;
            auto m = std::find_if(b.members.begin(), b.members.end(),
                                  [&](const Batch::Member& x) { return x.renderer == item.renderer; });
            // batchable() comes first because materialOf() reads the front of the material list. m
            // is valid because memberOf_ and the members lists are changed together.
            if (batchable(item) && m->mesh == item.mesh && m->model == item.model && materialOf(item) == b.material) {
                ++b.present;
                continue;
            }
            // Moved or changed: out of the batch for good.
            b.members.erase(m);
            memberOf_.erase(it);
            moving_.insert(item.renderer);
            b.changed = true;
            singles_.push_back(&item);
            continue;
        }
        singles_.push_back(&item);
        if (!batchable(item) || moving_.contains(item.renderer)) continue;
        // A new entry starts at 0 and is raised to 1 below, so a renderer first seen in frame 1
        // reaches kSettleFrames (10) in frame 10.
        auto [w, fresh] = watching_.try_emplace(item.renderer, Watch{item.model, item.mesh, materialOf(item), 0, frame_});
        Watch& watch = w->second;
        if (!fresh && (watch.model != item.model || watch.mesh != item.mesh || watch.material != materialOf(item))) {
            moving_.insert(item.renderer);
            watching_.erase(w);
            continue;
        }
        // One that went away and came back starts settling again.
        watch.frames = watch.seen == frame_ - 1 || fresh ? watch.frames + 1 : 1;
        watch.seen = frame_;
        if (watch.frames >= kSettleFrames) joining.push_back(&item);
    }
    // A batch with some members missing (their objects inactive or gone) is merged again
    // from those that were there; one with all of them missing waits for its group.
    for (auto it = byKey_.begin(); it != byKey_.end();) {
        Batch& b = *it->second;
        int size = static_cast<int>(b.members.size());
        // Counts only frames in which no member was found and none left by changing; one member's
        // return resets it.
        b.absentFrames = b.present == 0 && !b.changed ? b.absentFrames + 1 : 0;
        if (!b.changed && (b.present == size || (b.present == 0 && b.absentFrames < kDropFrames))) {
            ++it;
            continue;
        }
        if (b.present < size) {
            // present is only a count, so a second pass over the items finds which members were
            // there. The others also leave memberOf_, and settle anew if they return.
            std::unordered_set<const MeshRenderer*> seen;
            for (auto& item : v.items)
                if (auto m = memberOf_.find(item.renderer); m != memberOf_.end() && m->second == &b) seen.insert(item.renderer);
            for (auto m = b.members.begin(); m != b.members.end();) {
                if (seen.contains(m->renderer)) {
                    ++m;
                    continue;
                }
                memberOf_.erase(m->renderer);
                m = b.members.erase(m);
            }
        }
        if (b.members.empty()) {
            retired_.push_back(&b.mesh);
            graveyard_.push_back(std::move(it->second));
            it = byKey_.erase(it);
            continue;
        }
        rebuild(b);
        b.present = static_cast<int>(b.members.size());
        ++it;
    }
    // Settled renderers join their batches, drawn with them from this frame on.
    std::unordered_set<Batch*> grown;
    for (const DrawItem* item : joining) {
        Key key = keyOf(*item);
        // A key used for the first time yields a null slot, filled here.
        auto& slot = byKey_[key];
        if (!slot) {
            slot = std::make_unique<Batch>();
            slot->material = materialOf(*item);
            slot->flat = std::get<4>(key);
        }
        slot->members.push_back({item->renderer, item->mesh, item->model});
        memberOf_[item->renderer] = slot.get();
        watching_.erase(item->renderer);
        grown.insert(slot.get());
    }
    // Batches were gathered in a set so that each is merged once, however many renderers joined
    // it.
    for (Batch* b : grown) {
        rebuild(*b);
        b->present = static_cast<int>(b->members.size());
    }
    // Now and then, forget renderers that were watched or seen moving but are gone.
    if (frame_ % kDropFrames == 0) {
        std::erase_if(watching_, [&](const auto& w) { return w.second.seen != frame_; });
        // Lets renderers that once moved be watched again, so they can rejoin after settling.
        moving_.clear();
    }
    // This frame's draws: whole batches in view; their members leave the single draws.
    auto& inBatch = inBatch_;
    inBatch.clear();
    for (auto& [key, b] : byKey_) {
        if (b->present != static_cast<int>(b->members.size()) || b->members.empty()) continue;
        // Listed before the view test: members of a batch out of view must not come back as single
        // draws. Only this frame's joiners are still among the singles, as older members were
        // never put there.
        for (auto& m : b->members) inBatch.push_back(m.renderer);
        complete_.push_back(b.get());
        if (!v.frustum.intersects(Mat4(1), b->mesh.boundsMin, b->mesh.boundsMax)) continue;
        drawn_.push_back(b.get());
        batchedRenderers_ += static_cast<int>(b->members.size());
    }
    if (!inBatch.empty()) {
        // Sorted for the binary search below.
        std::sort(inBatch.begin(), inBatch.end());
        std::erase_if(singles_, [&](const DrawItem* i) { return std::binary_search(inBatch.begin(), inBatch.end(), i->renderer); });
    }
}

}  // namespace eng
