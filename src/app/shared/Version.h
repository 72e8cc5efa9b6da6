// Version: what `convoy --version` and `convoy-sim --version` print. The values come from
// CMakeLists.txt (project VERSION) and git, through one source generated at build time
// (cmake/ConvoyVersion.cmake), so a version change compiles that file alone.
#pragma once

namespace app {

// The project's version, "0.2.0".
extern const char* const kVersion;
// The git commit the programs were built from (12 hex digits, "-dirty" with uncommitted changes
// to tracked files), or "" when they were built from sources outside a git checkout.
extern const char* const kCommit;

}  // namespace app
