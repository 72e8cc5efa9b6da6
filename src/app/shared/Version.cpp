/*
 * Joins program name and version, adding the commit only when kCommit is non-empty.
 */
#include "app/shared/Version.h"

namespace app {

std::string versionLine(std::string_view program) {
    std::string line = std::string(program) + " " + kVersion;
    if (*kCommit) line += std::string(" (git ") + kCommit + ")";
    return line;
}

}  // namespace app
