// Test support: runs the convoy-sim binary and collects its exit status, stdout, stderr and
// trace events.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

struct SimRun {
    int code = -1;
    std::string out, err;
    // The JSON lines of stdout (the trace, with --trace -).
    std::vector<nlohmann::json> events() const;
    // The events of one kind, in order.
    std::vector<nlohmann::json> ofKind(const std::string& kind) const;
    // The first "watch" event that reports the target active, or null.
    nlohmann::json firstActive(const std::string& target) const;
};

// Runs convoy-sim --quiet --prefs DIR/prefs.sqlite3 ARGS..., with stderr kept in DIR.
SimRun runSim(const std::filesystem::path& dir, const std::vector<std::string>& args);
// Runs convoy-sim --quiet --prefs DIR/prefs.sqlite3 ARGS... with `input` on its standard input.
SimRun runSimWithInput(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& input);
// Runs convoy-sim --quiet ARGS... on the user's stores, with XDG_DATA_HOME set to DATA_HOME
// and stderr kept in DIR.
SimRun runSimWithDataHome(const std::filesystem::path& dir, const std::filesystem::path& dataHome,
                          const std::vector<std::string>& args);

}  // namespace test
