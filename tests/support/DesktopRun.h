// Test support: the desktop binary, and one run of a shell command line that starts it, with
// its exit status and what it wrote to stderr.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

// The desktop binary sits beside convoy-sim.
inline std::string convoyPath() { return (std::filesystem::path(CONVOY_SIM_PATH).parent_path() / "convoy").string(); }

struct DesktopRun {
    int code = -1;
    std::string err;
};

// Runs `cmd` through the shell, its stderr kept in `errFile` and its stdout dropped.
inline DesktopRun shell(const std::string& cmd, const std::filesystem::path& errFile) {
    DesktopRun r;
    int status = std::system((cmd + " 2>" + errFile.string() + " >/dev/null").c_str());
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

}  // namespace test
