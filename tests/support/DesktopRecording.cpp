/*
 * Runs the desktop program under a virtual display with its sound written to a WAV file, and turns
 * the result into numbers a test can check. recordDesktop writes the sound configuration and the
 * timeline to a temporary folder, runs the program through the shell and waits for it to end. Only
 * then does it read back the error text, the sound and the trace. The sound passes through
 * readWav, which yields samples between -1 and 1, and then through windows, which reduces them to
 * a level and a crossing rate per stretch of time.
 */
#include "support/DesktopRecording.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/EngineFixture.h"

namespace test {

namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian: the bytes 44 AC 00 00 (hex) make 44100. The top byte is widened
// before the shift because, as an int, a value of 128 or more would run into the sign bit.
std::uint32_t u32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t u16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Wraps a text in single quotes for the shell. A quote inside has to close the string, add an
// escaped quote and open it again, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that cannot be opened gives an empty text, which recordDesktop relies on when no trace
// was asked for.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::optional<Recording> readWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return std::nullopt;
    Recording r;
    int format = 0, bits = 0;
    std::size_t pos = 12;
    // Each chunk is a four-letter name, a four-byte size and a body. Unknown chunks are skipped,
    // and the function returns at the first data chunk.
    while (pos + 8 <= b.size()) {
        std::uint32_t size = u32(&b[pos + 4]);
        const unsigned char* body = &b[pos + 8];
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            format = u16(body);
            r.channels = u16(body + 2);
            r.rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE && size >= 40) format = u16(body + 24);  // the sub-format's tag
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            // A recording cut short may leave the size unwritten: then the data runs to the end.
            std::size_t n = size && pos + 8 + size <= b.size() ? size : b.size() - pos - 8;
            // No channels yet means that the data came before any usable format chunk. This also
            // protects the division by r.channels below.
            if (r.channels <= 0) return std::nullopt;
            // Dividing by 32768 maps -32768 to -1 and 16384 to 0.5. The loop bound drops an odd
            // last byte.
            if (format == 1 && bits == 16) {
                for (std::size_t i = 0; i + 1 < n; i += 2) r.frames.push_back(static_cast<std::int16_t>(u16(body + i)) / 32768.0f);
            } else if (format == 3 && bits == 32) {
                for (std::size_t i = 0; i + 3 < n; i += 4) {
                    float f;
                    std::uint32_t v = u32(body + i);
                    // Copying the bytes is the permitted way to read the bits of an integer as a
                    // float; a pointer cast would break the aliasing rules.
                    std::memcpy(&f, &v, 4);
                    r.frames.push_back(f);
                }
            } else {
                return std::nullopt;
            }
            // Cuts off a last frame that lacks a channel: 7 stereo samples become 6.
            r.frames.resize(r.frames.size() / r.channels * r.channels);
            return r;
        }
        // Chunks start at even offsets, so an odd size is followed by one padding byte: a size of
        // 5 moves on by 14.
        pos += 8 + size + (size & 1);
    }
    return std::nullopt;
}

std::vector<Window> windows(const Recording& r, double seconds) {
    std::vector<Window> out;
    // Half a second at 44100 frames a second gives windows of 22050 frames, and a shorter rest at
    // the end is dropped. seconds must cover at least one frame, because the loop advances by len.
    auto len = static_cast<std::size_t>(seconds * r.rate);
    std::size_t ch = static_cast<std::size_t>(r.channels), total = r.frames.size() / ch;
    for (std::size_t s = 0; s + len <= total; s += len) {
        double sum = 0;
        int crossings = 0;
        float last = 0;
        for (std::size_t i = s; i < s + len; ++i) {
            float mean = 0;
            for (std::size_t c = 0; c < ch; ++c) {
                float v = r.frames[i * ch + c];
                sum += static_cast<double>(v) * v;
                mean += v;
            }
            // Counts sign changes of the channels' sum, whose size does not matter. A pure tone
            // crosses twice per cycle, so 440 Hz gives about 880 a second.
            if (i > s && (mean < 0) != (last < 0)) ++crossings;
            last = mean;
        }
        double rms = std::sqrt(sum / static_cast<double>(len * ch));
        // The floor keeps silence from taking the logarithm of 0 and makes it -240 dB. An RMS of
        // 0.5 gives about -6 dB.
        out.push_back({20 * std::log10(std::max(rms, 1e-12)), crossings / seconds});
    }
    return out;
}

std::string describe(const std::vector<Window>& w) {
    std::string s;
    char buf[48];
    for (std::size_t i = 0; i < w.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%.0f/%.0f", i ? " " : "", w[i].db, w[i].zcr);
        s += buf;
    }
    return "windows (dB/zcr): " + s;
}


std::vector<nlohmann::json> Take::ofKind(const std::string& kind) const {
    std::vector<nlohmann::json> v;
    for (auto& e : trace)
        if (e["kind"] == kind) v.push_back(e);
    return v;
}

Take recordDesktop(const std::vector<std::string>& args, const nlohmann::json& timeline, bool traced) {
    TempDir dir;
    auto wav = dir.path() / "mix.wav";
    // The wave driver writes the mix to the file instead of playing it. int16 samples are one of
    // the two formats that readWav takes.
    dir.write("alsoft.conf", "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                             "hrtf = false\ndither = false\n[wave]\nfile = " + wav.string() + "\n");
    dir.write("timeline.json", timeline.dump());
    std::string convoy = (fs::path(CONVOY_SIM_PATH).parent_path() / "convoy").string();
    // As in the screenshot tests: the display's and driver's libraries leak at exit under the
    // sanitizer build, so leak checks are off for this one process.
    std::string cmd = "xvfb-run -a -s '-screen 0 1280x720x24' env -u WAYLAND_DISPLAY ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 "
                      "ALSOFT_CONF=" + quote((dir.path() / "alsoft.conf").string()) + " " + quote(convoy) +
                      " --prefs " + quote((dir.path() / "prefs.sqlite3").string()) + " --timeline " +
                      quote((dir.path() / "timeline.json").string());
    if (traced) cmd += " --trace " + quote((dir.path() / "trace.jsonl").string());
    // Arguments reach the shell unquoted, unlike the paths, so one that holds a space splits into
    // several words.
    for (auto& a : args) cmd += " " + a;
    cmd += " 2>" + quote((dir.path() / "err.txt").string()) + " >/dev/null";
    Take t;
    int status = std::system(cmd.c_str());
    // system returns a wait status, not an exit code. A program ended by a signal has no exit code
    // and is reported as -1.
    t.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    t.err = slurp(dir.path() / "err.txt");
    // If no readable sound was written, t.read stays false and the windows stay empty, so check it
    // before the levels.
    if (auto r = readWav(wav)) {
        t.read = true;
        t.windows = windows(*r);
    }
    std::istringstream lines(slurp(dir.path() / "trace.jsonl"));
    // Only lines that open an object are parsed. The false argument makes the parser return a
    // discarded value for a broken line instead of throwing.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '{') t.trace.push_back(nlohmann::json::parse(line, nullptr, false));
    return t;
}

}  // namespace test
