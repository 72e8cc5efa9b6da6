/*
 * Turns a build's JSON list into scenes that are looked up by position or name, and lists the
 * builds in a folder. Loading goes from the name check to the file, the parser and the scene
 * entries; a problem that leaves nothing more to read ends it at once, while problems in single
 * entries are gathered so that one run can show several. The build comes back on failure too,
 * empty or partly filled, so a caller learns of failure from the growth of the error list.
 */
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

// Compares the stored position, not the place in the vector: with positions 0 and 5, find(5) gives
// the second entry. The pointer leads into `scenes` and goes stale when that vector reallocates.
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

Build Build::load(const std::filesystem::path& root, std::string_view name, std::vector<std::string>& errors,
                  std::vector<std::string>* warnings) {
    Build b;
    b.name = std::string(name);
    std::string display = fmt::format("builds/{}.json", name);
    // The name becomes part of a path, so one that could lead out of builds/ is refused before the
    // disk is touched. Two dots inside a name, as in "a..b", are refused too.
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
    JsonPositions positions;
    // parseError starts with LINE:COLUMN, so joining it to the file name with a colon gives
    // "builds/x.json:3:7: ...".
    if (!parseJsonText(ss.str(), j, parseError, &positions)) {
        errors.push_back(fmt::format("{}:{}", display, parseError));
        return b;
    }
    // "builds/NAME.json:LINE:COLUMN" of a value of the file (of its key with `key`).
    auto at = [&](const Json& v, bool key = false) {
        std::string lc = key ? positions.keyOf(v) : positions.of(v);
        return lc.empty() ? display : display + ":" + lc;
    };
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array()) {
        errors.push_back(at(j) + ": expected {\"name\": ..., \"scenes\": [{\"index\", \"name\", \"file\"[, \"level\"]}, ...]}");
        return b;
    }
    for (auto& [key, v] : j.items())
        if (key != "name" && key != "scenes" && key != "comment")
            errors.push_back(fmt::format("{}: unknown key \"{}\" (expected name, scenes, comment){}", at(v, true), key,
                                         didYouMean(key, {"name", "scenes", "comment"})));
    if (auto n = j.find("name"); n != j.end()) {
        if (!n->is_string())
            errors.push_back(fmt::format("{}: \"name\" must be a string, got {}", at(*n), quoteValue(*n)));
        else if (warnings && n->get<std::string>() != name)
            warnings->push_back(fmt::format("{}: the build is named \"{}\" but its file is {}: it is started as \"{}\"",
                                            at(*n), n->get<std::string>(), display, name));
    }
    // Counted after the top-level checks, so that a wrong "name" alone does not silence the check
    // for position 0 below.
    const std::size_t errorsBefore = errors.size();
    std::set<int> indexes;
    std::set<std::string> names;
    for (auto& s : j["scenes"]) {
        // contains() comes before [] in the chain because [] on a non-const object would insert a
        // missing key as null.
        if (!s.is_object() || !s.contains("index") || !s["index"].is_number_integer() || !s.contains("name") ||
            !s["name"].is_string() || !s.contains("file") || !s["file"].is_string()) {
            errors.push_back(at(s) + ": each scene needs \"index\" (integer), \"name\" and \"file\", got " + quoteValue(s));
            continue;
        }
        for (auto& [key, v] : s.items())
            if (key != "index" && key != "name" && key != "file" && key != "level" && key != "comment")
                errors.push_back(fmt::format("{}: unknown key \"{}\" (expected index, name, file, level, comment){}",
                                             at(v, true), key, didYouMean(key, {"index", "name", "file", "level", "comment"})));
        // JSON integers are 64-bit here; a position must fit the scene index's type, not wrap into it.
        const Json& index = s["index"];
        // The parser keeps non-negative integers as unsigned, so signed and unsigned values are
        // tested in their own types. Without the test 4294967296 could be cut to 0 and pass for
        // the first scene.
        if (index.is_number_unsigned() ? index.get<std::uint64_t>() > std::numeric_limits<int>::max()
                                       : (index.get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                          index.get<std::int64_t>() > std::numeric_limits<int>::max())) {
            errors.push_back(fmt::format("{}: position {} is out of range ({} to {})", at(index), index.dump(),
                                         std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
            continue;
        }
        BuildScene bs{index.get<int>(), s["name"].get<std::string>(), s["file"].get<std::string>(), at(s["file"])};
        if (auto level = s.find("level"); level != s.end()) {
            if (!level->is_boolean())
                errors.push_back(fmt::format("{}: scene \"{}\": \"level\" must be true or false, got {}", at(*level), bs.name,
                                             quoteValue(*level)));
            else bs.level = level->get<bool>();
        }
        // A repeated entry is reported but still stored; find() gives the one listed first.
        if (!indexes.insert(bs.index).second) errors.push_back(fmt::format("{}: position {} listed twice", at(index), bs.index));
        if (!names.insert(bs.name).second)
            errors.push_back(fmt::format("{}: scene name \"{}\" listed twice", at(s["name"]), bs.name));
        // Joining an absolute path to the asset root would replace the root, and ".." could climb
        // out of it.
        if (bs.file.find("..") != std::string::npos || (!bs.file.empty() && bs.file[0] == '/'))
            errors.push_back(fmt::format("{}: scene file \"{}\" must be relative to the asset folder", at(s["file"]), bs.file));
        b.scenes.push_back(std::move(bs));
    }
    // Left out when an entry had an error, as that entry may be the one meant for position 0.
    if (errors.size() == errorsBefore && !b.find(0))
        errors.push_back(fmt::format("{}: no scene at position 0 (the scene a run starts with)", display));
    return b;
}

// With the error code, a missing builds/ folder gives an empty list rather than an exception.
// Sorting is needed because a directory is walked in no set order.
std::vector<std::string> Build::available(const std::filesystem::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(root / "builds", ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace eng
