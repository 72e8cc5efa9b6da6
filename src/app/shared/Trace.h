// Trace: the JSON-lines record of a run (convoy-sim's and convoy's --trace). Each line has
// "frame", "t" (unscaled seconds) and "kind": log, scene, build, watch, value, state, pref,
// sample, ad, quit, end (docs/convoy-sim.md). Every line is flushed as it is written, so the
// file shows the run as it goes and keeps what came before a crash.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class Trace {
public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // "-" writes to stdout; empty writes nothing. Returns false when the file cannot be opened.
    bool open(const std::string& path);
    // Keeps the events in `into` instead of writing them (convoy-sim --serve answers with them).
    void collect(std::vector<nlohmann::ordered_json>& into) { collect_ = &into; }
    bool enabled() const { return out_ != nullptr || collect_ != nullptr; }
    // Writes one event; `fields` is merged after frame, t and kind.
    void event(std::uint64_t frame, double t, const char* kind, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    // From here on every line also carries "wall": the seconds `clock` gives (the desktop's
    // real time since its sound device opened, so that a line can be found in a recording of
    // that device even when a loaded machine made the game's clock fall behind).
    void setWallClock(std::function<double()> clock) { wall_ = std::move(clock); }

private:
    std::function<double()> wall_;
    std::FILE* out_ = nullptr;
    bool owned_ = false;
    std::vector<nlohmann::ordered_json>* collect_ = nullptr;
};

}  // namespace app
