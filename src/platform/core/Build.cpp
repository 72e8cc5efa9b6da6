#include "platform/core/Build.h"

#include <limits>
#include <cstdint>
#include <fstream>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

namespace eng {

const BuildScene* Build::find(int index) const {
    for (auto& s : scenes)
        if (s.index == index) return &s;
    return nullptr;
}

const BuildScene* Build::find(std::string_view n) const {
    for (auto& s : scenes)
        if (s.name == n) return &s;
    return nullptr;
}

Build Build::load(const std::filesystem::path& root, std::string_view name, std::vector<std::string>& errors) {
    Build b;
    b.name = std::string(name);
    std::string display = fmt::format("builds/{}.json", name);
    if (name.empty() || name.find('/') != std::string_view::npos || name.find("..") != std::string_view::npos) {
        errors.push_back(fmt::format("bad build name \"{}\"", name));
        return b;
    }
    std::filesystem::path file = root / "builds" / (std::string(name) + ".json");
    std::ifstream in(file);
    if (!in) {
        std::string known;
        for (auto& n : available(root)) known += (known.empty() ? "" : ", ") + n;
        errors.push_back(fmt::format("unknown build \"{}\" (no {}; builds: {})", name, file.string(), known));
        return b;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j;
    std::string parseError;
    if (!parseJsonText(ss.str(), j, parseError)) {
        errors.push_back(fmt::format("{}:{}", display, parseError));
        return b;
    }
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back(display + ": expected {\"name\": ..., \"scenes\": [{\"index\", \"name\", \"file\"[, \"level\"]}, ...]}");
        return b;
    }
    const std::size_t errorsBefore = errors.size();
    std::set<int> indexes;
    std::set<std::string> names;
    for (auto& s : j["scenes"]) {
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() || !s.contains("name") ||
            !s["name"].is_string() || !s.contains("file") || !s["file"].is_string()) {
            errors.push_back(display + ": each scene needs \"index\" (integer), \"name\" and \"file\"");
            continue;
        }
        // JSON integers are 64-bit here; a position must fit the scene index's type, not wrap into it.
        const Json& at = s["index"];
        if (at.is_number_unsigned() ? at.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                    : (at.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                       at.get<std::int64_t>() > std::numeric_limits<int>::max())) {
            errors.push_back(fmt::format("{}: position {} is out of range ({} to {})", display, at.dump(),
                                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            continue;
        }
        BuildScene bs{at.get<int>(), s["name"].get<std::string>(), s["file"].get<std::string>()};
        if (auto level = s.find("level"); level != s.end()) {
            if (!level->is_boolean())
                errors.push_back(fmt::format("{}: scene \"{}\": \"level\" must be true or false", display, bs.name));
            else bs.level = level->get<bool>();
        }
        if (!indexes.insert(bs.index).second) errors.push_back(fmt::format("{}: position {} listed twice", display, bs.index));
        if (!names.insert(bs.name).second) errors.push_back(fmt::format("{}: scene name \"{}\" listed twice", display, bs.name));
        if (bs.file.find("..") != std::string::npos || (!bs.file.empty() && bs.file[0] == '/'))
            errors.push_back(fmt::format("{}: scene file \"{}\" must be relative to the asset folder", display, bs.file));
        b.scenes.push_back(std::move(bs));
    }
    if (errors.size() == errorsBefore && !b.find(0))
        errors.push_back(fmt::format("{}: no scene at position 0 (the scene a run starts with)", display));
    return b;
}

std::vector<std::string> Build::available(const std::filesystem::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(root / "builds", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
