// Test support: the desktop game with its real devices. Runs convoy under a virtual display
// (xvfb-run) with OpenAL Soft writing its mix to a WAV file (the wave-file backend named by
// ALSOFT_CONF), and reads back the exit status, stderr, the trace and the recording: its
// loudness (dBFS RMS) and zero crossings in short windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace test {

// A WAV file as OpenAL Soft's wave backend writes it (PCM 16-bit or 32-bit float, plain or
// extensible header).
struct Recording {
    int rate = 0;
    int channels = 0;
    std::vector<float> frames;  // interleaved, -1 ... 1
};
std::optional<Recording> readWav(const std::filesystem::path& path);

// The recording in windows of kWindow seconds.
constexpr double kWindow = 0.05;
struct Window {
    double db;   // RMS over all channels, dBFS
    double zcr;  // zero crossings per second of the channels' mean
};
std::vector<Window> windows(const Recording& r, double seconds = kWindow);
// "windows (dB/zcr): -90/0 -20/440 ...", for failure messages.
std::string describe(const std::vector<Window>& w);


struct Take {
    int code = -1;
    std::string err;
    std::vector<Window> windows;
    bool read = false;                 // a WAV file was written and read
    std::vector<nlohmann::json> trace;  // the --trace lines, when the run was given `traced`
    // The trace's events of one kind, in order.
    std::vector<nlohmann::json> ofKind(const std::string& kind) const;
};

// Runs `convoy --prefs P --timeline T ARGS` on a 1280x720 virtual screen, recording its mix;
// with `traced`, also --trace into a file that is read back. Each of ARGS is put into the
// shell command as written ("--pref SoundOn=True" is two words).
Take recordDesktop(const std::vector<std::string>& args, const nlohmann::json& timeline, bool traced = false);

}  // namespace test
