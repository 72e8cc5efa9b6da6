// StaticBatches: merges a scene's still scenery into a few world-space meshes, worked out
// without a device.
//
// A renderer joins a batch once it has kept the same world matrix, mesh and material for
// kSettleFrames frames: one mesh asset, one opaque material, no run-time mesh. Batches are
// keyed by (root object, material, 128 m cell of the ground, flat or standing), so that a
// level group's scenery is a handful of draws that culling by the batch's bounds can still
// drop, and flat pieces stay apart from standing ones for the draw order.
// Every frame update() checks each member against the frame's items: a batch whose members
// are all there and unchanged is drawn whole; one whose members are all missing (its group
// inactive) is skipped; a member that moved or changed material leaves and is drawn on its
// own (watched again only every kDropFrames frames), and one that went missing leaves its
// batch, which is merged again without it. So batching never changes what is drawn, only how many calls draw it.
// Visibility callbacks keep following each renderer's own bounds (RenderView.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/render/RenderView.h"

namespace eng {

struct Material;

class StaticBatches {
public:
    static constexpr int kSettleFrames = 10;
    // A batch whose members all stay away this long is dropped (a scene replaced, a level
    // group long inactive); they join again when they come back and settle.
    static constexpr int kDropFrames = 300;
    static constexpr float kCellSize = 128;

    struct Batch {
        const Material* material = nullptr;
        MeshData mesh;  // world space
        DrawItem item;  // draws `mesh` at the identity; renderer is nullptr
        bool flat = false;
        struct Member {
            MeshRenderer* renderer;
            const MeshData* mesh;
            Mat4 model;
            // Set by the merge: its triangles in `mesh` (a run of indices) and its world box,
            // so that a device can draw only the members a view holds.
            std::uint32_t firstIndex = 0, indexCount = 0;
            Vec3 lo{0}, hi{0};
        };
        std::vector<Member> members;
        int present = 0;       // members found unchanged this frame
        bool changed = false;  // a member moved or changed this frame
        int absentFrames = 0;  // frames in a row without any member
    };

    // Sorts the frame's items into batches and single draws.
    void update(const FrameView& v);
    // Off: every item is drawn on its own (and the batches are dropped).
    void setEnabled(bool on);
    bool enabled() const { return enabled_; }

    // This frame: the batches to draw (all members present, bounds in view) and the items
    // that are not in a batch.
    const std::vector<const Batch*>& batches() const { return drawn_; }
    // Every batch whose members are all there, in view or not (shadow casters).
    const std::vector<const Batch*>& complete() const { return complete_; }
    const std::vector<const DrawItem*>& singles() const { return singles_; }
    // How many renderers the drawn batches stand for.
    int batchedRenderers() const { return batchedRenderers_; }
    // Meshes of batches merged again or dropped since the last call; a device frees their copies.
    std::vector<const MeshData*> takeRetired();
    // Whether a renderer may join a batch at all (one mesh asset, one opaque material).
    static bool batchable(const DrawItem& item);

private:
    using Key = std::tuple<const GameObject*, const Material*, int, int, bool>;
    struct Watch {
        Mat4 model;
        const MeshData* mesh;
        const Material* material;
        int frames;
        long long seen;  // the frame it was last seen
    };
    void rebuild(Batch& b);
    Key keyOf(const DrawItem& item) const;

    bool enabled_ = true;
    std::map<Key, std::unique_ptr<Batch>> byKey_;
    std::unordered_map<const MeshRenderer*, Batch*> memberOf_;
    std::unordered_map<const MeshRenderer*, Watch> watching_;  // candidates settling
    std::unordered_set<const MeshRenderer*> moving_;           // left a batch by moving: never again
    std::vector<const Batch*> drawn_, complete_;
    std::vector<const DrawItem*> singles_;
    std::vector<const MeshData*> retired_;
    std::vector<const DrawItem*> joining_;        // scratch of update
    std::vector<const MeshRenderer*> inBatch_;    // scratch of update
    std::vector<std::unique_ptr<Batch>> graveyard_;  // dropped batches, kept until takeRetired
    int batchedRenderers_ = 0;
    long long frame_ = 0;
};

}  // namespace eng
