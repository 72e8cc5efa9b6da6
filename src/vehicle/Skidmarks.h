// Skidmarks: the scene's pooled skid marks, on one object at the world origin that also
// carries a MeshRenderer.
//
// A ring buffer of `maxMarks` sections holds every recent trail of every wheel; section n
// (a running number that never wraps) lives in slot n mod `maxMarks` until the buffer has
// turned once past it. A section continues an earlier one (`lastIndex`) or starts a trail
// (-1); a section that continues another gives both their left and right edges, and each
// such pair draws one quad of the mark, darker with higher intensity (the vertex alpha).
//
// After all frame updates it hooks up the scene's wheels once (a WheelSkidmarks on every
// active wheel collider that has none), then, when a section was added since, rebuilds its
// mesh in world coordinates. The rebuild reuses its buffers: once the buffer has been full,
// it allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"

namespace eng {
struct MeshData;
}

class Skidmarks : public eng::Component {
    CONVOY_COMPONENT(Skidmarks)
public:
    // One slot of the ring buffer.
    class markSection {
    public:
        eng::Vec3 pos{0, 0, 0};          // centre, lifted off the ground
        eng::Vec3 normal{0, 0, 0};       // ground normal
        eng::Vec4 tangent{0, 0, 0, 0};   // (sideways direction, 1)
        eng::Vec3 posl{0, 0, 0};         // left edge (of the direction of travel)
        eng::Vec3 posr{0, 0, 0};         // right edge
        float intensity = 0;             // darkness, 0 ... 1
        int lastIndex = 0;               // running number of the section continued, -1 at a trail's start
    };

    int maxMarks = 1024;        // size of the ring buffer (read when created)
    float markWidth = 0.275f;   // full width of a mark
    float groundOffset = 0.02f; // height of the marks above the ground, along the normal
    float minDistance = 0.1f;   // kept for scenes that set it; nothing reads it
    bool skidmake = false;      // the scene's wheels have their WheelSkidmarks

    // Adds a section at `pos` on ground with `normal`, continuing section `lastIndex` (-1:
    // a new trail). Returns its running number, or -1 (nothing added) for a negative intensity.
    // Intensities above 1 count as 1. A `lastIndex` that names no section still in the buffer
    // starts a new trail.
    int AddSkidMark(eng::Vec3 pos, eng::Vec3 normal, float intensity, int lastIndex);

    // Read-only views for tools and tests.
    const std::vector<markSection>& sections() const { return skidmarks; }
    int markCount() const { return numMarks; }
    // The mesh drawn (rebuilt after frames that added sections), or nullptr without a renderer.
    const eng::MeshData* mesh() const;
    // Rebuilds the mesh from the ring buffer now.
    void rebuildMesh();

private:
    void onCreated() override;
    void onStart() override;
    void onAfterFrame() override;
    void hookUpWheels();

    int indexShift = 0;                      // kept for scenes that set it; nothing reads it
    int numMarks = 0;                        // sections added so far
    std::vector<markSection> skidmarks;      // the ring buffer
    bool updated = false;                    // a section was added since the last rebuild
};
