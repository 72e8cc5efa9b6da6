// Version: what `convoy --version` and `convoy-sim --version` print. The values come from
// CMakeLists.txt (project VERSION) and git, through one source generated at build time
// (cmake/ConvoyVersion.cmake), so a new version or commit compiles that file alone. The
// library convoy_version (this header's Version.cpp and the generated source) is linked into
// every program through convoy_app_shared.
#pragma once

#include <string>
#include <string_view>

namespace app {

// The project's version, "0.2.0".
extern const char* const kVersion;
// The git commit the programs were built from (12 hex digits, "-dirty" with uncommitted changes
// to tracked files), or "" when they were built from sources outside a git checkout.
extern const char* const kCommit;

// "PROGRAM VERSION", with " (git COMMIT)" when there is a commit: "convoy-sim 0.2.0 (git
// 0123456789ab)". What --version prints (app/shared/CommandLine.h adds it to both programs).
std::string versionLine(std::string_view program);

}  // namespace app
