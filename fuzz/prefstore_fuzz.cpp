// fuzz-prefstore: arbitrary bytes as a preference store file found on disk (a damaged or
// foreign file where the game keeps its progress).
//
// Each input is written to a scratch file. PrefStore::readFile must read it without
// changing it; a store opened on it must answer reads, take a write and read that write
// back, and a store opened again on the same path must see it. A crash, a sanitizer report
// or a leak is a bug; a file that is not a store is expected and fine.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/PrefStore.h"

namespace {
std::filesystem::path gDir;

// Empties the scratch folder: the store, its journal and the damaged files it moved aside.
void removeStore() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(gDir, ec)) std::filesystem::remove_all(entry.path(), ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setStderr(false);
    // A memory-backed folder where there is one: every input is written and synced several times.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    gDir = base / ("convoy-fuzz-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(gDir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gDir, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    removeStore();
    const auto path = gDir / "prefs.sqlite3";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const auto& [key, value] : eng::PrefStore::readFile(path)) (void)key, (void)value;
    {
        eng::PrefStore store(path);
        (void)store.getInt("unLock");
        (void)store.getFloat("count");
        (void)store.getString("LevelsCleared");
        (void)store.all();
        store.setInt("unLock", 7);
        if (store.getInt("unLock") != 7) std::abort();  // a write is seen by the next read
        store.save();
        if (store.durable()) {
            eng::PrefStore again(path);
            if (again.getInt("unLock") != 7) std::abort();  // ... and survives a reopen
        }
    }
    removeStore();
    return 0;
}
