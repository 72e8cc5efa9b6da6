/*
 * Logs before calling the subscribers, so the line appears even with none.
 */
#include "missions/Multicast.h"

#include "platform/core/Log.h"

namespace missions {

void reportPass(const Multicast& activated) {
    eng::Log::info("Activate");
    activated.invoke();
}

}  // namespace missions
