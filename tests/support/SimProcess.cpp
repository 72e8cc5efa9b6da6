/*
 * Starts convoy-sim through the shell and turns its output into values a test can check. The three
 * entry points differ in the command prefix they build for one shared runner, which appends the
 * quoted arguments, drains stdout, waits for the exit and then loads stderr from a file. The query
 * methods parse the kept stdout again on each call.
 */
#include "support/SimProcess.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace test {

namespace {
// The shell expands nothing inside single quotes, so a quote in the text has to close the string,
// add an escaped quote and reopen it: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::vector<nlohmann::json> SimRun::events() const {
    std::vector<nlohmann::json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] == '{') v.push_back(nlohmann::json::parse(line));
    return v;
}

std::vector<nlohmann::json> SimRun::ofKind(const std::string& kind) const {
    std::vector<nlohmann::json> v;
    for (auto& e : events())
        if (e["kind"] == kind) v.push_back(e);
    return v;
}

nlohmann::json SimRun::firstActive(const std::string& target) const {
    for (auto& e : ofKind("watch"))
        if (e["target"] == target && e["active"] == true) return e;
    return nullptr;
}

namespace {
// popen gives a single pipe, so stderr takes the way through a file. A code of -1 means that the
// shell did not start or did not exit normally.
SimRun runCommand(std::string cmd, const std::filesystem::path& dir, const std::vector<std::string>& args) {
    for (auto& a : args) cmd += " " + quote(a);
    cmd += " 2>" + quote((dir / "err.txt").string());
    SimRun r;
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream e(dir / "err.txt");
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}
}  // namespace

SimRun runSim(const std::filesystem::path& dir, const std::vector<std::string>& args) {
    return runCommand(quote(CONVOY_SIM_PATH) + " --quiet --prefs " + quote((dir / "prefs.sqlite3").string()), dir, args);
}

SimRun runSimWithInput(const std::filesystem::path& dir, const std::vector<std::string>& args, const std::string& input) {
    std::filesystem::path in = dir / "in.txt";
    std::ofstream(in, std::ios::binary) << input;
    std::vector<std::string> all = args;
    std::string cmd = quote(CONVOY_SIM_PATH) + " --quiet --prefs " + quote((dir / "prefs.sqlite3").string());
    for (auto& a : all) cmd += " " + quote(a);
    // The arguments already stand before the redirection, so the runner gets an empty list.
    return runCommand(cmd + " <" + quote(in.string()), dir, {});
}

SimRun runSimWithDataHome(const std::filesystem::path& dir, const std::filesystem::path& dataHome,
                          const std::vector<std::string>& args) {
    return runCommand("XDG_DATA_HOME=" + quote(dataHome.string()) + " " + quote(CONVOY_SIM_PATH) + " --quiet", dir, args);
}

}  // namespace test
