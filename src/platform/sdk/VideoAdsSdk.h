// Orvel Ads SDK stand-in: the video-ad service. A process-wide service: ask whether it is
// supported on this device and whether it is initialised; initialise it with a game id;
// ask whether a placement is ready and show it, with options whose result handler hears
// failed, skipped or finished when the video leaves the screen.
//
// Initialising starts loading every preloaded placement (settings; "video" is the default
// one); a shown placement loads its next video at once. Results arrive at a frame boundary.
#pragma once

#include <functional>
#include <string>

namespace sdk::orvel {

enum class ShowResult { Failed, Skipped, Finished };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class VideoAds {
public:
    static constexpr const char* kDefaultPlacement = "video";

    static bool isSupported();
    static bool isInitialized();
    static bool testMode();
    // Starts the service; an empty game id leaves it uninitialised (with a warning).
    static void initialize(const std::string& gameId, bool testMode);
    // Ready to show: the default placement, or a named one.
    static bool isReady(const std::string& placement = kDefaultPlacement);
    // Shows the placement; a placement that is not ready reports Failed to the options.
    static void show(const std::string& placement = kDefaultPlacement, ShowOptions options = {});
};

}  // namespace sdk::orvel
