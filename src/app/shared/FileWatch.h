// FileWatch: tells which of a set of files changed on disk, by looking at each one's size,
// modification time and inode when asked (a live reload asks a few times a second).
//
// Files are watched by path, not by handle, so an editor that saves by writing a new file and
// renaming it over the old one is seen like one that writes in place, and a file that is
// missing for a moment (removed, then written again) is followed when it comes back. A change
// is told once it has settled: the file looks the same on two looks in a row, so a save caught
// half-written is told when it is whole, and a save is told once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app {

class FileWatch {
public:
    // Watches these files from now on (what they are now is the starting point); files
    // watched before and still in the list keep their state, so a change already seen but not
    // yet settled is still told.
    void watch(const std::vector<std::filesystem::path>& files);
    const std::vector<std::filesystem::path>& files() const;
    // Looks at every file once. Returns the files whose change has settled since the last
    // look, each once, in the order watched; empty when nothing changed.
    std::vector<std::filesystem::path> poll();

private:
    struct Look {
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t mtime = 0;  // nanoseconds
        std::uint64_t inode = 0;
        bool operator==(const Look&) const = default;
    };
    static Look look(const std::filesystem::path& file);
    struct Watched {
        std::filesystem::path file;
        Look told;     // what it was when last told (or first watched)
        Look seen;     // what the last look saw
        bool settling = false;  // the last look saw it differ from `told`
    };
    std::vector<Watched> watched_;
    mutable std::vector<std::filesystem::path> files_;
};

}  // namespace app
