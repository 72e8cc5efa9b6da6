// fuzz-build-loader: arbitrary bytes as a build file (a scene list, assets/builds/NAME.json).
//
// Each input is written as builds/fuzz.json under a scratch asset root and read back with
// Build::load. A damaged file must come back as errors (and an empty scene list), never as a
// crash, a sanitizer report or a leak; a file that loads must answer find() for each of its
// scenes by position and by name.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Build.h"
#include "platform/core/Log.h"

namespace {
std::filesystem::path gRoot;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setStderr(false);
    gRoot = std::filesystem::temp_directory_path() / ("convoy-fuzz-build-" + std::to_string(::getpid()));
    std::filesystem::create_directories(gRoot / "builds");
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(gRoot, ec);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(gRoot / "builds" / "fuzz.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> errors;
    eng::Build b = eng::Build::load(gRoot, "fuzz", errors);
    if (!errors.empty()) return 0;
    for (const auto& s : b.scenes) {
        if (!b.find(s.index)) std::abort();
        if (!b.find(s.name)) std::abort();
    }
    return 0;
}
