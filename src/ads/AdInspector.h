// AdInspector: a test-scene helper that drives the ad manager through Instance(), as the
// game's ad points and scene widgets do, and logs the manager's state after every call.
// Its log lines name networks and positions, never ad ids.
#pragma once

#include <string>

#include "platform/core/Component.h"

class AdInspector : public eng::Component {
    CONVOY_COMPONENT(AdInspector)
public:
    void ShowSequence(int sequenceId);
    void ShowBanner();
    void HideBanner();
    // `current` is an AdNetwork value (-1 to 6).
    void ShowDefaultFailover(int current);
    void LoadFbRewardedVideo();
    // Logs the manager's state: "ads: ..." lines.
    void LogState();
};
