// convoy-sim --check tells a build's warnings and still passes it; its errors fail it.
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/SimProcess.h"

namespace {

TEST(SceneCheck, WarningsAreToldAndTheBuildStillPasses) {
    test::TempDir level;
    // The name differs from the file's stem on purpose, while --build takes the stem, "odd". The
    // name's value opens at column 10, hence 1:10 in the warning.
    level.write("builds/odd.json", R"({"name": "odd-one", "scenes": [{"index": 0, "name": "A", "file": "scenes/a.json"}]})");
    level.write("scenes/a.json", "{\"objects\": [\n {\"name\": \"Sign\", \"scale\": [-1, 1, 1]}]}");
    test::TempDir run;
    test::SimRun check = test::runSim(run.path(), {"--check", "--build", "odd", "--assets", level.path().string()});
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_EQ(check.out, "build odd: 1 scene(s) OK\n");
    EXPECT_EQ(check.err,
              "warning: builds/odd.json:1:10: the build is named \"odd-one\" but its file is builds/odd.json: it is "
              "started as \"odd\"\n"
              "warning: scenes/a.json:2:28: /Sign: negative \"scale\" [-1,1,1] turns the object inside out (its faces "
              "and colliders mirror); rotate it instead\n");

    level.write("scenes/a.json", "{\"objects\": [\n {\"name\": \"Sign\", \"components\": [{\"type\": \"Txet\"}]}]}");
    test::SimRun bad = test::runSim(run.path(), {"--check", "--build", "odd", "--assets", level.path().string()});
    EXPECT_EQ(bad.code, 2);
    // A search, not an exact match, leaves room for other messages, such as the name warning.
    EXPECT_NE(bad.err.find("scenes/a.json:2:43: /Sign: unknown component class \"Txet\" (did you mean \"Text\"?)\n"),
              std::string::npos)
        << bad.err;
}

}  // namespace
