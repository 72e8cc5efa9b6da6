// prefs-writer: writes a counter into a preference store, for the store's process tests.
//
//   prefs-writer PATH PREFIX COUNT SLOTS
//   prefs-writer --build BUILD COUNT KEY[:s|:f]...
//
// Write n goes to key "PREFIX.<n % SLOTS>"; slot s holds an int when s % 3 == 0, a float
// when s % 3 == 1 and a decimal string when s % 3 == 2, each equal to n. The counter resumes
// after the largest value already stored under PREFIX. COUNT writes are made (0: until
// killed). After each set call returns, "key=n" is printed and flushed.
//
// With --build, the stores are the ones the game opens for the build (its progress store and
// the shared settings store, in $XDG_DATA_HOME/convoy), and write n goes to the n % K-th of the
// K keys given, as an int (for KEY:s a decimal string, for KEY:f a float) equal to n. The counter resumes
// after the largest value already stored under those keys. Like the game, it writes on when
// the stores cannot be saved; every warning or error logged goes to stderr as "complaint: TEXT".
//
// Exit status: 0 when done with nothing logged at warning level or above, 2 for bad usage,
// 3 when the store fell back to memory, 4 when a warning or error was logged.
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include <memory>
#include <vector>

#include "app/shared/AppSetup.h"
#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"

namespace {

bool parseCount(std::string_view text, long long& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size() && out >= 0;
}

long long counterOf(const eng::PrefValue& v) {
    if (auto* i = std::get_if<int>(&v)) return *i;
    if (auto* f = std::get_if<float>(&v)) return static_cast<long long>(*f);
    long long n = -1;
    auto& s = std::get<std::string>(v);
    if (!parseCount(s, n)) return -1;
    return n;
}

// prefs-writer --build BUILD COUNT KEY[:s|:f]...
int writeGameKeys(int argc, char** argv) {
    long long count = 0;
    if (argc < 5 || !parseCount(argv[3], count)) {
        std::fprintf(stderr, "usage: prefs-writer --build BUILD COUNT KEY[:s|:f]...\n");
        return 2;
    }
    enum class Kind { Int, Text, Float };
    struct Key {
        std::string name;
        Kind kind = Kind::Int;
    };
    std::vector<Key> keys;
    for (int i = 4; i < argc; ++i) {
        std::string_view k = argv[i];
        Kind kind = k.ends_with(":s") ? Kind::Text : k.ends_with(":f") ? Kind::Float : Kind::Int;
        keys.push_back(Key{std::string(kind == Kind::Int ? k : k.substr(0, k.size() - 2)), kind});
    }

    // Like the game, it goes on when the stores cannot be written; what it was told is on stderr.
    std::atomic<int> complaints = 0;
    eng::Log::setStderr(false);
    eng::Log::addSink([&](eng::LogLevel level, std::string_view text) {
        if (level == eng::LogLevel::Info) return;
        ++complaints;
        std::fprintf(stderr, "complaint: %.*s\n", static_cast<int>(text.size()), text.data());
    });
    std::unique_ptr<eng::PrefStore> store = app::openPrefs("", argv[2]);

    long long next = 0;
    for (auto& k : keys) {
        if (!store->has(k.name)) continue;
        long long n = -1;
        switch (k.kind) {
            case Kind::Int: n = store->getInt(k.name, -1); break;
            case Kind::Float: n = std::llround(store->getFloat(k.name, -1.0f)); break;
            case Kind::Text: parseCount(store->getString(k.name), n); break;
        }
        next = std::max(next, n + 1);
    }
    for (long long done = 0; count == 0 || done < count; ++done, ++next) {
        const Key& k = keys[static_cast<std::size_t>(next % static_cast<long long>(keys.size()))];
        switch (k.kind) {
            case Kind::Int: store->setInt(k.name, static_cast<int>(next)); break;
            case Kind::Float: store->setFloat(k.name, static_cast<float>(next)); break;
            case Kind::Text: store->setString(k.name, std::to_string(next)); break;
        }
        std::printf("%s=%lld\n", k.name.c_str(), next);
        std::fflush(stdout);
    }
    return complaints == 0 ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--build") return writeGameKeys(argc, argv);
    long long count = 0, slots = 0;
    if (argc != 5 || !parseCount(argv[3], count) || !parseCount(argv[4], slots) || slots == 0) {
        std::fprintf(stderr, "usage: prefs-writer PATH PREFIX COUNT SLOTS\n");
        return 2;
    }
    const std::string prefix = std::string(argv[2]) + ".";

    std::atomic<int> complaints = 0;
    eng::Log::addSink([&](eng::LogLevel level, std::string_view) {
        if (level != eng::LogLevel::Info) ++complaints;
    });

    eng::PrefStore store(argv[1]);
    if (!store.durable()) return 3;

    long long next = 0;
    for (auto& [key, value] : store.all())
        if (key.starts_with(prefix)) next = std::max(next, counterOf(value) + 1);

    for (long long done = 0; count == 0 || done < count; ++done, ++next) {
        const long long slot = next % slots;
        const std::string key = prefix + std::to_string(slot);
        switch (slot % 3) {
            case 0: store.setInt(key, static_cast<int>(next)); break;
            case 1: store.setFloat(key, static_cast<float>(next)); break;
            default: store.setString(key, std::to_string(next)); break;
        }
        std::printf("%s=%lld\n", key.c_str(), next);
        std::fflush(stdout);
    }
    return complaints == 0 ? 0 : 4;
}
