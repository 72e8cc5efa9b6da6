// CarControleNitro: the nitro boost of a player car, beside its CarControleScript.
//
// Every frame: the swipe test (a touch that ends more than 20 pixels above the reference
// point, within about 37 degrees of straight up, asks for a boost), the boost (torque
// maxNitroAccelaration and the reserve drained by 1, or torque maxTorque and the reserve
// refilled by 1), then the hand-over: the controller's maxTorque gets this frame's torque, an
// empty reserve ends the boost, the reserve is capped, and the request is reset from the Z key
// and the touch count. The reserve counts frames, not seconds. Two effects (each a particle
// emitter with a lens flare) are on while boosting; two labels show torque and reserve.
#pragma once

#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"

class CarControleNitro : public eng::Component {
    CONVOY_COMPONENT(CarControleNitro)
public:
    bool thisPC = false;
    int maxNitroAccelaration = 50;
    int maxTorque = 20;
    float nitroVolume = 80;
    int maxNitrovolume = 100;
    eng::Ref<eng::GameObject> particleEffectLeft;
    eng::Ref<eng::GameObject> particleEffectRight;
    const eng::GuiSkin* guiSkin = nullptr;
    eng::Vec2 touchFacing{0, 0};
    eng::Vec2 initTouchPos{0, 0};

    // Sets the boost request from a finished swipe of the first touch.
    void Swipe();
    // Boosts or refills for this frame.
    void Nitro();

    bool boosting() const { return nitro; }
    float torque() const { return currentTorque; }
    int carTorqueValue() const { return carTorque; }

private:
    void onStart() override;
    void onFrame() override;
    void onGui() override;
    void setEffects(bool on);

    bool nitro = false;
    float currentTorque = 0;
    int carTorque = 0;
    std::string torqueLabel, nitroLabel;  // the labels' texts, rewritten in place each frame
};
