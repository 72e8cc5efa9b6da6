// Log: the engine's debug log.
//
// Three levels (information, warning, error). Every line goes to stderr (unless quiet),
// to the log file in $XDG_STATE_HOME/convoy/ once one is opened, and to every attached
// sink (tests capture lines this way; convoy-sim turns them into trace events).
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// Lower-case level name as it appears in traces: "info", "warning", "error".
const char* logLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Writes one line at the given level.
    static void write(LogLevel level, std::string_view text);
    static void info(std::string_view text) { write(LogLevel::Info, text); }
    static void warning(std::string_view text) { write(LogLevel::Warning, text); }
    static void error(std::string_view text) { write(LogLevel::Error, text); }

    // Adds a sink; returns its id for removeSink.
    static int addSink(Sink sink);
    static void removeSink(int id);

    // Silences (or restores) the stderr copy; sinks and the file still get every line.
    static void setStderr(bool on);

    // Opens the log file (appending). An empty path means $XDG_STATE_HOME/convoy/convoy.log.
    // Returns false, with a warning on stderr, when the file cannot be opened.
    static bool openFile(const std::string& path = {});
    static void closeFile();
};

// Collects log lines while it lives; for tests.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // True when some line at the level contains the text.
    bool contains(LogLevel level, std::string_view text) const;
    void clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    int id_;
};

}  // namespace eng
