/*
 * Reads one ad sequence from scene JSON and gives the schema for it; both refuse unknown keys but
 * let a "comment" key hold anything.
 */
#include "ads/AdSequence.h"

namespace eng {

Json FieldCodec<AdSequence>::schema() {
    return {{"type", "object"},
            {"properties",
             {{"adSequence", FieldCodec<std::vector<AdNetwork>>::schema()},
              {"failOver", FieldCodec<AdNetwork>::schema()},
              {"skipFirst", {{"type", "boolean"}}},
              {"comment", Json::object()}}},
            {"additionalProperties", false}};
}

bool FieldCodec<AdSequence>::load(AdSequence& out, const Json& v, FieldLoadContext& ctx) {
    if (!v.is_object()) {
        ctx.error("expected an ad sequence {\"adSequence\": [...], \"failOver\": ..., \"skipFirst\": ...}");
        return false;
    }
    // Filled separately and copied to out only if every key loads, so a faulty object leaves out
    // unchanged.
    AdSequence s;
    bool ok = true;
    std::string outer = ctx.element;
    for (auto& [key, value] : v.items()) {
        ctx.element = outer + "." + key;
        // The load stands before "&& ok" so that it still runs after an earlier failure, and one
        // pass reports all faulty keys.
        if (key == "adSequence") ok = FieldCodec<std::vector<AdNetwork>>::load(s.adSequence, value, ctx) && ok;
        else if (key == "failOver") ok = FieldCodec<AdNetwork>::load(s.failOver, value, ctx) && ok;
        else if (key == "skipFirst") ok = FieldCodec<bool>::load(s.skipFirst, value, ctx) && ok;
        else if (key != "comment") {
            ctx.error("unknown key \"" + key + "\" (expected adSequence, failOver, skipFirst)");
            ok = false;
        }
    }
    ctx.element = outer;
    if (ok) out = s;
    return ok;
}

}  // namespace eng
