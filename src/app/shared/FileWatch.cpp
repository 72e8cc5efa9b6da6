/*
 * Detects file changes by comparing stat results between polls. Each watched file holds the state
 * last reported and the state last seen; poll reports a difference only when two looks in a row
 * agree on it.
 */
#include "app/shared/FileWatch.h"

#include <sys/stat.h>

#include <algorithm>

namespace app {

FileWatch::Look FileWatch::look(const std::filesystem::path& file) {
    struct stat st {};
    Look l;
    // A file that cannot be looked at gives the default Look, so two failed looks compare equal
    // and a removal can settle like an edit.
    if (::stat(file.c_str(), &st) != 0) return l;
    l.exists = true;
    l.size = static_cast<std::uintmax_t>(st.st_size);
    l.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    l.inode = static_cast<std::uint64_t>(st.st_ino);
    return l;
}

void FileWatch::watch(const std::vector<std::filesystem::path>& files) {
    std::vector<Watched> next;
    for (auto& f : files) {
        // A path listed twice is watched once, at its first position.
        if (std::any_of(next.begin(), next.end(), [&](const Watched& w) { return w.file == f; })) continue;
        auto old = std::find_if(watched_.begin(), watched_.end(), [&](const Watched& w) { return w.file == f; });
        if (old != watched_.end()) {
            next.push_back(*old);
        } else {
            Look now = look(f);
            next.push_back(Watched{f, now, now, false});
        }
    }
    watched_ = std::move(next);
}

const std::vector<std::filesystem::path>& FileWatch::files() const {
    files_.clear();
    // The returned reference is to a shared buffer that the next call refills.
    for (auto& w : watched_) files_.push_back(w.file);
    return files_;
}

std::vector<std::filesystem::path> FileWatch::poll() {
    std::vector<std::filesystem::path> changed;
    for (auto& w : watched_) {
        Look now = look(w.file);
        if (now == w.told) {
            w.settling = false;  // changed and changed back (or touched to the same state)
        } else if (w.settling && now == w.seen) {
            changed.push_back(w.file);
            w.told = now;
            w.settling = false;
        } else {
            w.settling = true;
        }
        // Updated on each poll, so a file still being written restarts the wait.
        w.seen = now;
    }
    return changed;
}

}  // namespace app
