// Tests that need a program the test command installs (xvfb-run and xauth, xdotool, OpenAL
// Soft's backends) skip where it is missing, so that the suite still runs on a bare machine.
// tools/test.sh installs all of them and sets CONVOY_REQUIRE_TOOLS=1, under which a missing
// program fails the test instead of skipping it: there a skip would hide a test that never ran.
#pragma once

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace test {

// Whether a missing tool is a failure (the test command) rather than a reason to skip.
inline bool toolsRequired() {
    const char* v = std::getenv("CONVOY_REQUIRE_TOOLS");
    return v && std::string(v) == "1";
}

// Whether a program is on the PATH.
inline bool havePrograms(const std::string& names) {
    return std::system(("command -v " + names + " >/dev/null 2>&1").c_str()) == 0;
}

inline bool haveXvfb() { return havePrograms("xvfb-run xauth"); }

}  // namespace test

// Skips the test, or fails it under CONVOY_REQUIRE_TOOLS=1, unless `available` holds; `why`
// says what is missing and what installs it.
#define CONVOY_NEEDS(available, why)                                                   \
    do {                                                                               \
        if (!(available)) {                                                            \
            if (::test::toolsRequired()) FAIL() << why << " (the test command needs it)"; \
            GTEST_SKIP() << why;                                                       \
        }                                                                              \
    } while (0)

// The desktop tests' common need.
#define CONVOY_NEEDS_XVFB() CONVOY_NEEDS(::test::haveXvfb(), "xvfb-run or xauth is missing (tools/install-deps.sh installs xvfb and xauth)")
