// Trace: convoy-sim's JSON-lines record of a run. Each line has "frame", "t" (unscaled
// seconds) and "kind": log, scene, watch, state, pref, sample, ad, quit, end.
#pragma once

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // "-" writes to stdout; empty writes nothing. Returns false when the file cannot be opened.
    bool open(const std::string& path);
    bool enabled() const { return out_ != nullptr; }
    // Writes one event; `fields` is merged after frame, t and kind.
    void event(std::uint64_t frame, double t, const char* kind, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());

private:
    std::FILE* out_ = nullptr;
    bool owned_ = false;
};

}  // namespace sim
