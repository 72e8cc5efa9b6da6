#include "platform/core/PrefStore.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shared/AppSetup.h"
#include "platform/core/Build.h"
#include "platform/core/Log.h"
#include "support/ScopedEnv.h"

// Passed to posix_spawn so that the writer inherits this process's environment, including the
// XDG_DATA_HOME a test sets for its scratch directory.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using eng::LogCapture;
using eng::LogLevel;
using eng::PrefStore;
using eng::PrefValue;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------
// Helpers

// A fresh directory under the temp dir, removed (permissions restored first) afterwards.
class ScratchDir {
public:
    ScratchDir() {
        std::string tmpl = (fs::temp_directory_path() / "prefstore-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer, and
        // path_ can be set only after it has succeeded.
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        ::chmod(path_.c_str(), 0700);
        // A directory is yielded before the iterator descends into it, so one that a test made
        // 0555 is writable again before its entries are reached. Deleting an entry needs write
        // permission on the directory that holds it, which is why this pass comes before
        // remove_all.
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            ::chmod(it->path().c_str(), it->is_directory() ? 0700 : 0600);
        fs::remove_all(path_, ec);
    }
    // Two copies would both delete the same directory, the first one while the other is still in
    // use.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Root ignores file permissions, so the cases about unreadable and read-only files run, when
// the suite runs as root (as the test command does on a fresh machine), in a child process
// that has given up root for the unprivileged user "nobody", as a player's game would run.
// Why that cannot be done here, or nothing.
std::optional<std::string> cannotGiveUpRoot() {
    if (!::getpwnam("nobody")) return "there is no user \"nobody\" to run as";
    pid_t pid = ::fork();
    if (pid < 0) return std::string("fork failed: ") + std::strerror(errno);
    if (pid == 0) {
        const passwd* pw = ::getpwnam("nobody");
        bool ok = ::setgroups(0, nullptr) == 0 && ::setgid(pw->pw_gid) == 0 && ::setuid(pw->pw_uid) == 0 && ::geteuid() != 0;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "this process may not switch to the user \"nobody\"";
    return std::nullopt;
}

// Runs `body` without root's rights: at once when the suite is not root, else in a child that
// switched to "nobody" (the folders in `handOver` become its own first). A failure in the
// child fails the test with the child's messages.
template <class Body> void withoutRoot(std::initializer_list<fs::path> handOver, Body&& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    if (auto why = cannotGiveUpRoot()) GTEST_SKIP() << "runs as root and cannot give root up: " << *why;
    const passwd* pw = ::getpwnam("nobody");
    for (auto& p : handOver) ASSERT_EQ(::chown(p.c_str(), pw->pw_uid, pw->pw_gid), 0) << p;
    EXPECT_EXIT(
        {
            if (::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 || ::setuid(pw->pw_uid) != 0) std::_Exit(3);
            // The child's failures go to stderr, which the parent shows.
            ::testing::TestPartResultArray results;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
                body();
            }
            bool failed = false;
            for (int i = 0; i < results.size(); ++i) {
                const auto& r = results.GetTestPartResult(i);
                if (!r.failed()) continue;
                failed = true;
                std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
            }
            std::_Exit(failed ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "the case failed as the user \"nobody\"";
}

// Gives an empty string both for an empty file and for one that cannot be opened, so a caller that
// must tell them apart checks for existence separately.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The length is passed explicitly, so NUL bytes in binary content
// are written like the others.
void writeBytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same length and seed give the same bytes, because the standard fixes the output of mt19937.
// A test can therefore recompute what it wrote instead of keeping it, as the one with seeds 10, 11
// and 12 does.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// Runs SQL on a file with a plain SQLite connection (files of other programs, lock holders).
void runSql(const fs::path& p, const char* sql) {
    sqlite3* db = nullptr;
    // SQLite normally hands back a handle even when opening fails, so the error text can be read
    // from it and it has to be closed on that path too. ADD_FAILURE does not return, which lets
    // control reach the close.
    int rc = sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ADD_FAILURE() << "sqlite on " << p << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Everything above Info counts, warnings and errors alike. The result points into the capture's
// own lines, so read it while the capture is alive and before more is logged.
std::vector<const LogCapture::Line*> complaints(const LogCapture& log) {
    std::vector<const LogCapture::Line*> out;
    for (auto& l : log.lines())
        if (l.level != LogLevel::Info) out.push_back(&l);
    return out;
}

// Lists the Info lines as well, so a failed expectation shows the complaint in the context of what
// was logged around it.
std::string describe(const LogCapture& log) {
    std::string s;
    for (auto& l : log.lines()) s += fmt::format("  [{}] {}\n", eng::logLevelName(l.level), l.text);
    return s;
}

// True for "<name>.bad-YYYYMMDD-HHMMSS" and "<name>.bad-YYYYMMDD-HHMMSS-<n>".
bool isMovedAsideName(std::string_view candidate, std::string_view name) {
    const std::string prefix = std::string(name) + ".bad-";
    if (!candidate.starts_with(prefix)) return false;
    // What is left to parse; the two lambdas below consume it from the front. For
    // "p.bad-12345678-123456-2" it goes from "12345678-123456-2" to "-123456-2", "123456-2", "-2"
    // and "2", and the last digits call accepts the "2". A journal's name fails instead: its
    // "-wal" leaves "wal", which is not digits.
    std::string_view rest = candidate.substr(prefix.size());
    auto digits = [&](size_t n) {
        if (rest.size() < n) return false;
        // isdigit is undefined for negative values, which a plain char can hold, hence the cast to
        // unsigned char.
        for (size_t i = 0; i < n; ++i)
            if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return false;
        rest.remove_prefix(n);
        return true;
    };
    auto dash = [&] { return rest.starts_with('-') ? (rest.remove_prefix(1), true) : false; };
    if (!digits(8) || !dash() || !digits(6)) return false;
    if (rest.empty()) return true;
    // A trailing dash with nothing after it must be refused here, because digits(0) below would
    // return true.
    if (!dash() || rest.empty()) return false;
    return digits(rest.size());
}

// Files moved aside for "<dir>/<name>" (their journals excluded).
std::vector<fs::path> movedAside(const fs::path& file) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(file.parent_path()))
        if (isMovedAsideName(e.path().filename().string(), file.filename().string())) out.push_back(e.path());
    // Directory iteration has no defined order; sorting gives the caller a stable one.
    std::sort(out.begin(), out.end());
    return out;
}

// The bytes of a file and of its write-ahead log, or of every file below a directory.
std::map<std::string, std::string> snapshot(const fs::path& p) {
    std::map<std::string, std::string> out;
    // Names are kept relative to the directory, so a snapshot taken before the directory was
    // renamed still equals one taken after.
    if (fs::is_directory(p)) {
        for (auto& e : fs::recursive_directory_iterator(p))
            if (e.is_regular_file()) out[fs::relative(e.path(), p).string()] = readBytes(e.path());
    } else {
        out[""] = readBytes(p);
        // The += works on a copy of the path and adds the suffix without a separator. The log is
        // stored under "-wal" and not under its full name, so a file and its log compare equal
        // after both were renamed together, and unequal if the log was left behind or lost.
        if (fs::path wal = fs::path(p) += "-wal"; fs::exists(wal)) out["-wal"] = readBytes(wal);
    }
    return out;
}

// Picks the setter by the type the variant holds at the moment, so a table of mixed values goes
// through the same typed setters that callers use.
void put(PrefStore& s, const std::string& key, const PrefValue& v) {
    if (auto* i = std::get_if<int>(&v))
        s.setInt(key, *i);
    else if (auto* f = std::get_if<float>(&v))
        s.setFloat(key, *f);
    else
        s.setString(key, std::get<std::string>(v));
}

// Reads the key back through the getter of the value's type.
PrefValue readLike(const PrefStore& s, const std::string& key, const PrefValue& like) {
    // The indexes follow the order of the variant's alternatives: int, float, string. The odd
    // defaults match none of the values the tests store, so a missing key or one of the wrong type
    // shows up as a mismatch.
    switch (like.index()) {
        case 0: return s.getInt(key, -12345);
        case 1: return s.getFloat(key, -12345.0f);
        default: return s.getString(key, "<default>");
    }
}

// Bit-exact equality (so -0.0 differs from 0.0); any NaN equals any NaN.
bool sameValue(const PrefValue& a, const PrefValue& b) {
    // Comparing the alternatives first makes int 1 and float 1.0 unequal, and guarantees that the
    // std::get<float> on b below cannot throw.
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a)) {
        float fb = std::get<float>(b);
        // A NaN is unequal even to itself under ==, and its payload bits are not of interest here,
        // so two NaNs are accepted as equal before the bit comparison.
        if (std::isnan(*fa) || std::isnan(fb)) return std::isnan(*fa) && std::isnan(fb);
        return std::memcmp(fa, &fb, sizeof fb) == 0;
    }
    return a == b;
}

// Text for failure messages. A string is cut to its first 40 characters and escaped, so the
// 100000-character entry does not flood the output and a NUL stays visible.
std::string show(const PrefValue& v) {
    return std::visit(
        [](auto& x) -> std::string {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::string>)
                return fmt::format("string({:?})", x.size() > 40 ? x.substr(0, 40) + "..." : x);
            else
                return fmt::format("{}", x);
        },
        v);
}

struct Entry {
    std::string key;
    PrefValue value;
};

// Values at the edges of each type.
const std::vector<Entry>& edgeEntries() {
    // Built once and shared by reference. Keys must be unique, since expectHolds compares the
    // number of entries with the number of keys listed. The UTF-8 literal is split before its "e"
    // because a hex escape would otherwise swallow that letter, and the embedded NUL needs the
    // explicit length 3 to get past the 'a'.
    static const std::vector<Entry> entries = {
        {"int.zero", 0},
        {"int.negative", -17},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.zero", 0.0f},
        {"float.negative_zero", -0.0f},
        {"float.third", 1.0f / 3.0f},
        {"float.max", FLT_MAX},
        {"float.lowest", -FLT_MAX},
        {"float.smallest_normal", FLT_MIN},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"float.negative_infinity", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.whole", 42.0f},
        {"string.empty", std::string()},
        {"string.text", std::string("Fast lane")},
        {"string.utf8", std::string("Gr\xC3\xBC\xC3\x9F" "e \xE6\x9D\xB1\xE4\xBA\xAC")},
        {"string.embedded_nul", std::string("a\0b", 3)},
        {"string.sql_like", std::string("it's \"quoted\"'); DROP TABLE prefs; --")},
        {"string.long", std::string(100000, 'x')},
        {"string.numeric", std::string("123")},
        {"", 5},
        {"key with spaces/and 'quotes'", 6},
    };
    return entries;
}

void fill(PrefStore& s, const std::vector<Entry>& entries) {
    for (auto& e : entries) put(s, e.key, e.value);
}

void expectHolds(const PrefStore& s, const std::vector<Entry>& entries) {
    for (auto& e : entries) {
        // Names the key in any failure below, as the same expectations run for every entry.
        SCOPED_TRACE("key '" + e.key + "'");
        EXPECT_TRUE(s.has(e.key));
        PrefValue got = readLike(s, e.key, e.value);
        EXPECT_TRUE(sameValue(got, e.value)) << "got " << show(got) << ", want " << show(e.value);
    }
    // Reading key by key cannot reveal extra entries, so the full list is checked too: same count,
    // and in ascending byte order of the keys. That order puts the empty key first and capitals
    // before small letters.
    auto listed = s.all();
    ASSERT_EQ(listed.size(), entries.size());
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.first < b.first; }));
}

// Silences the log's stderr copy: the failure tests log on purpose.
class QuietLog : public ::testing::Test {
protected:
    // Only the copy on stderr is switched off; the tests still read the messages through
    // LogCapture. TearDown turns it on again because the setting outlives the test object.
    void SetUp() override { eng::Log::setStderr(false); }
    void TearDown() override { eng::Log::setStderr(true); }
};

class PrefStoreFile : public QuietLog {
protected:
    // A store whose place cannot be written; `prepare` makes the place in a folder and gives
    // the store's path.
    void runsFromMemory(fs::path (*prepare)(const fs::path& dir));
    ScratchDir dir;
    fs::path file = dir.path() / "prefs.sqlite3";
};

// ---------------------------------------------------------------------------------------------
// Values

TEST(PrefStoreMemory, KeepsEveryTypeAtItsEdges) {
    // A store built without a path has no file, so it reports itself as not durable, yet it must
    // keep the same values exactly.
    PrefStore s;
    EXPECT_FALSE(s.durable());
    fill(s, edgeEntries());
    expectHolds(s, edgeEntries());
}

TEST_F(PrefStoreFile, ReopenedStoreHoldsEveryTypeAtItsEdges) {
    {
        // The inner scope closes this store before the next one opens, so the values checked below
        // come from the file and not from the first store's memory.
        PrefStore s(file);
        ASSERT_TRUE(s.durable());
        fill(s, edgeEntries());
    }
    // Started before the store is opened, so that anything logged while opening is caught.
    LogCapture log;
    PrefStore reopened(file);
    EXPECT_TRUE(reopened.durable());
    EXPECT_EQ(reopened.path(), file);
    expectHolds(reopened, edgeEntries());
    EXPECT_TRUE(complaints(log).empty()) << describe(log);
}

TEST_F(PrefStoreFile, KeysAreCaseSensitive) {
    {
        PrefStore s(file);
        s.setInt("Volume", 1);
        s.setInt("volume", 2);
        s.setString("NAME", "upper");
        s.setString("name", "lower");
    }
    PrefStore s(file);
    EXPECT_EQ(s.getInt("Volume"), 1);
    EXPECT_EQ(s.getInt("volume"), 2);
    EXPECT_FALSE(s.has("VOLUME"));
    EXPECT_EQ(s.getInt("VOLUME", -1), -1);
    EXPECT_EQ(s.getString("NAME"), "upper");
    EXPECT_EQ(s.getString("name"), "lower");
    // Four entries show that neither pair of names was merged into one.
    EXPECT_EQ(s.all().size(), 4u);
}

// Reads of missing keys and of keys holding another type return the default, with no conversion
// (the stored values would convert cleanly to 7).
TEST_F(PrefStoreFile, ReadsOfMissingOrMismatchedKeysReturnTheDefault) {
    // Fills both stores alike, so the table below holds for values kept in memory and for values
    // read back from disk.
    auto fillStore = [](PrefStore& s) {
        s.setInt("i", 7);
        s.setFloat("f", 7.0f);
        s.setString("s", "7");
    };
    struct Case {
        const char* key;
        bool has;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // Each row gives what the three getters return for one key. With "f" stored as 7.0, getInt
    // gives its default -1 and not 7, getFloat gives 7.0, and getString gives "dflt". The row "I"
    // shows that a key differing only in case counts as missing.
    const Case cases[] = {
        {"i", true, 7, -1.5f, "dflt"},
        {"f", true, -1, 7.0f, "dflt"},
        {"s", true, -1, -1.5f, "7"},
        {"missing", false, -1, -1.5f, "dflt"},
        {"I", false, -1, -1.5f, "dflt"},
    };
    PrefStore memory;
    fillStore(memory);
    {
        PrefStore s(file);
        fillStore(s);
    }
    PrefStore reopened(file);
    for (const PrefStore* s : {&memory, &reopened}) {
        for (auto& c : cases) {
            SCOPED_TRACE(fmt::format("{} store, key '{}'", s->durable() ? "reopened" : "memory", c.key));
            EXPECT_EQ(s->has(c.key), c.has);
            EXPECT_EQ(s->getInt(c.key, -1), c.asInt);
            EXPECT_EQ(s->getFloat(c.key, -1.5f), c.asFloat);
            EXPECT_EQ(s->getString(c.key, "dflt"), c.asString);
        }
        // Without a default argument the getters fall back to 0, 0.0 and the empty string.
        EXPECT_EQ(s->getInt("missing"), 0);
        EXPECT_EQ(s->getFloat("missing"), 0.0f);
        EXPECT_EQ(s->getString("missing"), "");
    }
}

TEST_F(PrefStoreFile, OverwriteReplacesValueAndType) {
    {
        PrefStore s(file);
        s.setInt("k", 1);
        s.setInt("k", 2);
        s.setFloat("k", 2.5f);
        s.setString("k", "last");
        s.setFloat("other", 1.0f);
        s.setFloat("other", 3.0f);
        // The key now holds a string, so the earlier ints must not shine through: getInt returns
        // the default given here. The same is checked again after reopening, where a leftover row
        // of another type would show.
        EXPECT_EQ(s.getString("k"), "last");
        EXPECT_EQ(s.getInt("k", -1), -1);
    }
    PrefStore s(file);
    EXPECT_EQ(s.getString("k"), "last");
    EXPECT_EQ(s.getInt("k", -1), -1);
    EXPECT_EQ(s.getFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(s.getFloat("other"), 3.0f);
    // Four writes to "k" and two to "other" must leave exactly two entries.
    EXPECT_EQ(s.all().size(), 2u);
}

TEST_F(PrefStoreFile, CreatesMissingDirectories) {
    // Two directory levels are missing above the file, and opening the store has to create both
    // without a warning.
    fs::path deep = dir.path() / "share" / "convoy" / "prefs.sqlite3";
    {
        LogCapture log;
        PrefStore s(deep);
        EXPECT_TRUE(s.durable());
        s.setInt("laps", 3);
        EXPECT_TRUE(complaints(log).empty()) << describe(log);
    }
    PrefStore s(deep);
    EXPECT_EQ(s.getInt("laps"), 3);
}

TEST_F(PrefStoreFile, WriteListenerSeesEachWriteAfterItIsStored) {
    PrefStore s(file);
    std::vector<std::pair<std::string, PrefValue>> seen;
    // The listener reads the store it is attached to, so the store must allow a read from inside
    // the callback and must have applied the value before calling it.
    s.setWriteListener([&](const std::string& key, const PrefValue& v) {
        // The value is readable by the time the listener runs.
        EXPECT_TRUE(sameValue(readLike(s, key, v), v));
        seen.emplace_back(key, v);
    });
    s.setInt("a", 1);
    s.setFloat("b", 2.5f);
    s.setString("c", "three");
    const std::vector<std::pair<std::string, PrefValue>> want = {{"a", 1}, {"b", 2.5f}, {"c", std::string("three")}};
    EXPECT_EQ(seen, want);

    // A throwing listener is contained, and the write stands.
    s.setWriteListener([](const std::string&, const PrefValue&) { throw std::runtime_error("listener broke"); });
    // Opened after the throwing listener is installed. The store has to catch the exception, log
    // an error with the quoted key, and still return the new value.
    LogCapture log;
    s.setInt("d", 4);
    EXPECT_EQ(s.getInt("d"), 4);
    EXPECT_TRUE(log.contains(LogLevel::Error, "'d'")) << describe(log);
}

// ---------------------------------------------------------------------------------------------
// Forwarded keys

TEST_F(PrefStoreFile, ForwardedKeysLiveInTheOtherStoreAndTheRestStayHere) {
    fs::path other = dir.path() / "settings.sqlite3";
    {
        PrefStore own(file);
        own.setInt("val", 1);  // an old copy, hidden once "val" is forwarded
        own.setInt("count", 2);
        PrefStore settings(other);
        settings.setString("SoundOn", "True");
        settings.setInt("stray", 9);  // not forwarded: not this store's to show
    }
    std::vector<std::pair<std::string, PrefValue>> seen;
    {
        PrefStore s(file);
        // The store takes ownership of the second one. From here on the two listed keys are read
        // from and written to that store alone.
        s.forwardKeys({"val", "SoundOn"}, std::make_unique<PrefStore>(other));
        s.setWriteListener([&](const std::string& key, const PrefValue& v) { seen.emplace_back(key, v); });
        // This store's file holds val = 1 but the settings file has no such key, so the key must
        // read as missing: there is no falling back to the old copy.
        EXPECT_FALSE(s.has("val"));
        EXPECT_EQ(s.getInt("val", -1), -1);
        EXPECT_EQ(s.getString("SoundOn"), "True");
        EXPECT_FALSE(s.has("stray"));
        s.setInt("val", 0);
        s.setInt("count", 3);
        s.setFloat("speed", 1.5f);
        EXPECT_EQ(s.getInt("val", -1), 0);
        // One merged list, sorted over both stores: "count" and "speed" come from this file,
        // "SoundOn" and "val" from the other. The old val = 1 and the unlisted "stray" are left
        // out, and the capital S sorts first.
        const std::vector<std::pair<std::string, PrefValue>> all = {
            {"SoundOn", std::string("True")}, {"count", 3}, {"speed", 1.5f}, {"val", 0}};
        EXPECT_EQ(s.all(), all);
        s.save();
    }
    const std::vector<std::pair<std::string, PrefValue>> writes = {{"val", 0}, {"count", 3}, {"speed", 1.5f}};
    EXPECT_EQ(seen, writes) << "the listener sees the forwarded write too";

    // Both files are opened as plain stores with no forwarding between them, which shows the file
    // each write really reached.
    PrefStore own(file), settings(other);
    EXPECT_EQ(own.getInt("val"), 1) << "the forwarded write went elsewhere";
    EXPECT_EQ(own.getInt("count"), 3);
    EXPECT_FALSE(settings.has("count"));
    EXPECT_FALSE(settings.has("speed"));
    EXPECT_EQ(settings.getInt("val", -1), 0);
}

TEST_F(PrefStoreFile, EraseRemovesAKeyFromTheFileOrFromTheStoreItIsForwardedTo) {
    fs::path other = dir.path() / "settings.sqlite3";
    int heard = 0;
    {
        PrefStore s(file);
        s.forwardKeys({"val"}, std::make_unique<PrefStore>(other));
        s.setInt("count", 3);
        s.setString("name", "x");
        s.setInt("val", 1);
        s.setWriteListener([&](const std::string&, const PrefValue&) { ++heard; });
        s.erase("count");
        s.erase("val");
        s.erase("never");  // a key that was never there: nothing happens
        EXPECT_FALSE(s.has("count"));
        EXPECT_FALSE(s.has("val"));
        const std::vector<std::pair<std::string, PrefValue>> left = {{"name", std::string("x")}};
        EXPECT_EQ(s.all(), left);
        s.setInt("count", 4);  // written again after its removal
    }
    EXPECT_EQ(heard, 1) << "a removal is no write";
    const std::vector<std::pair<std::string, PrefValue>> own = {{"count", 4}, {"name", std::string("x")}};
    EXPECT_EQ(PrefStore::readFile(file), own);
    EXPECT_TRUE(PrefStore::readFile(other).empty()) << "the forwarded key went from the other store's file";
    PrefStore memory;
    memory.setInt("a", 1);
    memory.erase("a");
    EXPECT_FALSE(memory.has("a"));
}

TEST_F(PrefStoreFile, ReadFileReadsAStoreAndLeavesAnythingElseAlone) {
    std::unique_ptr<PrefStore> live;  // a store another program has open, its last write still in the journal
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<std::pair<std::string, PrefValue>> want;
    } cases[] = {
        {"no file", [] {}, {}},
        {"a store",
         [&] {
             PrefStore s(file);
             s.setInt("val", 1);
             s.setString("SoundOn", "True");
         },
         {{"SoundOn", std::string("True")}, {"val", 1}}},
        {"a store in use",
         [&] {
             live = std::make_unique<PrefStore>(file);
             live->setInt("count", 4);
         },
         {{"count", 4}}},
        {"garbage", [&] { writeBytes(file, randomBytes(4096, 7)); }, {}},
        {"another program's database", [&] { runSql(file, "CREATE TABLE t (a); INSERT INTO t VALUES (1);"); }, {}},
        {"a directory", [&] { fs::create_directory(file); }, {}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty directory, so neither a file nor a journal of the case
        // before can influence it.
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
        c.make();
        const bool existed = fs::exists(file);
        // Taken after the case has made its file and, for the store in use, includes the
        // write-ahead log. Reading must therefore find the last write in that log without folding
        // it into the main file, as that would change the bytes.
        const auto before = existed ? snapshot(file) : std::map<std::string, std::string>{};
        LogCapture log;
        EXPECT_EQ(PrefStore::readFile(file), c.want);
        EXPECT_EQ(fs::exists(file), existed) << "nothing is created";
        if (existed) {
            // Comparing inside EXPECT_TRUE keeps the raw file bytes out of the failure message.
            EXPECT_TRUE(snapshot(file) == before) << "nothing is changed";
        }
        EXPECT_TRUE(movedAside(file).empty()) << "nothing is moved aside";
        EXPECT_TRUE(complaints(log).empty()) << describe(log);
        // Closes the open store, if this case made one, before the next case deletes the files
        // under it.
        live.reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Default location

using test::ScopedEnv;

TEST(PrefStoreDefaultPath, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    // An empty or relative XDG_DATA_HOME counts the same as an unset one, and the path then falls
    // back to .local/share below HOME. Only an absolute value is used.
    const Case cases[] = {
        {"/xdg/data", "/home/ann", "/xdg/data/convoy/prefs.sqlite3"},
        {nullptr, "/home/ann", "/home/ann/.local/share/convoy/prefs.sqlite3"},
        {"", "/home/ann", "/home/ann/.local/share/convoy/prefs.sqlite3"},
        {"relative/data", "/home/ann", "/home/ann/.local/share/convoy/prefs.sqlite3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(fmt::format("XDG_DATA_HOME={} HOME={}", c.xdg ? c.xdg : "(unset)", c.home));
        // A null value leaves the variable unset for this case, which differs from setting it to
        // an empty string; both are in the table.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(PrefStore::defaultPath(), fs::path(c.want));
    }
}

TEST(PrefStoreDefaultPath, CreatesNoDirectories) {
    ScratchDir dir;
    // The "data" directory does not exist, so the check below would notice if merely asking for
    // the path created it.
    ScopedEnv xdg("XDG_DATA_HOME", (dir.path() / "data").c_str());
    EXPECT_EQ(PrefStore::defaultPath(), dir.path() / "data" / "convoy" / "prefs.sqlite3");
    EXPECT_FALSE(fs::exists(dir.path() / "data"));
}

// ---------------------------------------------------------------------------------------------
// Files that are not stores

// A store of ours with enough data to span several pages.
void makeStore(const fs::path& p) {
    // 200 values of 300 characters make 60000 bytes, more than fourteen pages of 4096 bytes, so
    // cutting or overwriting part of the file hits real data. The store closes on return; as the
    // last connection it folds the write-ahead log into the file, and callers can then edit the
    // file's bytes directly.
    PrefStore s(p);
    for (int i = 0; i < 200; ++i) s.setString(fmt::format("entry.{}", i), std::string(300, static_cast<char>('a' + i % 26)));
}

struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
    bool unreadable = false;  // made mode 000 after creation (run without root's rights)
};

// Found by GoogleTest through argument-dependent lookup; without it the parameter would be printed
// as raw bytes.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

const BadFile kBadFiles[] = {
    {"garbage", [](const fs::path& f) { writeBytes(f, randomBytes(8192, 1)); }},
    {"short_text", [](const fs::path& f) { writeBytes(f, "volume=3\nname=ann\n"); }},
    {"truncated_store",
     [](const fs::path& f) {
         makeStore(f);
         auto bytes = readBytes(f);
         writeBytes(f, std::string_view(bytes).substr(0, bytes.size() / 2));
     }},
    {"header_of_a_store",
     [](const fs::path& f) {
         makeStore(f);
         writeBytes(f, readBytes(f).substr(0, 100));
     }},
    {"torn_page",
     [](const fs::path& f) {
         makeStore(f);
         auto bytes = readBytes(f);
         // Overwrite the header and cell pointers of the second page (the table's root) with noise.
         bytes.replace(4096, 64, randomBytes(64, 2));
         writeBytes(f, bytes);
     }},
    {"inconsistent_free_page_count",
     [](const fs::path& f) {
         // Reads still work, but the first write that needs a page would fail.
         makeStore(f);
         auto bytes = readBytes(f);
         bytes.replace(36, 4, std::string("\x00\x00\x00\x07", 4));
         writeBytes(f, bytes);
     }},
    {"rows_out_of_key_order",
     [](const fs::path& f) {
         // Pages that read fine but whose keys are out of order: a write of a key would land
         // beside the stale row and a restart would read the stale one.
         {
             PrefStore s(f);
             s.setInt("alpha", 1);
             s.setInt("omega", 2);
         }
         auto bytes = readBytes(f);
         auto at = bytes.find("alpha");
         ASSERT_NE(at, std::string::npos);
         bytes.replace(at, 5, "zzzzz");
         writeBytes(f, bytes);
     }},
    {"empty_looking_with_a_page_nothing_uses",
     [](const fs::path& f) {
         // No tables, application_id and user_version 0, as a store that was never written;
         // but its header counts a second page that nothing uses.
         runSql(f, "CREATE TABLE t (x); DROP TABLE t; VACUUM;");
         auto bytes = readBytes(f);
         ASSERT_EQ(bytes.size(), 4096u);
         bytes += std::string(4096, '\0');
         bytes.replace(28, 4, std::string("\x00\x00\x00\x02", 4));
         writeBytes(f, bytes);
     }},
    {"other_programs_database",
     [](const fs::path& f) {
         runSql(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 10);");
     }},
    {"lookalike_table_without_our_mark",
     [](const fs::path& f) {
         runSql(f, "PRAGMA user_version = 1; CREATE TABLE prefs (key TEXT PRIMARY KEY, type TEXT, value); "
                   "INSERT INTO prefs VALUES ('volume', 'int', 3);");
     }},
    {"our_mark_but_unknown_schema_version",
     [](const fs::path& f) {
         { PrefStore s(f); s.setInt("volume", 3); }
         runSql(f, "PRAGMA user_version = 99;");
     }},
    {"our_mark_but_no_table",
     [](const fs::path& f) {
         { PrefStore s(f); s.setInt("volume", 3); }
         runSql(f, "DROP TABLE prefs;");
     }},
    {"directory",
     [](const fs::path& f) {
         fs::create_directory(f);
         writeBytes(f / "note.txt", "kept");
     }},
    {"garbage_with_a_leftover_journal",
     [](const fs::path& f) {
         // A live store's write-ahead log, which would replay its rows into a fresh file.
         fs::path other = f.parent_path() / "other" / "prefs.sqlite3";
         PrefStore live(other);
         live.setInt("stale", 1);
         fs::copy_file(fs::path(other) += "-wal", fs::path(f) += "-wal");
         writeBytes(f, randomBytes(4096, 3));
     }},
    {"unreadable",
     [](const fs::path& f) {
         PrefStore s(f);
         s.setInt("volume", 3);
     },
     true},
};

class PrefStoreBadFile : public QuietLog, public ::testing::WithParamInterface<BadFile> {
protected:
    void movedAsideAndReplaced(const BadFile& c);
    ScratchDir dir;
    fs::path file = dir.path() / "prefs.sqlite3";
};

TEST_P(PrefStoreBadFile, IsMovedAsideAndReplacedByAFreshStore) {
    const BadFile& c = GetParam();
    if (c.unreadable) withoutRoot({dir.path()}, [&] { movedAsideAndReplaced(c); });
    else movedAsideAndReplaced(c);
}

void PrefStoreBadFile::movedAsideAndReplaced(const BadFile& c) {
    c.make(file);
    const auto before = snapshot(file);
    if (c.unreadable) {
        ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    }

    {
        LogCapture log;
        PrefStore s(file);
        EXPECT_TRUE(s.durable());
        EXPECT_TRUE(s.all().empty());
        EXPECT_FALSE(s.has("stale"));

        auto aside = movedAside(file);
        ASSERT_EQ(aside.size(), 1u);
        auto lines = complaints(log);
        ASSERT_EQ(lines.size(), 1u) << describe(log);
        EXPECT_EQ(lines[0]->level, LogLevel::Warning);
        EXPECT_NE(lines[0]->text.find(file.string()), std::string::npos) << lines[0]->text;
        EXPECT_NE(lines[0]->text.find(aside[0].string()), std::string::npos) << lines[0]->text;

        if (c.unreadable) ::chmod(aside[0].c_str(), 0600);
        EXPECT_TRUE(snapshot(aside[0]) == before) << "the moved file's contents changed; " << lines[0]->text;

        s.setInt("volume", 8);
        s.setString("name", "fresh");
    }
    LogCapture log;
    PrefStore s(file);
    EXPECT_TRUE(complaints(log).empty()) << describe(log);
    EXPECT_EQ(s.getInt("volume"), 8);
    EXPECT_EQ(s.getString("name"), "fresh");
    EXPECT_EQ(s.all().size(), 2u);
    EXPECT_EQ(movedAside(file).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, PrefStoreBadFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreFile, RepeatedBadFilesAreAllKeptUnderDistinctNames) {
    for (unsigned round = 0; round < 3; ++round) {
        writeBytes(file, randomBytes(1000, 10 + round));
        // The store closes at the end of each round, and the next round overwrites the file it
        // left with new garbage. The rounds can fall within the same second, where the time in the
        // name does not tell the files apart and the numeric suffix is needed.
        PrefStore s(file);
        EXPECT_TRUE(s.durable());
    }
    auto aside = movedAside(file);
    ASSERT_EQ(aside.size(), 3u);
    std::set<std::string> contents;
    for (auto& p : aside) contents.insert(readBytes(p));
    // Compared as a set of contents, so the check does not depend on which name each file was
    // given, and a file overwritten by a later one would be missed here.
    EXPECT_EQ(contents, (std::set<std::string>{randomBytes(1000, 10), randomBytes(1000, 11), randomBytes(1000, 12)}));
}

// Files a process leaves when it dies while creating the store are taken over silently.
TEST_F(PrefStoreFile, EmptyFilesAreTakenOverWithoutComplaint) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    // Zero bytes is a file that was created but not written to. Creating and dropping a table
    // leaves a valid SQLite file with no tables in it. Neither holds data worth keeping, so the
    // store uses the file in place.
    const Case cases[] = {
        {"zero_bytes", [](const fs::path& f) { writeBytes(f, ""); }},
        {"database_without_tables", [](const fs::path& f) { runSql(f, "CREATE TABLE t (x); DROP TABLE t;"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        fs::path f = caseDir.path() / "prefs.sqlite3";
        c.make(f);
        {
            LogCapture log;
            PrefStore s(f);
            EXPECT_TRUE(s.durable());
            EXPECT_TRUE(complaints(log).empty()) << describe(log);
            s.setInt("volume", 4);
        }
        PrefStore s(f);
        EXPECT_EQ(s.getInt("volume"), 4);
        EXPECT_TRUE(movedAside(f).empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Nowhere to write

TEST_F(PrefStoreFile, WithoutAPlaceForTheFileRunsFromMemory) {
    struct Case {
        const char* name;
        bool needsNonRoot;
        fs::path (*prepare)(const fs::path& dir);  // returns the store's path
    };
    const Case cases[] = {
        {"parent_is_a_file", false,
         [](const fs::path& d) {
             writeBytes(d / "plain", "x");
             return d / "plain" / "convoy" / "prefs.sqlite3";
         }},
        {"read_only_directory", true,
         [](const fs::path& d) {
             fs::create_directory(d / "ro");
             ::chmod((d / "ro").c_str(), 0555);
             return d / "ro" / "prefs.sqlite3";
         }},
        {"read_only_parent_of_missing_directory", true,
         [](const fs::path& d) {
             fs::create_directory(d / "ro");
             ::chmod((d / "ro").c_str(), 0555);
             return d / "ro" / "convoy" / "prefs.sqlite3";
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot) withoutRoot({}, [&] { runsFromMemory(c.prepare); });
        else runsFromMemory(c.prepare);
    }
}

void PrefStoreFile::runsFromMemory(fs::path (*prepare)(const fs::path& dir)) {
    {
        ScratchDir caseDir;
        fs::path f = prepare(caseDir.path());
        LogCapture log;
        PrefStore s(f);
        EXPECT_FALSE(s.durable());
        EXPECT_EQ(s.path(), f);
        auto lines = complaints(log);
        ASSERT_EQ(lines.size(), 1u) << describe(log);
        EXPECT_EQ(lines[0]->level, LogLevel::Warning);
        EXPECT_NE(lines[0]->text.find(f.string()), std::string::npos) << lines[0]->text;

        s.setInt("volume", 5);
        s.setString("name", "ann");
        EXPECT_EQ(s.getInt("volume"), 5);
        EXPECT_EQ(s.getString("name"), "ann");
        EXPECT_EQ(complaints(log).size(), 1u) << "writes to a memory store should not complain";
        EXPECT_FALSE(fs::exists(f));
    }
}

// A good store that cannot be written is read, left as it is, and not moved aside.
void readOnlyStoreIsReadButNotTouched();

TEST_F(PrefStoreFile, ReadOnlyStoreIsReadButNotTouched) {
    withoutRoot({}, [] { readOnlyStoreIsReadButNotTouched(); });
}

void readOnlyStoreIsReadButNotTouched() {
    struct Case {
        const char* name;
        const char* lockDown;  // "dir" or "file"
    };
    for (const Case& c : {Case{"read_only_directory", "dir"}, Case{"read_only_file", "file"}}) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        fs::path d = caseDir.path() / "convoy";
        fs::path f = d / "prefs.sqlite3";
        {
            PrefStore s(f);
            s.setInt("volume", 6);
            s.setString("name", "ann");
        }
        const auto before = readBytes(f);
        ::chmod((std::string_view(c.lockDown) == "dir" ? d : f).c_str(), std::string_view(c.lockDown) == "dir" ? 0555 : 0444);

        LogCapture log;
        PrefStore s(f);
        EXPECT_FALSE(s.durable());
        EXPECT_EQ(s.getInt("volume"), 6);
        EXPECT_EQ(s.getString("name"), "ann");
        auto lines = complaints(log);
        ASSERT_EQ(lines.size(), 1u) << describe(log);
        EXPECT_NE(lines[0]->text.find(f.string()), std::string::npos) << lines[0]->text;

        s.setInt("volume", 7);
        EXPECT_EQ(s.getInt("volume"), 7);
        EXPECT_EQ(readBytes(f), before);
        EXPECT_TRUE(movedAside(f).empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Failed writes

// Holds a lock on the store from another connection: by default its write lock; with
// kExclusive, the whole file, so that it can neither be read nor written (as another program
// that opened it in exclusive locking mode and wrote to it).
class LockHolder {
public:
    static constexpr const char* kWrite = "BEGIN IMMEDIATE";
    static constexpr const char* kExclusive = "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE prefs SET value = value;";
    explicit LockHolder(const fs::path& p, const char* sql = kWrite) {
        sqlite3_open_v2(p.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot take the lock: " << sqlite3_errmsg(db_);
    }
    ~LockHolder() { release(); }
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST_F(PrefStoreFile, WriteBlockedByALockIsReportedKeptAndRetried) {
    PrefStore s(file);
    ASSERT_TRUE(s.durable());
    s.setBusyTimeout(50ms);
    s.setInt("volume", 1);
    int notified = 0;
    s.setWriteListener([&](const std::string&, const PrefValue&) { ++notified; });

    // Blocked writes: one error, naming the first key and the file, however many writes fail;
    // the session still sees the values.
    {
        LockHolder lock(file);
        LogCapture log;
        s.setInt("volume", 2);
        s.setString("name", "ann");
        s.setString("name", "bea");
        s.setString("name", "ann");
        auto lines = complaints(log);
        ASSERT_EQ(lines.size(), 1u) << describe(log);
        EXPECT_EQ(lines[0]->level, LogLevel::Error);
        EXPECT_NE(lines[0]->text.find(file.string()), std::string::npos) << lines[0]->text;
        EXPECT_NE(lines[0]->text.find("'volume'"), std::string::npos) << lines[0]->text;
        EXPECT_EQ(s.getInt("volume"), 2);
        EXPECT_EQ(s.getString("name"), "ann");
        EXPECT_EQ(notified, 0);
        EXPECT_EQ(PrefStore(file).getInt("volume"), 1) << "a failed write reached the file";
    }

    // The next successful write carries the blocked ones to disk.
    s.setInt("laps", 3);
    EXPECT_EQ(notified, 1);
    {
        PrefStore other(file);
        EXPECT_EQ(other.getInt("volume"), 2);
        EXPECT_EQ(other.getString("name"), "ann");
        EXPECT_EQ(other.getInt("laps"), 3);
    }

    // So does save(); and after the good write above, a new failure is said again.
    {
        LockHolder lock(file);
        LogCapture blocked;
        s.setFloat("gamma", 1.25f);
        EXPECT_EQ(complaints(blocked).size(), 1u) << describe(blocked);
    }
    LogCapture log;
    s.save();
    EXPECT_TRUE(complaints(log).empty()) << describe(log);
    EXPECT_EQ(PrefStore(file).getFloat("gamma"), 1.25f);
}

// A store another program holds locked when the game starts: the start goes on after a short
// wait, what the game writes meanwhile is kept, and it lands once the lock frees, at the next
// write or at a save point, over the file's own values.
TEST_F(PrefStoreFile, LockedAtStartPlaysOnAndSavesOnceTheLockFrees) {
    struct Case {
        const char* name;
        void (*afterRelease)(PrefStore&);
    };
    const Case cases[] = {
        {"next_write", [](PrefStore& s) { s.setInt("laps", 2); }},
        {"save_point", [](PrefStore& s) { s.save(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        fs::path f = caseDir.path() / "prefs.sqlite3";
        {
            PrefStore first(f);
            first.setInt("volume", 1);
            first.setString("name", "ann");
        }
        LockHolder lock(f, LockHolder::kExclusive);
        LogCapture log;
        auto start = std::chrono::steady_clock::now();
        PrefStore s(f);
        // A hang guard, far above the open's own wait: the fault waited 5 s per statement.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 8s) << "the start stalls on the lock";
        EXPECT_FALSE(s.durable());
        auto lines = complaints(log);
        ASSERT_EQ(lines.size(), 1u) << describe(log);
        EXPECT_EQ(lines[0]->level, LogLevel::Warning);
        EXPECT_NE(lines[0]->text.find("is locked by another program"), std::string::npos) << lines[0]->text;
        EXPECT_NE(lines[0]->text.find(f.string()), std::string::npos) << lines[0]->text;

        s.setBusyTimeout(50ms);
        s.setInt("volume", 5);
        s.setInt("volume", 6);
        EXPECT_EQ(s.getInt("volume"), 6);
        EXPECT_EQ(complaints(log).size(), 1u) << "told once, at the start; " << describe(log);
        s.save();  // still locked: kept, and not told again
        EXPECT_EQ(complaints(log).size(), 1u) << describe(log);

        lock.release();
        c.afterRelease(s);
        EXPECT_TRUE(s.durable());
        EXPECT_EQ(s.getInt("volume"), 6);
        EXPECT_EQ(s.getString("name"), "ann");
        EXPECT_TRUE(log.contains(LogLevel::Info, "is free again")) << describe(log);
        PrefStore again(f);
        EXPECT_EQ(again.getInt("volume"), 6) << "the write made while locked is lost";
        EXPECT_EQ(again.getString("name"), "ann") << "a value the session never wrote is lost";
        EXPECT_TRUE(movedAside(f).empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Other processes

struct Child {
    pid_t pid = -1;
    int out = -1;  // the child's stdout
};

// Starts prefs-writer with the arguments and its stdout on a pipe.
Child spawnWriter(std::vector<std::string> args) {
    Child c;
    int fds[2];
    // Close-on-exec keeps both original pipe ends out of the started program, while the copy that
    // dup2 makes as its stdout does not carry the flag. The parent closes its own write end below.
    // Both matter because the reader sees end of file only when no write end is left open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    args.insert(args.begin(), CONVOY_PREFS_WRITER_PATH);
    std::vector<char*> argv;
    // Pointers are collected only after the program name has been inserted, since that insertion
    // moves the strings and can invalidate earlier ones. The list must end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, CONVOY_PREFS_WRITER_PATH, &actions, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    c.out = fds[0];
    return c;
}

// Starts prefs-writer PATH PREFIX COUNT SLOTS.
Child startWriter(const fs::path& file, const std::string& prefix, int count, int slots) {
    // The kill test passes a count of 0 for a writer that keeps going until it is killed; other
    // callers pass the exact number of writes.
    return spawnWriter({file.string(), prefix, std::to_string(count), std::to_string(slots)});
}

// Reads what is available on fd into buf, waiting at most `wait`; false at end of file.
bool readSome(int fd, std::string& buf, std::chrono::milliseconds wait) {
    // A timeout and a failed or interrupted poll both return true, meaning "not at the end yet".
    // Callers must therefore limit their loops by time and not rely on this function to stop them.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
    char chunk[4096];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    // Zero bytes means that the writer has closed its end. Of the errors, only an interrupted read
    // is worth another try.
    if (n <= 0) return n < 0 && errno == EINTR;
    buf.append(chunk, static_cast<size_t>(n));
    return true;
}

// Reads to end of file (at most `limit`), then reaps the child; returns its exit status or -1.
int finish(Child& c, std::string& out, std::chrono::milliseconds limit) {
    // A single deadline covers both reading and reaping. Reading continuously also keeps the pipe
    // from filling up, which would block the child and stop it from ever finishing.
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline && readSome(c.out, out, 100ms)) {
    }
    ::close(c.out);
    c.out = -1;
    // The pipe closes a moment before the child can be reaped.
    int status = 0;
    pid_t done = 0;
    // Polls without blocking, so a child that closed its output but hangs cannot hang the test as
    // well.
    while ((done = ::waitpid(c.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Out of time: kill the child and reap it with a blocking wait, so no process is left behind,
    // and report the run as failed.
    if (done == 0) {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &status, 0);
        return -1;
    }
    // A child ended by a signal also gives -1, which is why killAtRandom ignores this result.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Kills the writer with SIGKILL at a random moment up to `maxDelay` from now (or, with
// `afterFirstWrite`, from its first reported write, waited for at most `firstWriteLimit`), then
// reaps it; returns all it printed.
std::string killAtRandom(Child& w, std::mt19937& rng, std::chrono::microseconds maxDelay, bool afterFirstWrite,
                         std::chrono::milliseconds firstWriteLimit) {
    std::string out;
    auto start = std::chrono::steady_clock::now();
    if (afterFirstWrite) {
        while (out.find('\n') == std::string::npos && std::chrono::steady_clock::now() - start < firstWriteLimit &&
               readSome(w.out, out, 50ms)) {
        }
        // Restarts the clock, so the random delay counts from the first write and not from the
        // start of the process.
        start = std::chrono::steady_clock::now();
    }
    auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, static_cast<int>(maxDelay.count()))(rng));
    while (std::chrono::steady_clock::now() - start < delay) {
        // Rounds down to whole milliseconds. With 2600 us left and no output, it waits 2 ms and
        // then polls without waiting for the last 600 us, which keeps the kill accurate below a
        // millisecond. The max with zero matters because poll takes a negative timeout as "wait
        // forever".
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(delay - (std::chrono::steady_clock::now() - start));
        readSome(w.out, out, std::max(left, 0ms));
    }
    ::kill(w.pid, SIGKILL);
    // Output written before the kill stays in the pipe, so this collects the last reported lines
    // as well as reaping the process.
    finish(w, out, 5s);
    return out;
}

// The "key=n" lines the writer completed.
std::vector<std::pair<std::string, long long>> reportedWrites(const std::string& out) {
    std::vector<std::pair<std::string, long long>> writes;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        // getline reaches end of file only when the last line has no newline. Such a line may be
        // incomplete: "a=1" could be the start of "a=12", and counting it would claim a write that
        // was not reported.
        if (in.eof()) break;  // a line cut short by the kill
        auto eq = line.find('=');
        // Lines without an equals sign are other output of the writer and are skipped.
        if (eq == std::string::npos) continue;
        writes.emplace_back(line.substr(0, eq), std::stoll(line.substr(eq + 1)));
    }
    return writes;
}

// The counter stored under a writer's key, or nullopt when the slot holds the wrong type.
std::optional<long long> storedCounter(const PrefStore& s, const std::string& key, long long slot) {
    // The slot number decides the type: 0, 3, 6 and so on are ints, 1, 4, 7 floats and 2, 5, 8
    // decimal strings. Counters are not negative, so a default of -1 stands for a missing key or
    // another type.
    switch (slot % 3) {
        case 0: return s.has(key) && s.getInt(key, -1) >= 0 ? std::optional<long long>(s.getInt(key, -1)) : std::nullopt;
        case 1: {
            float f = s.getFloat(key, -1.0f);
            return f >= 0 ? std::optional<long long>(static_cast<long long>(f)) : std::nullopt;
        }
        default: {
            std::string text = s.getString(key, "-");
            char* end = nullptr;
            long long n = std::strtoll(text.c_str(), &end, 10);
            // The whole text must be a number. The default "-" stops strtoll at the dash and is
            // refused; an empty string would leave end at the terminator and look valid, so it is
            // tested separately.
            return *end == '\0' && !text.empty() ? std::optional<long long>(n) : std::nullopt;
        }
    }
}

// Two writers on one file, both on a store that exists already and both racing to create it.
TEST_F(PrefStoreFile, TwoProcessesWritingAtOnceBothLand) {
    constexpr int kWrites = 100;
    for (bool precreate : {true, false}) {
        SCOPED_TRACE(precreate ? "existing store" : "store created by the writers");
        ScratchDir caseDir;
        fs::path f = caseDir.path() / "prefs.sqlite3";
        // Creates the store and closes it at once, as the object lives only for this statement.
        if (precreate) PrefStore create(f);
        // With as many slots as writes, each write gets its own key, from left.0 to left.99, and
        // the value of each equals its number. Nothing is overwritten, so any lost write shows as
        // a gap.
        Child left = startWriter(f, "left", kWrites, kWrites);
        Child right = startWriter(f, "right", kWrites, kWrites);
        ASSERT_GT(left.pid, 0);
        ASSERT_GT(right.pid, 0);
        std::string leftOut, rightOut;
        // The right writer's output waits in its pipe meanwhile. A hundred lines of about a dozen
        // bytes fit easily, so it is not held up.
        EXPECT_EQ(finish(left, leftOut, 60s), 0) << "left writer failed";
        EXPECT_EQ(finish(right, rightOut, 60s), 0) << "right writer failed";

        LogCapture log;
        PrefStore s(f);
        EXPECT_TRUE(s.durable());
        EXPECT_TRUE(complaints(log).empty()) << describe(log);
        for (const char* prefix : {"left", "right"}) {
            for (long long n = 0; n < kWrites; ++n) {
                std::string key = fmt::format("{}.{}", prefix, n);
                auto got = storedCounter(s, key, n);
                ASSERT_TRUE(got) << key << " missing or of the wrong type";
                EXPECT_EQ(*got, n) << key;
            }
        }
        // 200 entries: both writers' keys and nothing else.
        EXPECT_EQ(s.all().size(), 2u * kWrites);
        EXPECT_TRUE(movedAside(f).empty());
    }
}

// Kills a writer at random moments; every write it reported must survive, and the store must
// open cleanly each time.
TEST_F(PrefStoreFile, WritesReportedBeforeAKillSurviveIt) {
    constexpr int kRounds = 40;
    constexpr int kSlots = 6;
    // The fixed seed repeats the sequence of delays, although where in the writer's work each kill
    // lands still depends on scheduling.
    std::mt19937 rng(20240611);
    std::map<std::string, long long> lastReported;  // across rounds: the counter only grows
    long long reportedTotal = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(fmt::format("round {}", round));
        // The file and key prefix stay the same in every round, so each writer starts from
        // whatever the previous kill left behind.
        Child w = startWriter(file, "crash", 0, kSlots);
        ASSERT_GT(w.pid, 0);
        // Even rounds kill soon after the start (during open and the first writes); odd rounds
        // kill a little while after writing began.
        std::string out = killAtRandom(w, rng, 15000us, round % 2 == 1, 5s);

        for (auto& [key, n] : reportedWrites(out)) {
            lastReported[key] = n;
            ++reportedTotal;
        }

        LogCapture log;
        PrefStore s(file);
        ASSERT_TRUE(s.durable());
        ASSERT_TRUE(complaints(log).empty()) << describe(log);
        for (auto& [key, n] : lastReported) {
            // With six slots, the key of slot 2 takes the counters 2, 8, 14 and so on. If 8 was
            // the last one reported, finding 14 is fine, because a write can be stored just before
            // the kill and not be reported; 9 would belong to slot 3. Six is a multiple of three,
            // so the type of a slot does not change.
            long long slot = n % kSlots;
            auto got = storedCounter(s, key, slot);
            ASSERT_TRUE(got) << key << " lost or of the wrong type";
            EXPECT_GE(*got, n) << key << " lost a reported write";
            EXPECT_EQ(*got % kSlots, slot) << key << " holds another slot's counter";
        }
    }
    EXPECT_GT(reportedTotal, 0) << "the writer never got to write; the kills tested nothing";
    EXPECT_TRUE(movedAside(file).empty());
}


// Killing the game while it writes progress, for every build: the writer opens the stores as
// the game does for the build (its progress store, the settings forwarded to the shared
// settings store) and writes every progress and settings key in turn until it is killed at a
// random moment. After each kill, a restart must find every key at the value of its last
// reported write or of the write that was under way, both stores whole and nothing moved aside.
class GameProgressKill : public ::testing::TestWithParam<std::string> {};

// How a key is stored: an int, a decimal string, or a float (the race's best times).
struct GameKey {
    const char* name;
    char kind;  // 'i', 's' or 'f'
    // The key as the writer takes it on its command line: a bare name for an int, otherwise the
    // name with its kind, as in "raceBest1:f" or "SoundOn:s".
    std::string arg() const { return kind == 'i' ? name : std::string(name) + ':' + kind; }
};
// The order counts: the test assigns write number n to the key at index n modulo 11, the length of
// this list.
constexpr GameKey kGameKeys[] = {
    {"unLock", 'i'},    {"count", 'i'},     {"LevelsCleared", 'i'}, {"selectedBody", 'i'}, {"selectedWheel", 'i'},
    {"raceBest1", 'f'}, {"raceBest2", 'f'}, {"raceBest3", 'f'},     {"raceBest4", 'f'},    {"val", 'i'},
    {"SoundOn", 's'}};

// Reads a key's counter as a whole number whatever its kind; floats are rounded. A missing key
// gives nullopt, and so does text that is not entirely a number.
std::optional<long long> storedGameKey(const PrefStore& s, const GameKey& k) {
    if (!s.has(k.name)) return std::nullopt;
    if (k.kind == 'i') return s.getInt(k.name, -1);
    if (k.kind == 'f') return std::llround(s.getFloat(k.name, -1.0f));
    std::string text = s.getString(k.name, "-");
    char* end = nullptr;
    long long n = std::strtoll(text.c_str(), &end, 10);
    return *end == '\0' && !text.empty() ? std::optional<long long>(n) : std::nullopt;
}

TEST_P(GameProgressKill, EveryKeyReadsAsBeforeOrAfterTheWriteUnderWay) {
    // Every build is killed 100 times; the campaign's stores (the legacy file and the carry-over
    // into the settings store) until each key has been under way at 100 kills.
    constexpr int kRounds = 100;
    const std::string build = GetParam();
    // Zero for the other builds makes enoughKills true from the start, so the fixed number of
    // rounds decides for them.
    const int killsPerKey = build == "campaign" ? 100 : 0;
    ScratchDir data;
    // Both stores are placed below this directory, for the writer, which inherits the variable,
    // and for the store opened here after each kill.
    test::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    std::vector<std::string> args = {"--build", build, "0"};
    for (auto& k : kGameKeys) args.push_back(k.arg());
    const long long keyCount = static_cast<long long>(std::size(kGameKeys));

    // One write of every key first, run to its end, so that each key has a value to keep.
    std::map<std::string, long long> last;
    {
        auto once = args;
        // Replaces the "0" in third place, the number of writes, by 11, so this run writes each
        // key once and exits by itself.
        once[2] = std::to_string(keyCount);
        Child w = spawnWriter(once);
        ASSERT_GT(w.pid, 0);
        std::string out;
        ASSERT_EQ(finish(w, out, 60s), 0) << "the writer failed";
        for (auto& [key, n] : reportedWrites(out)) last[key] = n;
        ASSERT_EQ(last.size(), std::size(kGameKeys));
    }

    std::mt19937 rng(20261224);
    long long landed = 0;
    std::vector<int> killsOf(std::size(kGameKeys), 0);
    auto enoughKills = [&] { return *std::min_element(killsOf.begin(), killsOf.end()) >= killsPerKey; };
    // Each round adds one kill to one key, so the campaign build needs at least 1100 rounds to
    // reach 100 for each of its 11 keys. The cap of 4000 ends the loop if the kills fall too
    // unevenly, and the last expectation then fails.
    for (int round = 0; round < kRounds || (!enoughKills() && round < 40 * kRounds); ++round) {
        SCOPED_TRACE(fmt::format("build {}, round {}", build, round));
        Child w = spawnWriter(args);
        ASSERT_GT(w.pid, 0);
        // Wait for the first write, then kill at a random moment of the writing.
        std::string out = killAtRandom(w, rng, 8000us, true, 10s);
        for (auto& [key, n] : reportedWrites(out)) {
            last[key] = n;
            ++landed;
        }
        long long lastWrite = 0;
        for (auto& [key, n] : last) lastWrite = std::max(lastWrite, n);
        // The write after the highest known number is taken as the one interrupted. If that number
        // is 24, the next is 25, and 25 modulo 11 is 3, so the kill counts for selectedBody.
        ++killsOf[static_cast<std::size_t>((lastWrite + 1) % keyCount)];  // the key under way

        LogCapture log;
        auto store = app::openPrefs("", build);
        ASSERT_TRUE(store->durable());
        ASSERT_TRUE(store->forwardStore() && store->forwardStore()->durable());
        ASSERT_TRUE(complaints(log).empty()) << describe(log);
        for (auto& k : kGameKeys) {
            auto got = storedGameKey(*store, k);
            ASSERT_TRUE(got) << k.name << " lost or damaged";
            // A key comes round every 11 writes. If its last known value is 24, it may hold 24, or
            // 35 when the interrupted write was stored; anything else is a lost or mixed-up write.
            const long long before = last[k.name];
            EXPECT_TRUE(*got == before || *got == before + keyCount)
                << k.name << " holds " << *got << ", neither its last write " << before << " nor the one under way "
                << before + keyCount;
            last[k.name] = *got;  // the next writer resumes after the largest stored value
        }
        // Closes this process's stores before the next writer opens the same files.
        store.reset();
        EXPECT_TRUE(movedAside(app::progressStorePath(build)).empty());
        EXPECT_TRUE(movedAside(app::settingsStorePath()).empty());
    }
    EXPECT_GT(landed, kRounds) << "the writer hardly got to write; the kills tested little";
    EXPECT_TRUE(enoughKills()) << "fewer than " << killsPerKey << " kills while one of the keys was being written";
}

// The game's progress written to a full disk: the writer runs with a file-size limit below
// what its stores need to grow (the kernel then refuses those writes as a full disk would).
// It must make every write it was asked for, say once of each store that it cannot be saved,
// and leave the stores as they were.
TEST_P(GameProgressKill, AFullDiskIsSaidOnceAndKeepsWhatWasStored) {
    const std::string build = GetParam();
    ScratchDir data;
    test::ScopedEnv xdg("XDG_DATA_HOME", data.path().c_str());
    std::vector<std::string> keys;
    for (auto& k : kGameKeys) keys.push_back(k.arg());
    constexpr int kWrites = 50;
    // Runs the writer to its end, with its file size capped if asked. It forks by hand because the
    // limit has to be set in the child between fork and exec, which posix_spawn has no attribute
    // for. The output also includes stderr.
    auto run = [&](bool fullDisk, int writes, std::string& out) {
        std::vector<std::string> args = {CONVOY_PREFS_WRITER_PATH, "--build", build, std::to_string(writes)};
        args.insert(args.end(), keys.begin(), keys.end());
        // Built before the fork, so the child has only system calls left to make before it becomes
        // the writer.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
        Child c;
        c.pid = ::fork();
        if (c.pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::dup2(fds[1], STDERR_FILENO);
            if (fullDisk) {
                // No file may grow past 4096 bytes. With SIGXFSZ ignored, a write beyond that
                // fails with an error instead of ending the process. Both settings survive the
                // exec, and a pipe is not subject to the limit, so the output still arrives.
                rlimit limit{4096, 4096};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_IGN);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(fds[1]);
        c.out = fds[0];
        return finish(c, out, 60s);
    };

    std::string first;
    ASSERT_EQ(run(false, static_cast<int>(std::size(kGameKeys)), first), 0) << first;
    std::map<std::string, PrefValue> before;
    {
        // Read in its own scope, so these stores are closed again before the limited writer runs.
        auto store = app::openPrefs("", build);
        for (auto& [k, v] : store->all()) before[k] = v;
    }
    ASSERT_EQ(before.size(), std::size(kGameKeys));

    std::string out;
    int status = run(true, kWrites, out);
    EXPECT_TRUE(status == 0 || status == 4) << "the writer stopped (status " << status << "):\n" << out;
    // The writer must report all 50 writes, so a store that cannot save must neither stop it nor
    // hold it up.
    EXPECT_EQ(static_cast<int>(reportedWrites(out).size()), kWrites) << out;
    std::vector<std::string> said;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("complaint: ")) said.push_back(line);
    // Once per store: the build's progress and the shared settings are two files.
    ASSERT_FALSE(said.empty()) << "nothing said of the progress that cannot be saved:\n" << out;
    // At most one complaint for each file. One of the two may have none, as the check above asks
    // only for at least one in total.
    for (const fs::path& file : {app::progressStorePath(build), app::settingsStorePath()}) {
        auto named = std::count_if(said.begin(), said.end(),
                                   [&](const std::string& l) { return l.find(file.string()) != std::string::npos; });
        EXPECT_LE(named, 1) << file << " is said more than once:\n" << out;
    }
    for (auto& l : said)
        EXPECT_TRUE(l.find(app::progressStorePath(build).string()) != std::string::npos ||
                    l.find(app::settingsStorePath().string()) != std::string::npos)
            << "a complaint about something else: " << l;

    LogCapture log;
    // The limit applied to the child alone, so this process opens the stores normally and should
    // find them whole and durable.
    auto store = app::openPrefs("", build);
    ASSERT_TRUE(store->durable());
    EXPECT_TRUE(complaints(log).empty()) << describe(log);
    std::map<std::string, PrefValue> after;
    for (auto& [k, v] : store->all()) after[k] = v;
    EXPECT_EQ(after, before) << "the stores changed while they could not be written";
}

INSTANTIATE_TEST_SUITE_P(Builds, GameProgressKill,
                         ::testing::ValuesIn(eng::Build::available(CONVOY_DEFAULT_ASSET_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so a build called "a-b" becomes "a_b". The results must stay
                             // distinct, as two equal names are refused.
                             std::string name;
                             for (char ch : info.param) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace
