/*
 * Builds one ordered JSON object per event and either adds it to the collecting vector, which
 * takes precedence, or writes it as a flushed line to the open stream; stdout is never closed
 * here.
 */
#include "app/shared/Trace.h"

#include <cmath>

namespace app {

Trace::~Trace() {
    if (out_ && owned_) std::fclose(out_);
}

bool Trace::open(const std::string& path) {
    if (path.empty()) return true;
    if (path == "-") {
        out_ = stdout;
        owned_ = false;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    owned_ = out_ != nullptr;
    return out_ != nullptr;
}

void Trace::event(std::uint64_t frame, double t, const char* kind, const nlohmann::ordered_json& fields) {
    if (!enabled()) return;
    nlohmann::ordered_json j;
    j["frame"] = frame;
    // Round to microseconds so that traces diff cleanly.
    j["t"] = std::round(t * 1e6) / 1e6;
    if (wall_) j["wall"] = std::round(wall_() * 1e6) / 1e6;
    j["kind"] = kind;
    for (auto& [k, v] : fields.items()) j[k] = v;
    if (collect_) {
        collect_->push_back(std::move(j));
        return;
    }
    // With the default handler, dump() throws on text that is not valid UTF-8; this one
    // substitutes a replacement character, so the event still gets written.
    std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(line.c_str(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace app
