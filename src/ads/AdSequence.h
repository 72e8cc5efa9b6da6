// AdSequence: one configured ad sequence of the ad manager, edited in the scene as an
// element of AdManager::adSequences:
//   {"adSequence": ["ADMOBINTERSTITIAL", "FACEBOOKINTERSTITIAL"], "failOver": "ORVELADS", "skipFirst": true}
#pragma once

#include <cstdint>
#include <vector>

#include "ads/AdNetwork.h"
#include "platform/core/Fields.h"

class AdSequence {
public:
    std::vector<AdNetwork> adSequence;       // the networks in showing order
    AdNetwork failOver = AdNetwork::EMPTY;   // tried once when the chosen one has nothing ready
    bool skipFirst = true;                   // the first request shows nothing

    // Read-and-clear: true until the first read.
    bool IsFirst() {
        bool was = isFirst;
        isFirst = false;
        return was;
    }
    // Index of the entry that the next counted request tries.
    std::int32_t Count() const { return count; }
    void Count(std::int32_t value) { count = value; }

private:
    std::int32_t count = 0;
    bool isFirst = true;
};

namespace eng {
// Reads {"adSequence": [...], "failOver": "...", "skipFirst": ...}; keys left out keep their defaults.
template <> struct FieldCodec<AdSequence> {
    static std::string typeName() { return "ad sequence"; }
    static Json schema();
    static bool load(AdSequence& out, const Json& v, FieldLoadContext& ctx);
};
}  // namespace eng
