/*
 * Drives the boarding and leaving walkers and the camera change from two trigger tags. onStart
 * puts all ten walkers to sleep, and each trigger wakes its own five. The pick-up trigger also
 * starts two independent timers, one for each camera change.
 */
#include "campaign/collsion.h"

#include <array>
#include <string>

#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace {

using Member = collsion::Walker collsion::*;
constexpr std::array<Member, 5> kPickWalkers{&collsion::objmale1, &collsion::objmale2, &collsion::objmale3,
                                             &collsion::objmale4, &collsion::objmale5};
constexpr std::array<Member, 5> kDropWalkers{&collsion::objarmi1, &collsion::objarmi2, &collsion::objarmi3,
                                             &collsion::objarmi4, &collsion::objarmi5};

}  // namespace

CONVOY_REGISTER(collsion) {
    c.summary("On the truck, it watches the triggers it enters: a \"CamSwitch\" trigger shows the fixed scene camera "
              "for 13 seconds while the five pick-up walkers board (once); a \"drop\" trigger shows and wakes the "
              "five walkers of the drop-off.");
    for (int i = 0; i < 5; ++i)
        c.field("objmale" + std::to_string(i + 1), kPickWalkers[i])
            .meaning("Walker " + std::to_string(i + 1) + " of the pick-up point, woken to board.");
    for (int i = 0; i < 5; ++i)
        c.field("objarmi" + std::to_string(i + 1), kDropWalkers[i])
            .meaning("Walker " + std::to_string(i + 1) + " of the drop-off point, shown and woken at the \"drop\" trigger.");
    c.field("TarnMainCam", &collsion::TarnMainCam)
        .meaning("The driving camera.");
    c.field("MainCam", &collsion::MainCam)
        .meaning("The fixed camera that shows the boarding.");
    c.routine("CamLoading", &collsion::CamLoading);
    c.routine("CamEnable", &collsion::CamEnable);
}

// The pick-up walkers stay visible and merely stand still, while the drop-off walkers are hidden
// as well, since their squad has not arrived yet.
void collsion::onStart() {
    for (Member m : kPickWalkers) (this->*m)->setEnabled(false);
    for (Member m : kDropWalkers) (this->*m)->setEnabled(false);
    for (Member m : kDropWalkers) (this->*m)->gameObject().setActive(false);
}

void collsion::onTriggerEnter(const eng::ContactInfo& info) {
    eng::GameObject& other = *info.other;
    if (other.compareTag("CamSwitch")) {
        startRoutine(CamLoading());
        for (Member m : kPickWalkers) (this->*m)->setEnabled(true);
        // The trigger object is given up here, so `other` should not be used below this line.
        world().destroy(other);
        startRoutine(CamEnable());
    } else if (other.compareTag("drop")) {
        // This reverses onStart: the objects are shown first, then their walkers enabled. The
        // "drop" trigger is not destroyed, so entering it again repeats both steps.
        for (Member m : kDropWalkers) (this->*m)->gameObject().setActive(true);
        for (Member m : kDropWalkers) (this->*m)->setEnabled(true);
    }
}

eng::Routine collsion::CamLoading() {
    co_await eng::seconds(0);
    TarnMainCam->setActive(false);
    MainCam->setActive(true);
}

// Counts its 13 s from the trigger entry, not from the end of CamLoading, because both routines
// are started together.
eng::Routine collsion::CamEnable() {
    co_await eng::seconds(kBoardingView);
    TarnMainCam->setActive(true);
    MainCam->setActive(false);
}
