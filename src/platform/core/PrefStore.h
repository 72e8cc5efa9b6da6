// PrefStore: the player's preferences (settings, progress flags, high scores), kept in one
// small SQLite file.
//
// Keys are case-sensitive strings; each holds an int, a float or a string. A read names the
// type it wants and gets the default back when the key is missing or holds another type
// (no conversion: a float read as an int is the default).
//
// Durability: every set call commits its own transaction (WAL journal, synchronous=FULL)
// before it returns, so a crash or a kill loses nothing that a set call reported done.
// Reads are served from a cache loaded at open. Several processes may write the same file;
// they wait for each other's locks, and each one sees the others' writes only when it reopens
// the store. Opening waits two seconds at most in all: a file another program still holds
// locked then serves the values that can be read from it (or the defaults), the writes that
// follow are kept, and the file is opened again at each later write (waiting briefly) and at
// save() until it frees, when the kept writes land over the file's own values.
//
// The file is marked as ours (application_id 'Cnvy', user_version 1, table prefs(key, type,
// value)). A file that is not such a store — garbage, truncated, another program's database,
// a directory, unreadable — is moved aside to "<name>.bad-<YYYYMMDD-HHMMSS>[-n]" with one
// warning and a fresh store takes its place; an empty file (a store that was being created
// when its process died) is simply initialised. When no store can be used at all, the store
// runs from memory (durable() == false) after one warning.
//
// A store may forward a set of keys to a second store that it owns (forwardKeys): reads and
// writes of those keys go to the second store's file, the other keys stay in this one's, and
// save(), all() and the write listener cover both. The game's shared settings live in such a
// second store beside each build's own progress store.
//
// Nothing here throws; failures are logged.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

using PrefValue = std::variant<int, float, std::string>;

class PrefStore {
public:
    using WriteListener = std::function<void(const std::string&, const PrefValue&)>;

    // Opens or creates the store at the path, creating its directory when needed.
    explicit PrefStore(std::filesystem::path path);
    // Memory-only store (tests).
    PrefStore();
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // $XDG_DATA_HOME/convoy/prefs.sqlite3, else ~/.local/share/convoy/prefs.sqlite3.
    // Creates no directories.
    static std::filesystem::path defaultPath();

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    bool has(std::string_view key) const;
    // The stored value whatever its type; nullopt for a missing key.
    std::optional<PrefValue> get(std::string_view key) const;

    // Writes the value to disk, then to the cache. When the disk write fails (disk full,
    // file locked too long) the new value still goes to the cache for the rest of the session,
    // and the write is retried after the next successful write and on save(). The first
    // failure after a good write logs an error naming the key and the file; the failures
    // that follow it, until a write lands again, log nothing more.
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
    // Removes the key (from the store it is forwarded to, for a forwarded key). The write
    // listener is not called. A disk failure is logged; the key is gone for the session.
    void erase(std::string_view key);

    // Checkpoint: retries writes that failed earlier (and a store locked at open, waiting up
    // to two seconds for it) and folds the journal into the file. Cheap; every successful
    // write is already committed. A failure that goes on was told at its first write: save()
    // does not repeat it.
    void save();

    // Every entry, sorted by key: this store's own keys and the forwarded keys' entries in the
    // store they go to.
    std::vector<std::pair<std::string, PrefValue>> all() const;

    // From now on, reads and writes of these keys go to `to` (this store's own entries of them
    // stay in its file, unseen). Call once, before the store is in use.
    void forwardKeys(std::set<std::string, std::less<>> keys, std::unique_ptr<PrefStore> to);
    // The store forwarded keys go to, or nullptr. Its write listener is this store's way of
    // hearing of the forwarded writes: leave it be.
    PrefStore* forwardStore() const;

    // The entries of the store file at the path, read without creating, changing or moving
    // it; empty when there is no such file or it is not a store.
    static std::vector<std::pair<std::string, PrefValue>> readFile(const std::filesystem::path& path);

    // Called after each successful write (on disk, or in memory for a memory-only store),
    // outside the store's lock; also for the writes of forwarded keys.
    void setWriteListener(WriteListener f);

    // Why the game's progress is not reaching the disk now, in a few words for the player
    // ("disk full", "read-only disk", "locked by another program"); empty while it is. A store
    // that runs from memory by request (no file given) reports nothing.
    std::string savingProblem() const;
    // Called once per failure, outside the store's lock, with savingProblem(): when a write
    // fails after writes that landed (or after the open), not again until one lands. Also for
    // the store that forwarded keys go to. A problem the open met is read with savingProblem().
    using FailureListener = std::function<void(const std::string& why)>;
    void setFailureListener(FailureListener f);

    // How long a write waits for another process's lock before it fails (default 5 s); also
    // for the store that forwarded keys go to.
    void setBusyTimeout(std::chrono::milliseconds timeout);

    // The path asked for (also when the store fell back to memory); empty for PrefStore().
    const std::filesystem::path& path() const;
    // True when writes reach a file.
    bool durable() const;

private:
    struct Impl;
    void set(std::string_view key, PrefValue v);
    // True when the key goes to the forward store.
    bool forwards(std::string_view key) const;
    void notify(const std::string& key, const PrefValue& v);
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
