// Build: a scene list. Each entry has a position (index), a name and a scene file under the
// asset root. A build file (assets/builds/NAME.json) reads:
//   {"name": "campaign", "scenes": [{"index": 0, "name": "MainMenu", "file": "scenes/..."}, ...]}
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct BuildScene {
    int index = 0;
    std::string name;
    std::string file;  // relative to the asset root
    std::string where;  // "builds/NAME.json:LINE:COLUMN" of the entry's file, for messages
    // A level ("level": true in the list): a scene the player drives in, whose pause the
    // pad's Start opens (Input::inLevel); menus and selection screens are not.
    bool level = false;
};

struct Build {
    std::string name;
    std::vector<BuildScene> scenes;

    const BuildScene* find(int index) const;
    const BuildScene* find(std::string_view name) const;

    // Reads assets/builds/<name>.json under the asset root. On failure, `errors` names every
    // problem of the file; what is legal but likely a slip (a "name" other than the file's)
    // goes to `warnings` when given.
    static Build load(const std::filesystem::path& assetRoot, std::string_view name, std::vector<std::string>& errors,
                      std::vector<std::string>* warnings = nullptr);
    // Names of the builds found under the asset root.
    static std::vector<std::string> available(const std::filesystem::path& assetRoot);
};

}  // namespace eng
