// SkiddingScript: skid feedback of one wheel, on the wheel collider's object.
//
// Every frame it reads the wheel's ground contact. The wheel skids when its sideways slip is
// at least `skidAt` (either way), or, with `startSkid`, when it spins up at 10 to 300 rpm on
// the ground while the "Vertical" axis accelerates. While it skids it keeps the smoke emitter
// of `skidSmoke` on and lays one skid-mark piece per frame (SkidMesh), and it drops a copy of
// `skidSound` at the contact whenever the sound hold-off has run out; the copy is made only
// while the preference "SoundOn" is "True", but the hold-off runs either way.
//
// A piece is a root object named "Mark" at the origin with a four-corner mesh in world
// coordinates, drawn with `skidMaterial` and removed by its DestroyTimerScript after 7 s.
// Consecutive pieces chain into a trail: the first piece of a trail has zero length and each
// later one spans from the previous piece's front edge to the current contact.
#pragma once

#include <array>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class SkiddingScript : public eng::Component {
    CONVOY_COMPONENT(SkiddingScript)
public:
    float skidAt = 1.5f;                   // sideways slip (m/s) from which the wheel skids
    float soundEmition = 15;               // how fast the sound hold-off runs down, per second
    eng::Ref<eng::GameObject> skidSound;   // template copied at the contact to play one skid sound
    eng::Ref<eng::GameObject> skidSmoke;   // smoke with a particle emitter, on while skidding
    float smokeDepth = 0.4f;               // how far below the wheel the smoke goes on start
    float markWidth = 0.2f;                // half the width of a skid mark
    bool startSkid = false;                // spinning up at low rpm while accelerating also skids
    const eng::Material* skidMaterial = nullptr;

    // Lays one skid-mark piece at the wheel's current contact.
    void SkidMesh();

private:
    void onStart() override;
    void onFrame() override;
    void setSmoke(bool on);

    float currentFrictionValue = 0;        // |sideways slip| this frame
    float soundWait = 0;                   // a new skid sound needs it at 0 or below
    int skidding = 0;                      // 0: the next piece starts a trail; 1: it continues one
    std::array<eng::Vec3, 2> lastPos{};    // front edge of the last piece: [0] at -markWidth, [1] at +markWidth
};
