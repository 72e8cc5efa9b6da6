/*
 * Gives each engine test a fresh world over its own scratch folder. The folder becomes the world's
 * asset root, and the class-level values, which the whole process shares, are reset before and
 * after the test. loadText builds scene text and then activates its roots, while errorsOf just
 * hands back the builder's messages.
 */
#include "support/EngineFixture.h"

#include <random>

namespace test {

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("convoy-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code form does not throw on a file system error, which in a destructor would end
    // the test process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& text) const {
    auto p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

static eng::WorldConfig configFor(const TempDir& d) {
    eng::WorldConfig c;
    c.assetRoot = d.path();
    return c;
}

// Members are built in declaration order, so assets exists before configFor reads its path, and
// worldPtr is set before world binds to it. Reordering them in the header would break this.
EngineTest::EngineTest() : worldPtr(std::make_unique<eng::World>(configFor(assets))), world(*worldPtr) {
    eng::Log::setStderr(false);
    eng::Registry::instance().resetClassValues();
}

EngineTest::~EngineTest() { eng::Registry::instance().resetClassValues(); }

void EngineTest::frames(int n, double dt) {
    for (int i = 0; i < n; ++i) world.frame(dt);
}

std::vector<eng::GameObject*> EngineTest::loadText(const std::string& json) {
    auto r = eng::buildSceneText(world, json, "test.json");
    EXPECT_TRUE(r.errors.empty()) << joined(r.errors);
    for (auto* root : r.roots) world.activateTree(*root);
    return r.roots;
}

std::vector<std::string> EngineTest::errorsOf(const std::string& json) {
    return eng::buildSceneText(world, json, "test.json").errors;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines) s += l + "\n";
    return s;
}

}  // namespace test
