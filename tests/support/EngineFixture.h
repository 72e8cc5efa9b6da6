// Test support: a world with captured log lines, a scratch asset folder and frame helpers.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/World.h"

namespace test {

// A fresh folder under the system's temp dir, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    // Writes a file (creating folders) and returns its full path.
    std::filesystem::path write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // Runs n frames of dt seconds each.
    void frames(int n, double dt = 1.0 / 60.0);
    // Builds scene-file text into the world and makes it live; fails the test on errors.
    std::vector<eng::GameObject*> loadText(const std::string& json);
    // The errors of scene-file text (nothing is built).
    std::vector<std::string> errorsOf(const std::string& json);
    bool logged(eng::LogLevel level, const std::string& text) const { return log.contains(level, text); }

    TempDir assets;
    eng::LogCapture log;
    std::unique_ptr<eng::World> worldPtr;
    eng::World& world;
};

// Joins lines for readable failure messages.
std::string joined(const std::vector<std::string>& lines);

}  // namespace test
