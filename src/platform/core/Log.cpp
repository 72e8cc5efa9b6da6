/*
 * Sends each log line to stderr, to an optional file opened for appending, and to registered
 * callbacks, all kept in one process-wide state guarded by a mutex. A write prints to stderr and
 * the file under the lock, then calls copies of the sinks once the lock is released. LogCapture is
 * one such sink: its constructor registers a callback that stores lines, and its destructor
 * removes it.
 */
#include "platform/core/Log.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool toStderr = true;
    std::FILE* file = nullptr;
};

LogState& state() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState s;
    return s;
}

std::filesystem::path defaultLogPath() {
    namespace fs = std::filesystem;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) return fs::path(x) / "convoy" / "convoy.log";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local" / "state" / "convoy" / "convoy.log";
    return fs::path("convoy.log");
}

}  // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        if (s.toStderr) fmt::print(stderr, "[{}] {}\n", logLevelName(level), text);
        if (s.file) {
            fmt::print(s.file, "[{}] {}\n", logLevelName(level), text);
            // Flushed line by line so that the last lines before a crash reach the file.
            std::fflush(s.file);
        }
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    // Sinks run outside the lock so that a sink may log or remove itself.
    for (auto& sink : sinks) sink(level, text);
}

int Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not handed out again after a removal, so an old id cannot remove a
    // newer sink.
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(int id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

void Log::setStderr(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = on;
}

bool Log::openFile(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path p = path.empty() ? defaultLogPath() : fs::path(path);
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    // Opened before the current file is closed, so a failed open leaves the current one in use.
    std::FILE* f = std::fopen(p.c_str(), "a");
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!f) {
        if (s.toStderr) fmt::print(stderr, "[warning] cannot open log file {}; logging to stderr only\n", p.string());
        return false;
    }
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void Log::closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

LogCapture::LogCapture() {
    // The callback holds this object's address, which is why captures cannot be copied.
    id_ = Log::addSink([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() { Log::removeSink(id_); }

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (auto& l : lines_)
        if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace eng
