// WheelSkidmarks: one wheel's share of the pooled skid marks, on a wheel collider's object.
//
// On start it finds the car (the root of the wheel's hierarchy), its wheel and the scene's
// Skidmarks; without one it logs "No skidmarks object found. Skidmarks will not be drawn"
// and never marks. Each physics step in which the wheel's sideways slip exceeds
// `startSlipValue` (either way) it adds a section two steps' travel ahead of the contact,
// with intensity |slip| / 2, chained to its previous one; any other step ends the trail.
#pragma once

#include "platform/core/Component.h"
#include "platform/physics/WheelCollider.h"

class Skidmarks;

class WheelSkidmarks : public eng::Component {
    CONVOY_COMPONENT(WheelSkidmarks)
public:
    eng::Ref<eng::GameObject> skidCaller;  // the car: root of the wheel's hierarchy (set on start)
    float startSlipValue = 0.4f;           // sideways slip (m/s) above which the wheel marks

    // Running number of this wheel's last section, -1 while not marking.
    int lastMark() const { return lastSkidmark; }

private:
    void onStart() override;
    void onPhysicsStep() override;

    eng::Ref<Skidmarks> skidmarks;         // the scene's skid-mark holder
    int lastSkidmark = -1;
    eng::Ref<eng::WheelCollider> wheel_col;
};
