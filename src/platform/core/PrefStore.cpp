#include "platform/core/PrefStore.h"

#include <chrono>
#include <thread>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include <fmt/format.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace eng {
namespace fs = std::filesystem;

namespace {

// 'Cnvy' in the database header marks the file as a convoy preference store.
constexpr int kApplicationId = 0x436E7679;
constexpr int kSchemaVersion = 1;
constexpr int kDefaultBusyMs = 5000;
// Opening the store waits at most this long in all for another program's lock, so that a start
// never stalls for long; the game then plays on and saves once the lock frees.
constexpr int kOpenWaitMs = 2000;
// While the file is held locked, each later write waits only this long for it.
constexpr int kLockedRetryMs = 50;

// The value column has no declared type, so SQLite keeps each value in the storage class it was
// bound with, which load() checks against the type column. It also allows NULL, which is how a NaN
// float is stored.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),"
    " value"
    ") WITHOUT ROWID";
// The type is replaced together with the value, so a key may change from int to string without
// being deleted first.
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";

// Files SQLite keeps next to the database (journals and the shared-memory index).
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

std::string quoted(const fs::path& p) { return fmt::format("'{}'", p.string()); }

// What opening a file as the store came to.
enum class Verdict {
    Ok,        // a working, writable store
    Bad,       // the file is not a store of ours; move it aside
    Unusable,  // the file may be fine but cannot be used now (read-only, ...)
    Locked,    // another program holds the file locked; it may be free later
};

// The reason is text for the warning that open() logs, and is empty when the verdict is Ok.
struct Outcome {
    Verdict verdict;
    std::string reason;
};

// A failed SQLite call says whether the file itself is at fault.
Verdict verdictFor(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT: return Verdict::Bad;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Verdict::Locked;
        default: return Verdict::Unusable;
    }
}

// Owns one prepared statement and finalizes it on every way out of a scope. Finalizing null does
// nothing, so a failed prepare needs no special handling.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(stmt_); }
    int prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    sqlite3_stmt* get() const { return stmt_; }
    void finalize() {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement that returns a single integer; false on error (rc holds the code).
bool queryInt(sqlite3* db, const char* sql, long long& out, int& rc) {
    Statement st;
    rc = st.prepare(db, sql);
    if (rc != SQLITE_OK) return false;
    rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) {
        // No row at all is not a success for the caller, so the code for a normal end is turned
        // into an error.
        if (rc == SQLITE_DONE) rc = SQLITE_ERROR;
        return false;
    }
    out = sqlite3_column_int64(st.get(), 0);
    rc = SQLITE_OK;
    return true;
}

// Runs every statement in the string and stops at the first error. The message is not returned
// here; callers fetch it from the connection.
int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool pathExists(const fs::path& p) {
    std::error_code ec;
    // Does not follow links, so a dangling symlink still counts as a name that is taken.
    return fs::exists(fs::symlink_status(p, ec));
}

// A busy handler that waits for a lock until a deadline (a time_point), in short sleeps.
int waitUntil(void* deadline, int) {
    if (std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(deadline)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return 1;
}

// A failure's reason (SQLite's message, or the open's) in the player's words.
std::string forThePlayer(std::string_view reason) {
    auto has = [&](std::string_view w) { return reason.find(w) != std::string_view::npos; };
    if (has("full")) return "disk full";
    if (has("read-only") || has("readonly") || has("Read-only") || has("ermission")) return "read-only disk";
    if (has("locked") || has("busy")) return "locked by another program";
    return "the disk refuses it";
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    // Appends to the file name itself, where the / operator would start a new path component:
    // "prefs.sqlite3" and "-wal" give "prefs.sqlite3-wal".
    fs::path r = p;
    r += std::string(suffix);
    return r;
}

const char* typeName(const PrefValue& v) {
    // These names must match the CHECK list in the table and the strings load() compares with.
    switch (v.index()) {
        case 0: return "int";
        case 1: return "float";
        default: return "string";
    }
}

}  // namespace

struct PrefStore::Impl {
    fs::path path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int busyMs = kDefaultBusyMs;
    mutable std::mutex mutex;
    std::map<std::string, PrefValue, std::less<>> cache;
    std::set<std::string, std::less<>> pending;  // cached values whose disk write failed
    std::string lastError;                       // why the last disk write failed
    bool lastBusy = false;                       // ... and whether a lock was the reason
    // Another program held the file locked when it was to be opened: the values written since
    // are kept (pending) and the file is opened again at each write and save until it frees.
    bool locked = false;
    std::chrono::steady_clock::time_point openUntil;  // how long an open waits for a lock
    WriteListener listener;
    FailureListener failureListener;
    std::string problem;  // savingProblem(): set with each failure, cleared when a write lands
    // Keys kept in another store, and that store; fixed before the store is in use.
    std::set<std::string, std::less<>> forwarded;
    std::unique_ptr<PrefStore> forwardTo;

    ~Impl() { close(); }

    // Finalizes the statement first, because SQLite puts off the real close while a statement is
    // outstanding. It can be called repeatedly, and it leaves the cache alone so that loaded
    // values outlive the connection.
    void close() {
        sqlite3_finalize(upsert);
        upsert = nullptr;
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // SQLite hands back a null connection only when it cannot allocate one, hence the fixed text.
    std::string errmsg() const { return db ? sqlite3_errmsg(db) : "out of memory"; }

    void open();
    Outcome tryOpen();
    bool reopenIfFree(int waitMs);
    Outcome examine(bool& pristine);
    Outcome initialise();
    Outcome load(sqlite3* from);
    std::optional<fs::path> moveAside(std::string& error);
    void loadReadOnly(bool withoutJournal = false);

    int persist(std::string_view key, const PrefValue& v);
    void flushPending();
};

void PrefStore::Impl::open() {
    if (path.empty()) {
        Log::warning("prefs: no file given; preferences will not be saved this session");
        return;
    }
    std::error_code ec;
    if (fs::path dir = path.parent_path(); !dir.empty()) {
        fs::create_directories(dir, ec);
        if (ec) {
            problem = "no place to keep it";
            Log::warning(fmt::format("prefs: cannot create the directory {} for {} ({}); preferences will not be "
                                     "saved this session",
                                     quoted(dir), quoted(path), ec.message()));
            return;
        }
    }

    openUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min(busyMs, kOpenWaitMs));
    Outcome first{Verdict::Ok, {}};
    auto st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        first = {Verdict::Bad, "it is not a regular file"};
    } else if (fs::exists(st) && ::access(path.c_str(), R_OK) != 0) {
        first = {Verdict::Bad, fmt::format("it cannot be read: {}", std::strerror(errno))};
    } else {
        first = tryOpen();
    }
    if (first.verdict == Verdict::Ok) return;

    if (first.verdict == Verdict::Locked) {
        close();
        if (cache.empty()) loadReadOnly();
        locked = true;
        problem = forThePlayer("locked");
        lastError = first.reason;
        lastBusy = true;
        Log::warning(fmt::format("prefs: {} is locked by another program ({}); playing on with {}, and what changes "
                                 "is saved once it frees",
                                 quoted(path), first.reason, cache.empty() ? "the defaults" : "its values"));
        return;
    }

    if (first.verdict == Verdict::Unusable) {
        close();
        if (cache.empty()) loadReadOnly();
        problem = forThePlayer(first.reason);
        Log::warning(fmt::format("prefs: cannot write to {} ({}); {}preferences will not be saved this session",
                                 quoted(path), first.reason,
                                 cache.empty() ? "" : "its values are loaded, but "));
        return;
    }

    close();
    cache.clear();
    std::string moveError;
    auto aside = moveAside(moveError);
    if (!aside) {
        problem = forThePlayer(moveError);
        Log::warning(fmt::format("prefs: {} is not a usable preference store ({}) and cannot be moved aside ({}); "
                                 "preferences will not be saved this session",
                                 quoted(path), first.reason, moveError));
        return;
    }
    Outcome fresh = tryOpen();
    if (fresh.verdict == Verdict::Ok) {
        Log::warning(fmt::format("prefs: {} is not a usable preference store ({}); moved it aside to {} and started "
                                 "a fresh store",
                                 quoted(path), first.reason, quoted(*aside)));
        return;
    }
    close();
    cache.clear();
    problem = forThePlayer(fresh.reason);
    Log::warning(fmt::format("prefs: {} is not a usable preference store ({}); moved it aside to {}, but a fresh "
                             "store cannot be created ({}); preferences will not be saved this session",
                             quoted(path), first.reason, quoted(*aside), fresh.reason));
}

Outcome PrefStore::Impl::tryOpen() {
    bool existed = pathExists(path);
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string why = errmsg();
        return {existed ? verdictFor(rc) : Verdict::Unusable, why};
    }
    sqlite3_extended_result_codes(db, 1);
    // Every statement of the open shares one deadline; writes later wait busyMs each.
    sqlite3_busy_handler(db, waitUntil, &openUntil);
    // Until the file is known to be ours, closing must not fold a leftover journal into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    exec(db, "PRAGMA synchronous = FULL");

    bool pristine = false;
    if (auto r = examine(pristine); r.verdict != Verdict::Ok) return r;
    // Every file, whatever it holds, before the first write: a small file's full check costs
    // little and catches torn or truncated pages, rows out of key order (which a quick check
    // passes, and where a write would land beside a stale row that a restart reads back), and
    // a file that looks empty but is damaged (a page nothing uses), which would otherwise take
    // the game's progress and be found damaged at the next start.
    {
        Statement check;
        rc = check.prepare(db, "PRAGMA integrity_check(1)");
        if (rc == SQLITE_OK) rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return {verdictFor(rc), errmsg()};
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        std::string result = text ? text : "";
        std::replace(result.begin(), result.end(), '\n', ' ');
        if (result != "ok") return {Verdict::Bad, fmt::format("it failed its integrity check: {}", result)};
    }
    if (pristine) {
        if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::Unusable, "the file is read-only"};
        if (auto r = initialise(); r.verdict != Verdict::Ok) return r;
    }

    // Already WAL after the first open; a busy neighbour may keep us in the rollback journal this time,
    // which is just as safe.
    exec(db, "PRAGMA journal_mode = WAL");

    if (auto r = load(db); r.verdict != Verdict::Ok) return r;
    if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::Unusable, "the file is read-only"};

    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc != SQLITE_OK) return {verdictFor(rc), errmsg()};
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(db, busyMs);
    return {Verdict::Ok, {}};
}

// The file was locked at open: tries again, waiting at most waitMs. Once it opens, the file's
// values come back with this session's unsaved writes over them, and those are written.
bool PrefStore::Impl::reopenIfFree(int waitMs) {
    auto session = std::move(cache);
    cache.clear();
    openUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    Outcome r = tryOpen();
    if (r.verdict != Verdict::Ok) {
        close();
        cache = std::move(session);
        if (r.verdict != Verdict::Locked) {
            locked = false;  // no longer a lock: nothing more to wait for
            problem = forThePlayer(r.reason);
            Log::warning(fmt::format("prefs: {} can no longer be opened ({}); preferences will not be saved this session",
                                     quoted(path), r.reason));
        }
        return false;
    }
    locked = false;
    problem.clear();
    for (auto& key : pending)
        if (auto it = session.find(key); it != session.end()) cache.insert_or_assign(it->first, it->second);
    const std::size_t kept = pending.size();
    flushPending();
    Log::info(fmt::format("prefs: {} is free again; saved {} value(s) kept meanwhile", quoted(path), kept - pending.size()));
    return true;
}

// Decides whether the open database is ours, a pristine (empty) one, or something else.
Outcome PrefStore::Impl::examine(bool& pristine) {
    // One statement, so one snapshot: another process may be initialising the file right now.
    Statement st;
    int rc = st.prepare(db,
                        "SELECT (SELECT count(*) FROM sqlite_schema), (SELECT application_id FROM pragma_application_id),"
                        " (SELECT user_version FROM pragma_user_version)");
    if (rc == SQLITE_OK) rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW) return {verdictFor(rc), errmsg()};
    const long long objects = sqlite3_column_int64(st.get(), 0);
    const long long appId = sqlite3_column_int64(st.get(), 1);
    const long long version = sqlite3_column_int64(st.get(), 2);
    st.finalize();  // ends the read before the table probe
    // All three must be zero. A database with three tables and no application id is not pristine,
    // and its id of 0 then fails the next test, so it is never written into.
    pristine = objects == 0 && appId == 0 && version == 0;
    if (pristine) return {Verdict::Ok, {}};
    if (appId != kApplicationId) return {Verdict::Bad, "it is another program's database"};
    if (version != kSchemaVersion)
        return {Verdict::Bad, fmt::format("it has unknown schema version {}", version)};
    // Preparing resolves the table and column names, so a missing one shows up here without a row
    // being read.
    Statement probe;
    if (probe.prepare(db, kSelectAll) != SQLITE_OK)
        return {Verdict::Bad, fmt::format("its preference table is missing or malformed: {}", errmsg())};
    return {Verdict::Ok, {}};
}

// Writes the schema into a pristine database. Another process may be doing the same, so the
// check is repeated under the write lock.
Outcome PrefStore::Impl::initialise() {
    // Takes the write lock at once, so no other process can create the schema between the check
    // and the CREATE TABLE.
    int rc = exec(db, "BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) return {verdictFor(rc), errmsg()};
    bool pristine = false;
    // If another process got there first, this finds its finished store, pristine stays false, and
    // the transaction commits without changing anything.
    Outcome r = examine(pristine);
    if (r.verdict == Verdict::Ok && pristine) {
        std::string ddl = fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {}; {}", kApplicationId,
                                      kSchemaVersion, kCreateTable);
        rc = exec(db, ddl.c_str());
        if (rc != SQLITE_OK) r = {verdictFor(rc), errmsg()};
    }
    if (r.verdict == Verdict::Ok) {
        rc = exec(db, "COMMIT");
        if (rc != SQLITE_OK) r = {verdictFor(rc), errmsg()};
    }
    // Also needed after a failed COMMIT, which can leave the transaction open and the write lock
    // held.
    if (r.verdict != Verdict::Ok) exec(db, "ROLLBACK");
    return r;
}

// Reads all rows into a local map and replaces the cache only after the last one, so a failed read
// leaves the cache as it was. Malformed rows are counted and skipped but stay in the file. The
// connection is a parameter because loadReadOnly() uses one of its own.
Outcome PrefStore::Impl::load(sqlite3* from) {
    Statement st;
    int rc = st.prepare(from, kSelectAll);
    if (rc != SQLITE_OK) return {verdictFor(rc), sqlite3_errmsg(from)};
    std::map<std::string, PrefValue, std::less<>> rows;
    int skipped = 0;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
        auto* s = st.get();
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // Taking the length from SQLite keeps any zero bytes inside the key. It is asked for after
        // the text, so it counts the bytes of that form.
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        std::string_view type = t ? t : "";
        int storage = sqlite3_column_type(s, 2);
        if (type == "int" && storage == SQLITE_INTEGER) {
            long long v = sqlite3_column_int64(s, 2);
            // An integer that does not fit is not truncated: 3000000000 exceeds 2147483647, so the
            // row falls through to the skipped count.
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                rows[key] = static_cast<int>(v);
                continue;
            }
        } else if (type == "float" && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            // persist() widened the float to a double, so narrowing gives back the same value. A
            // stored integer 3 reads as 3.0.
            rows[key] = static_cast<float>(sqlite3_column_double(s, 2));
            continue;
        } else if (type == "float" && storage == SQLITE_NULL) {
            // SQLite stores NaN as NULL.
            rows[key] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (type == "string" && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            // SQLite may return null for a zero-length value, which becomes an empty string.
            auto* p = static_cast<const char*>(sqlite3_column_blob(s, 2));
            rows[key] = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, 2)));
            continue;
        }
        ++skipped;
    }
    // The loop also ends on an error; anything other than a normal end discards the rows read so
    // far.
    if (rc != SQLITE_DONE) return {verdictFor(rc), sqlite3_errmsg(from)};
    cache = std::move(rows);
    if (skipped > 0)
        Log::warning(fmt::format("prefs: ignored {} malformed entr{} in {}", skipped, skipped == 1 ? "y" : "ies",
                                 quoted(path)));
    return {Verdict::Ok, {}};
}

// Reads what it can from a store that cannot be written (read-only file or directory). When
// SQLite cannot set up its shared journal index beside the file, the file is read as immutable,
// which misses only writes still in a journal left by a crash. `withoutJournal` reads it as
// immutable straight away: for a file with no write-ahead log beside it, which a read-only
// connection would otherwise leave behind.
void PrefStore::Impl::loadReadOnly(bool withoutJournal) {
    std::string uri = "file:";
    for (char c : path.string()) {
        if (c == '%' || c == '?' || c == '#')
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    for (const char* query : {"?mode=ro", "?mode=ro&immutable=1"}) {
        if (withoutJournal && query == std::string_view("?mode=ro")) continue;
        sqlite3* ro = nullptr;
        bool loaded = false;
        if (sqlite3_open_v2((uri + query).c_str(), &ro, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_handler(ro, waitUntil, &openUntil);
            long long appId = 0, version = 0;
            int rc = SQLITE_OK;
            loaded = queryInt(ro, "PRAGMA application_id", appId, rc) &&
                     queryInt(ro, "PRAGMA user_version", version, rc) && appId == kApplicationId &&
                     version == kSchemaVersion && load(ro).verdict == Verdict::Ok;
        }
        sqlite3_close_v2(ro);
        if (loaded) return;
    }
}

// Renames the file (and SQLite's companion files) to "<name>.bad-<stamp>[-n]".
std::optional<fs::path> PrefStore::Impl::moveAside(std::string& error) {
    fs::path base = path;
    base += ".bad-" + timestamp();
    fs::path target = base;
    // A leftover "-wal" also marks a name as taken, because the journal moved below would collide
    // with it. A second move within the same second gets "-1" added.
    for (int n = 1; pathExists(target) || pathExists(withSuffix(target, "-wal")); ++n) {
        if (n > 9999) {
            error = "too many files moved aside already";
            return std::nullopt;
        }
        target = withSuffix(base, fmt::format("-{}", n));
    }
    std::error_code ec;
    // The main file goes first: if it cannot be renamed, nothing has moved and its journals are
    // still beside it.
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // A journal left beside the old file goes with it: it belongs to the old file and must not be
    // replayed into the fresh store. Empty journals and the shared-memory index hold nothing.
    for (const char* suffix : kCompanions) {
        fs::path from = withSuffix(path, suffix);
        if (!pathExists(from)) continue;
        bool keep = std::string_view(suffix) != "-shm" && fs::file_size(from, ec) > 0 && !ec;
        if (keep) fs::rename(from, withSuffix(target, suffix), ec);
        // A journal that could not be moved is deleted, since under the old name SQLite would take
        // it for the fresh store's.
        if (!keep || ec) fs::remove(from, ec);
    }
    return target;
}

int PrefStore::Impl::persist(std::string_view key, const PrefValue& v) {
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(upsert, 2, typeName(v), -1, SQLITE_STATIC);
    if (auto* i = std::get_if<int>(&v))
        sqlite3_bind_int(upsert, 3, *i);
    else if (auto* f = std::get_if<float>(&v))
        sqlite3_bind_double(upsert, 3, static_cast<double>(*f));
    else {
        auto& s = std::get<std::string>(v);
        sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(upsert);
    if (rc != SQLITE_DONE) {
        lastError = sqlite3_errmsg(db);
        lastBusy = verdictFor(rc) == Verdict::Locked;
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Retries each pending key with its current cached value, so three failed writes to one key become
// a single write of the latest. Keys that fail again stay pending. The caller holds the lock.
void PrefStore::Impl::flushPending() {
    for (auto it = pending.begin(); it != pending.end();) {
        auto c = cache.find(*it);
        if (c == cache.end() || persist(c->first, c->second) == SQLITE_OK)
            it = pending.erase(it);
        else
            ++it;
    }
}

PrefStore::PrefStore(std::filesystem::path path) : impl_(std::make_unique<Impl>()) {
    try {
        impl_->path = std::move(path);
        impl_->open();
    } catch (const std::exception& e) {
        // Whatever was thrown, the store ends up with a null db and goes on in memory.
        impl_->close();
        Log::warning(fmt::format("prefs: cannot open {} ({}); preferences will not be saved this session",
                                 quoted(impl_->path), e.what()));
    } catch (...) {
        impl_->close();
        Log::warning(fmt::format("prefs: cannot open {}; preferences will not be saved this session",
                                 quoted(impl_->path)));
    }
}

// A store without a file: open() is not called, so db stays null and values last as long as the
// object.
PrefStore::PrefStore() : impl_(std::make_unique<Impl>()) {}

PrefStore::~PrefStore() = default;

// With XDG_DATA_HOME unset and HOME set to "/home/u", this gives
// "/home/u/.local/share/convoy/prefs.sqlite3".
std::filesystem::path PrefStore::defaultPath() {
    fs::path base;
    // Relative XDG paths are invalid and ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
        base = x;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            // HOME can be missing, for example in a service; the user database is asked next, and
            // the current directory is the last resort.
            if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
        }
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "convoy" / "prefs.sqlite3";
}

// Reads both fields without the lock, which relies on forwardKeys() having run before the store is
// shared between threads.
bool PrefStore::forwards(std::string_view key) const {
    return impl_->forwardTo && impl_->forwarded.find(key) != impl_->forwarded.end();
}

int PrefStore::getInt(std::string_view key, int def) const {
    if (forwards(key)) return impl_->forwardTo->getInt(key, def);
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return def;
    // Types are not converted: a key holding the float 2.5 read with getInt and a default of 7
    // gives 7.
    auto* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float PrefStore::getFloat(std::string_view key, float def) const {
    if (forwards(key)) return impl_->forwardTo->getFloat(key, def);
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return def;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string PrefStore::getString(std::string_view key, std::string_view def) const {
    if (forwards(key)) return impl_->forwardTo->getString(key, def);
    try {
        std::lock_guard lock(impl_->mutex);
        auto it = impl_->cache.find(key);
        auto* v = it == impl_->cache.end() ? nullptr : std::get_if<std::string>(&it->second);
        return v ? *v : std::string(def);
    } catch (...) {
        // Copying the text can run out of memory; the caller then gets an empty string instead of
        // an exception.
        return {};
    }
}

bool PrefStore::has(std::string_view key) const {
    if (forwards(key)) return impl_->forwardTo->has(key);
    std::lock_guard lock(impl_->mutex);
    return impl_->cache.find(key) != impl_->cache.end();
}

std::optional<PrefValue> PrefStore::get(std::string_view key) const {
    if (forwards(key)) return impl_->forwardTo->get(key);
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->cache.find(key);
    if (it == impl_->cache.end()) return std::nullopt;
    return it->second;
}

void PrefStore::setInt(std::string_view key, int v) { set(key, v); }
void PrefStore::setFloat(std::string_view key, float v) { set(key, v); }

void PrefStore::setString(std::string_view key, std::string_view v) {
    try {
        set(key, std::string(v));
    } catch (...) {
        // The string is built before set() is entered, so its own handlers would not catch this.
        Log::error(fmt::format("prefs: out of memory setting '{}'", key));
    }
}

void PrefStore::erase(std::string_view key) {
    if (forwards(key)) {
        impl_->forwardTo->erase(key);
        return;
    }
    std::string failure;
    try {
        std::lock_guard lock(impl_->mutex);
        auto& d = *impl_;
        if (!d.db && d.locked) d.reopenIfFree(kLockedRetryMs);
        if (d.db) {
            sqlite3_stmt* del = nullptr;
            int rc = sqlite3_prepare_v2(d.db, "DELETE FROM prefs WHERE key = ?1", -1, &del, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
                rc = sqlite3_step(del);
            }
            if (rc != SQLITE_DONE)
                failure = fmt::format("prefs: cannot remove '{}' from {} ({})", key, quoted(d.path), d.errmsg());
            sqlite3_finalize(del);
        }
        if (auto p = d.pending.find(key); p != d.pending.end()) d.pending.erase(p);
        if (auto it = d.cache.find(key); it != d.cache.end()) d.cache.erase(it);
    } catch (const std::exception& e) {
        failure = fmt::format("prefs: cannot remove '{}' ({})", key, e.what());
    }
    if (!failure.empty()) Log::error(failure);
}

// Log lines are written after the store's lock is released, so that a log sink may use the store.
void PrefStore::set(std::string_view key, PrefValue v) {
    if (forwards(key)) {
        impl_->forwardTo->set(key, std::move(v));  // its listener passes the write on to ours
        return;
    }
    WriteListener listener;
    FailureListener tell;
    std::string keyCopy, failure, problem;
    try {
        std::lock_guard lock(impl_->mutex);
        auto& d = *impl_;
        bool written = true;
        if (!d.db && d.locked) d.reopenIfFree(kLockedRetryMs);
        if (!d.db && d.locked) {
            // Told at open; kept for when the lock frees.
            written = false;
            d.pending.emplace(key);
        } else if (d.db) {
            // While writes keep finding the file locked, each waits only briefly; what fails is
            // kept and retried with the next write and at save().
            const bool brief = !d.pending.empty() && d.lastBusy;
            if (brief) sqlite3_busy_timeout(d.db, kLockedRetryMs);
            written = d.persist(key, v) == SQLITE_OK;
            if (brief) sqlite3_busy_timeout(d.db, d.busyMs);
            if (written) {
                if (auto p = d.pending.find(key); p != d.pending.end()) d.pending.erase(p);
                if (!d.pending.empty()) d.flushPending();
                if (d.pending.empty()) d.problem.clear();
            } else {
                // Said once while the disk refuses (full, read-only, locked): the first failure after
                // a good write names the key and the file; the writes failing after it only join
                // the pending ones, which the next good write or save() retries.
                if (d.pending.empty()) {
                    failure = fmt::format("prefs: cannot save '{}' to {} ({}); progress is kept for this session only "
                                          "until the store can be written again",
                                          key, quoted(d.path), d.lastError);
                    d.problem = forThePlayer(d.lastError);
                    tell = d.failureListener;
                    problem = d.problem;
                }
                d.pending.emplace(key);
            }
        }
        auto it = d.cache.find(key);
        if (it == d.cache.end())
            it = d.cache.emplace(std::string(key), v).first;
        else
            it->second = v;
        if (written && d.listener) {
            listener = d.listener;
            keyCopy = it->first;
        }
    } catch (const std::exception& e) {
        failure = fmt::format("prefs: cannot set '{}' ({})", key, e.what());
    } catch (...) {
        failure = fmt::format("prefs: cannot set '{}'", key);
    }
    if (!failure.empty()) Log::error(failure);
    if (tell) {
        try {
            tell(problem);
        } catch (...) {
            Log::error("prefs: the failure listener failed");
        }
    }
    if (!listener) return;
    try {
        listener(keyCopy, v);
    } catch (const std::exception& e) {
        Log::error(fmt::format("prefs: write listener failed for '{}' ({})", keyCopy, e.what()));
    } catch (...) {
        Log::error(fmt::format("prefs: write listener failed for '{}'", keyCopy));
    }
}

void PrefStore::save() {
    if (impl_->forwardTo) impl_->forwardTo->save();
    try {
        std::lock_guard lock(impl_->mutex);
        auto& d = *impl_;
        // A save point (a level's end, leaving a game, the exit) may wait a moment for a lock.
        if (!d.db && d.locked) d.reopenIfFree(std::min(d.busyMs, kOpenWaitMs));
        if (!d.db) return;
        // What still fails was told at its first failure (or at the open): not again here.
        if (!d.pending.empty()) d.flushPending();
        sqlite3_wal_checkpoint_v2(d.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    } catch (...) {
        Log::error("prefs: save failed");
    }
}

std::vector<std::pair<std::string, PrefValue>> PrefStore::all() const {
    try {
        std::map<std::string, PrefValue, std::less<>> entries;
        {
            // Released before the other store is asked, so the two locks are not held together.
            // Local values of forwarded keys are left out, or they would hide the other store's.
            std::lock_guard lock(impl_->mutex);
            for (auto& [k, v] : impl_->cache)
                if (!forwards(k)) entries.emplace(k, v);
        }
        if (impl_->forwardTo)
            for (auto& [k, v] : impl_->forwardTo->all())
                if (impl_->forwarded.contains(k)) entries.emplace(k, v);
        return {entries.begin(), entries.end()};
    } catch (...) {
        return {};
    }
}

// Takes ownership of the second store and sends the given keys there from now on. Values already
// held here under those keys are neither copied nor removed, and a null store changes nothing.
void PrefStore::forwardKeys(std::set<std::string, std::less<>> keys, std::unique_ptr<PrefStore> to) {
    if (!to) return;
    // Routes writes made in the second store to this store's listener. The callback holds this
    // object's address, so the object must stay in place afterwards.
    to->setWriteListener([this](const std::string& key, const PrefValue& v) { notify(key, v); });
    impl_->forwarded = std::move(keys);
    impl_->forwardTo = std::move(to);
}

PrefStore* PrefStore::forwardStore() const { return impl_->forwardTo.get(); }

void PrefStore::notify(const std::string& key, const PrefValue& v) {
    WriteListener listener;
    {
        std::lock_guard lock(impl_->mutex);
        listener = impl_->listener;
    }
    if (listener) listener(key, v);  // the forward store catches what it throws
}

std::vector<std::pair<std::string, PrefValue>> PrefStore::readFile(const std::filesystem::path& path) {
    try {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return {};
        Impl reader;
        reader.path = path;
        reader.openUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenWaitMs);  // a lock may hold it briefly
        // Without a write-ahead log, everything committed is in the file itself.
        reader.loadReadOnly(!pathExists(withSuffix(path, "-wal")));
        return {reader.cache.begin(), reader.cache.end()};
    } catch (...) {
        return {};
    }
}

std::string PrefStore::savingProblem() const {
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->problem.empty()) return impl_->problem;
    }
    return impl_->forwardTo ? impl_->forwardTo->savingProblem() : std::string();
}

void PrefStore::setFailureListener(FailureListener f) {
    if (impl_->forwardTo) impl_->forwardTo->setFailureListener(f);
    std::lock_guard lock(impl_->mutex);
    impl_->failureListener = std::move(f);
}

void PrefStore::setWriteListener(WriteListener f) {
    std::lock_guard lock(impl_->mutex);
    impl_->listener = std::move(f);
}

void PrefStore::setBusyTimeout(std::chrono::milliseconds timeout) {
    if (impl_->forwardTo) impl_->forwardTo->setBusyTimeout(timeout);
    std::lock_guard lock(impl_->mutex);
    // SQLite takes an int, so larger values are capped; a negative timeout becomes 0, which means
    // not waiting at all.
    impl_->busyMs = static_cast<int>(std::clamp<long long>(timeout.count(), 0, std::numeric_limits<int>::max()));
    if (impl_->db) sqlite3_busy_timeout(impl_->db, impl_->busyMs);
}

// Set in the constructor and not changed later, so it is returned without the lock.
const std::filesystem::path& PrefStore::path() const { return impl_->path; }

// Tells whether a database is open, not whether every value is on disk: it stays true while keys
// are pending.
bool PrefStore::durable() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->db != nullptr;
}

}  // namespace eng
