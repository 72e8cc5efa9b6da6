/*
 * Finds the asset folder and turns files below it into pictures, materials, clips, meshes and GUI
 * styles. The folder is the first of a list of candidates that holds a "builds" directory.
 * AssetStore::load answers from its cache and calls read on a miss; read checks the path, takes in
 * the whole file and parses it by kind, returning null with a message in error when something is
 * wrong. Materials, styles and skins load their pictures through the store in turn. A material
 * marked by materialChanged is read again at its next load, into the same object.
 */
#include "platform/core/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/Fields.h"

namespace eng {

// The names go into the error messages of read. The return after the switch serves a value outside
// the enumeration.
const char* assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Texture: return "picture";
        case AssetKind::Material: return "material";
        case AssetKind::AudioClip: return "audio clip";
        case AssetKind::Mesh: return "mesh";
        case AssetKind::GuiSkin: return "GUI skin";
        case AssetKind::GuiStyle: return "GUI style";
    }
    return "asset";
}

// Lists the places in order of preference, which findAssetRoot follows: the installed folder, the
// environment variable, then the build tree. The first two are listed even when empty, so that a
// failed search can name them as not set.
std::vector<AssetRootCandidate> assetRootCandidates(const std::filesystem::path& exe, const char* env) {
    namespace fs = std::filesystem;
    std::vector<AssetRootCandidate> out;
    fs::path bin = exe.parent_path();
    // <prefix>/games/convoy -> <prefix>/share/convoy
    out.push_back({bin.empty() ? fs::path() : (bin / CONVOY_INSTALLED_ASSET_DIR).lexically_normal(), "installed"});
    // An unset variable and one set to an empty string are treated alike.
    out.push_back({env && *env ? fs::path(env) : fs::path(), "$CONVOY_ASSETS"});
    // build/bin/convoy-sim -> <tree>/assets; a build folder outside the source tree has a link
    // bin/assets to it. No path of the build machine is compiled in.
    std::error_code ec;
    // Climbs from the program's folder and stops at the first hit: for /src/build/bin it tries
    // /src/build/bin/assets, /src/build/assets, then /src/assets. The file system's root itself is
    // not tried, and a relative path ends the loop when its parent becomes empty.
    for (fs::path p = bin; !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::is_directory(p / "assets" / "builds", ec)) {
            out.push_back({p / "assets", "build tree"});
            break;
        }
    return out;
}

std::vector<AssetRootCandidate> assetRootCandidates() {
    std::error_code ec;
    // On Linux this link points to the running program. If it cannot be read the program's path is
    // taken as empty, which leaves the environment variable as the one usable candidate.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return assetRootCandidates(ec ? std::filesystem::path() : exe, std::getenv("CONVOY_ASSETS"));
}

bool isAssetRoot(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable folder a plain false instead of an
    // exception.
    return !dir.empty() && std::filesystem::is_directory(dir / "builds", ec);
}

// Takes the first candidate that is an asset root. The ones turned down before it are collected in
// looked for a message, such as "/opt/share/convoy (installed), $CONVOY_ASSETS (not set)".
AssetRootSearch findAssetRoot(const std::vector<AssetRootCandidate>& candidates) {
    AssetRootSearch s;
    for (auto& c : candidates) {
        if (isAssetRoot(c.path)) {
            s.found = c.path;
            break;
        }
        if (!s.looked.empty()) s.looked += ", ";
        s.looked += c.path.empty() ? fmt::format("{} (not set)", c.origin) : fmt::format("{} ({})", c.path.string(), c.origin);
    }
    return s;
}

// An empty path means that no candidate fitted.
std::filesystem::path defaultAssetRoot() { return findAssetRoot(assetRootCandidates()).found.value_or(std::filesystem::path()); }

namespace {
// One reader for the whole process. While it is null, mesh files load without data.
MeshFileReader gMeshFileReader = nullptr;
}

void setMeshFileReader(MeshFileReader reader) { gMeshFileReader = reader; }

AssetStore::AssetStore(std::filesystem::path root) : root_(std::move(root)) {}

// The cache is keyed by kind and path, so one path asked for as two kinds gives two assets. The
// store owns the asset and the caller gets a plain pointer. Failures are not cached, so the next
// call tries the file again.
const Asset* AssetStore::load(AssetKind kind, std::string_view path, std::string& error) {
    auto key = std::make_pair(static_cast<int>(kind), std::string(path));
    if (auto it = cache_.find(key); it != cache_.end()) {
        // Only materials can be stale; for the other kinds this is the end iterator, and the
        // cached asset is returned on the next line.
        auto stale = kind == AssetKind::Material ? staleMaterials_.find(path) : staleMaterials_.end();
        if (stale == staleMaterials_.end()) return it->second.get();
        auto fresh = read(kind, path, error);
        // A failed second read leaves the old material's contents and its stale mark alone.
        // Holders of the pointer keep what they had, and the next load tries again.
        if (!fresh) return nullptr;
        auto& kept = static_cast<Material&>(*it->second);
        // Copied into the existing object rather than replacing it, so pointers handed out earlier
        // stay valid and see the new values. The copy also overwrites path, which read leaves
        // unset, so it is set again below.
        kept = static_cast<Material&>(*fresh);
        kept.path = std::string(path);
        staleMaterials_.erase(stale);
        return &kept;
    }
    auto a = read(kind, path, error);
    if (!a) return nullptr;
    a->path = std::string(path);
    const Asset* raw = a.get();
    // The raw pointer was taken before the move; the asset itself stays where it is on the heap
    // when its unique_ptr moves into the cache.
    cache_.emplace(std::move(key), std::move(a));
    return raw;
}

// Marks the material and reads nothing yet. Both paths are normalized as text, so "a/./b" matches
// "a/b". Returns false when no material in the cache comes from this file.
bool AssetStore::materialChanged(const std::filesystem::path& file) {
    bool found = false;
    for (auto& [key, asset] : cache_)
        if (key.first == static_cast<int>(AssetKind::Material) && resolve(key.second).lexically_normal() == file.lexically_normal()) {
            staleMaterials_.insert(key.second);
            found = true;
        }
    return found;
}

namespace {

bool readBytes(const std::filesystem::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Reads a big-endian number, the order PNG uses: bytes 0 0 1 0 give 256. Each char passes through
// uint8_t first, because a signed char of 0x80 or more would otherwise fill the upper bits with
// ones. The caller makes sure that four bytes exist at this place.
std::uint32_t be32(const std::string& s, std::size_t at) {
    return (std::uint32_t(std::uint8_t(s[at])) << 24) | (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint32_t(std::uint8_t(s[at + 3]));
}
// The little-endian counterpart, for WAV files: bytes 0 1 0 0 give 256. The caller checks the
// bounds here too.
std::uint32_t le32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) | (std::uint32_t(std::uint8_t(s[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 16) | (std::uint32_t(std::uint8_t(s[at + 3])) << 24);
}
std::uint16_t le16(const std::string& s, std::size_t at) {
    return std::uint16_t(std::uint8_t(s[at]) | (std::uint8_t(s[at + 1]) << 8));
}

bool readColor(const nlohmann::json& j, Color& c) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    // Alpha stays 1 when the list has three numbers. The result is written after all entries have
    // passed, so a bad list leaves c as it was.
    float f[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        f[i] = j[i].get<float>();
    }
    c = Color{f[0], f[1], f[2], f[3]};
    return true;
}

// Exactly two numbers are accepted; otherwise v keeps its value.
bool readVec2(const nlohmann::json& j, Vec2& v) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    v = Vec2(j[0].get<float>(), j[1].get<float>());
    return true;
}

}  // namespace

// Reads one asset afresh, without looking it up in the cache, and leaves its path for load to fill
// in. Primitive meshes are settled first, then the path is checked, then the file is read, and
// only then does the kind decide how the bytes are parsed.
std::unique_ptr<Asset> AssetStore::read(AssetKind kind, std::string_view path, std::string& error) {
    namespace fs = std::filesystem;
    std::string p(path);
    std::string what = assetKindName(kind);
    // Comes before the path checks because a primitive has no file. The prefix is 10 characters
    // long, so "primitive:box" leaves "box".
    if (kind == AssetKind::Mesh && p.starts_with("primitive:")) {
        static const char* prims[] = {"box", "sphere", "cylinder", "capsule", "plane", "quad"};
        std::string name = p.substr(10);
        for (auto* pr : prims)
            if (name == pr) {
                auto m = std::make_unique<Mesh>();
                m->primitive = name;
                return m;
            }
        error = fmt::format("unknown primitive mesh \"{}\" (box, sphere, cylinder, capsule, plane, quad)", name);
        return nullptr;
    }
    fs::path rel(p);
    // Keeps every file read below root_. The test looks for two dots anywhere in the text, so a
    // name like "a..b.png" is refused too.
    if (p.empty() || rel.is_absolute() || p.find("..") != std::string::npos) {
        error = fmt::format("{} path \"{}\" must be relative to the asset folder, without \"..\"", what, p);
        return nullptr;
    }
    fs::path full = root_ / rel;
    std::string bytes;
    std::error_code ec;
    // The regular-file test turns away directories before an attempt to read them.
    if (!fs::is_regular_file(full, ec) || !readBytes(full, bytes)) {
        error = fmt::format("{} \"{}\" not found under {}", what, p, root_.string());
        return nullptr;
    }
    switch (kind) {
        case AssetKind::Texture: {
            static const char sig[] = "\x89PNG\r\n\x1a\n";
            // The 24 bytes are the 8-byte signature, the first chunk's length and type, and the
            // width and height at 16 and 20. With that much present the two reads below stay in
            // bounds. The pixels are not decoded here.
            if (bytes.size() < 24 || bytes.compare(0, 8, sig, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
                error = fmt::format("picture \"{}\" is not a PNG file", p);
                return nullptr;
            }
            auto t = std::make_unique<Texture>();
            t->width = static_cast<int>(be32(bytes, 16));
            t->height = static_cast<int>(be32(bytes, 20));
            return t;
        }
        case AssetKind::AudioClip: {
            if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
                error = fmt::format("audio clip \"{}\" is not a WAV file", p);
                return nullptr;
            }
            auto c = std::make_unique<AudioClip>();
            int bits = 0, format = 0;
            std::size_t dataBytes = 0;
            bool haveFmt = false, haveData = false;
            // Walks the chunks that follow the 12-byte RIFF header. Each has a 4-byte name and a
            // 4-byte size before its body, so at + 8 is the body's start; chunks other than "fmt "
            // and "data" are skipped.
            for (std::size_t at = 12; at + 8 <= bytes.size();) {
                std::string id = bytes.substr(at, 4);
                std::size_t size = le32(bytes, at + 4);
                // Both the claimed size and the bytes really there must cover the 16 bytes read
                // below. A shorter chunk is passed over, haveFmt stays false, and the clip is
                // reported as damaged after the loop.
                if (id == "fmt " && size >= 16 && at + 8 + 16 <= bytes.size()) {
                    format = le16(bytes, at + 8);
                    c->channels = le16(bytes, at + 10);
                    c->sampleRate = static_cast<int>(le32(bytes, at + 12));
                    bits = le16(bytes, at + 22);
                    // The extensible header names the real format in its sub-format's first two bytes.
                    if (format == 0xFFFE && size >= 40 && at + 8 + 26 <= bytes.size()) format = le16(bytes, at + 8 + 24);
                    haveFmt = true;
                } else if (id == "data") {
                    // A header that claims more sound than the file holds is damaged (or a stream's
                    // placeholder size); it is not read as far as the file happens to go.
                    if (size > bytes.size() - (at + 8)) {
                        error = fmt::format("audio clip \"{}\" is a damaged WAV file: its data claims {} bytes, the file holds {}",
                                            p, size, bytes.size() - (at + 8));
                        return nullptr;
                    }
                    dataBytes = size;
                    haveData = true;
                }
                // Chunks are padded to an even length and the size does not count the pad byte: a
                // body of 5 bytes moves on by 8 + 5 + 1 = 14.
                at += 8 + size + (size & 1);
            }
            // Also guards the length computed below, whose divisor is made of these three numbers
            // and must not be 0.
            if (!haveFmt || !haveData || c->channels <= 0 || c->sampleRate <= 0 || bits <= 0) {
                error = fmt::format("audio clip \"{}\" is a damaged WAV file", p);
                return nullptr;
            }
            // What the sound devices play: integer samples of 8 or 16 bits, mono or stereo.
            if (format != 1 || (bits != 8 && bits != 16)) {
                error = fmt::format("audio clip \"{}\": {} samples cannot be played (expected 8- or 16-bit integer PCM)", p,
                                    format == 3 ? fmt::format("{}-bit float", bits)
                                    : format == 1 ? fmt::format("{}-bit integer", bits)
                                                  : fmt::format("format {} ({}-bit)", format, bits));
                return nullptr;
            }
            if (c->channels > 2) {
                error = fmt::format("audio clip \"{}\" has {} channels (expected mono or stereo)", p, c->channels);
                return nullptr;
            }
            // Bytes divided by bytes per second: 176400 bytes of 16-bit stereo at 44100 Hz are
            // 176400 / (2 * 2 * 44100) = 1 second.
            c->length = static_cast<double>(dataBytes) / (c->channels * (bits / 8.0) * c->sampleRate);
            return c;
        }
        case AssetKind::Material: {
            nlohmann::json j;
            JsonPositions pos;
            std::string perr;
            if (!parseJsonText(bytes, j, perr, &pos)) {
                error = fmt::format("material {}:{}", p, perr);
                return nullptr;
            }
            if (!j.is_object()) {
                error = fmt::format("material \"{}\" is not a JSON object", p);
                return nullptr;
            }
            // Every key is one the renderer reads: a misspelt one would leave its default silently.
            static const std::vector<std::string> keys{"color", "mainTexture", "offset", "scale", "shader", "comment"};
            // Problems are gathered rather than returned one at a time, so a single load reports
            // every one found in the file.
            std::vector<std::string> problems;
            // Gives the place for a message, as the path with the position of the value or of its
            // key; the path alone when no position is known.
            auto at = [&](const nlohmann::json& v, bool key = false) {
                std::string lc = key ? pos.keyOf(v) : pos.of(v);
                return lc.empty() ? p : p + ":" + lc;
            };
            for (auto& [key, v] : j.items())
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                    std::string near = nearestName(key, keys);
                    problems.push_back(fmt::format("{}: unknown key \"{}\" ({})", at(v, true), key,
                                                   near.empty() ? "expected color, mainTexture, offset, scale, shader, comment"
                                                                : "did you mean \"" + near + "\"?"));
                }
            auto m = std::make_unique<Material>();
            // Call it just for a key that is present: j is not const, and j[key] on a missing key
            // would add a null entry to it.
            auto bad = [&](const char* key, const char* form) {
                problems.push_back(fmt::format("{}: \"{}\" must be {}, got {}", at(j[key]), key, form, quoteValue(j[key])));
            };
            // A key that is absent leaves the material's default, and so it is no problem; the
            // same holds for the keys below.
            if (j.contains("color") && !readColor(j["color"], m->color)) bad("color", "[r, g, b] or [r, g, b, a] from 0 to 1");
            if (j.contains("offset") && !readVec2(j["offset"], m->textureOffset)) bad("offset", "[u, v]");
            if (j.contains("scale") && !readVec2(j["scale"], m->textureScale)) bad("scale", "[u, v]");
            if (j.contains("shader")) {
                if (!j["shader"].is_string()) bad("shader", "a string");
                else m->shader = j["shader"].get<std::string>();
            }
            if (j.contains("mainTexture")) {
                // The picture comes through the store too, so materials naming the same path share
                // it. Its failure fails the material, with the picture's own message inside.
                std::string terr;
                if (!j["mainTexture"].is_string()) bad("mainTexture", "the path of a picture");
                else if (!(m->mainTexture = load<Texture>(j["mainTexture"].get<std::string>(), terr)))
                    problems.push_back(fmt::format("{}: \"mainTexture\": {}", at(j["mainTexture"]), terr));
            }
            if (!problems.empty()) {
                error = "material " + problems.front();
                for (std::size_t i = 1; i < problems.size(); ++i) error += "; " + problems[i];
                return nullptr;
            }
            return m;
        }
        case AssetKind::Mesh: {
            auto m = std::make_unique<Mesh>();
            // Without a reader the mesh still loads, with data left unset. With one, a null result
            // is an error and the reader's message is passed on.
            if (gMeshFileReader) {
                std::string merr;
                m->data = gMeshFileReader(bytes, merr);
                if (!m->data) {
                    error = fmt::format("mesh \"{}\": {}", p, merr);
                    return nullptr;
                }
            }
            return m;
        }
        // Both kinds share the parsing helpers below: a style file is one style object, a skin
        // file holds several under its keys.
        case AssetKind::GuiStyle:
        case AssetKind::GuiSkin: {
            nlohmann::json j;
            JsonPositions pos;
            std::string perr;
            if (!parseJsonText(bytes, j, perr, &pos)) {
                error = fmt::format("{} {}:{}", what, p, perr);
                return nullptr;
            }
            if (!j.is_object()) {
                error = fmt::format("{} \"{}\" is not a JSON object", what, p);
                return nullptr;
            }
            std::vector<std::string> problems;
            auto at = [&](const nlohmann::json& v, bool key = false) {
                std::string lc = key ? pos.keyOf(v) : pos.of(v);
                return lc.empty() ? p : p + ":" + lc;
            };
            // Checks an object's keys against a given list, since the skin and its styles allow
            // different ones. A near miss gets a suggestion, anything else the whole list.
            auto strictKeys = [&](const nlohmann::json& o, const std::vector<std::string>& keys) {
                for (auto& [key, v] : o.items())
                    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
                        std::string known;
                        for (auto& k : keys) known += (known.empty() ? "" : ", ") + k;
                        std::string near = nearestName(key, keys);
                        problems.push_back(fmt::format("{}: unknown key \"{}\" ({})", at(v, true), key,
                                                       near.empty() ? "expected " + known : "did you mean \"" + near + "\"?"));
                    }
            };
            auto bad = [&](const nlohmann::json& v, const char* key, const char* form) {
                problems.push_back(fmt::format("{}: \"{}\" must be {}, got {}", at(v), key, form, quoteValue(v)));
            };
            // "comment" is allowed but not read, so a file can carry notes.
            static const std::vector<std::string> styleKeys{"name",     "normal",    "hover",    "active", "textColor",
                                                            "fontSize", "alignment", "wordWrap", "comment"};
            // Fills st from one object and adds to problems instead of stopping, so a fault in one
            // key does not hide those in the next. A key that is missing keeps the style's
            // default.
            auto readStyle = [&](const nlohmann::json& s, GuiStyle& st) {
                if (!s.is_object()) {
                    problems.push_back(fmt::format("{}: a style is a JSON object, got {}", at(s), quoteValue(s)));
                    return;
                }
                strictKeys(s, styleKeys);
                if (s.contains("name")) {
                    if (!s["name"].is_string()) bad(s["name"], "name", "a string");
                    else st.name = s["name"].get<std::string>();
                }
                // Pairs each key with the address of the field it fills, so the three pictures
                // share one piece of code.
                for (auto [key, slot] : {std::pair{"normal", &st.normal}, {"hover", &st.hover}, {"active", &st.active}}) {
                    if (!s.contains(key)) continue;
                    std::string terr;
                    if (!s[key].is_string()) bad(s[key], key, "the path of a picture");
                    else if (!(*slot = load<Texture>(s[key].get<std::string>(), terr)))
                        problems.push_back(fmt::format("{}: \"{}\": {}", at(s[key]), key, terr));
                }
                if (s.contains("textColor") && !readColor(s["textColor"], st.textColor))
                    bad(s["textColor"], "textColor", "[r, g, b] or [r, g, b, a] from 0 to 1");
                if (s.contains("fontSize")) {
                    // Read as long long so that a large number is compared before it is narrowed
                    // to int. 500 passes, 501 does not, and 12.0 is refused because it is not
                    // written as an integer.
                    if (!s["fontSize"].is_number_integer() || s["fontSize"].get<long long>() <= 0 ||
                        s["fontSize"].get<long long>() > 500)
                        bad(s["fontSize"], "fontSize", "a whole number of pixels from 1 to 500");
                    else st.fontSize = s["fontSize"].get<int>();
                }
                if (s.contains("alignment")) {
                    // Any string is taken; its meaning is not checked here.
                    if (!s["alignment"].is_string()) bad(s["alignment"], "alignment", "a string");
                    else st.alignment = s["alignment"].get<std::string>();
                }
                if (s.contains("wordWrap")) {
                    if (!s["wordWrap"].is_boolean()) bad(s["wordWrap"], "wordWrap", "true or false");
                    else st.wordWrap = s["wordWrap"].get<bool>();
                }
            };
            // Needs at least one problem, as it starts from the first; the others follow after ";
            // ".
            auto report = [&](const char* kindName) {
                error = fmt::format("{} {}", kindName, problems.front());
                for (std::size_t i = 1; i < problems.size(); ++i) error += "; " + problems[i];
            };
            if (kind == AssetKind::GuiStyle) {
                auto st = std::make_unique<GuiStyle>();
                readStyle(j, *st);
                if (!problems.empty()) {
                    report("GUI style");
                    return nullptr;
                }
                return st;
            }
            // The skin's own level allows other keys than a style does; the styles inside are
            // checked by readStyle.
            strictKeys(j, {"name", "label", "button", "box", "customStyles", "comment"});
            auto skin = std::make_unique<GuiSkin>();
            if (j.contains("label")) readStyle(j["label"], skin->label);
            if (j.contains("button")) readStyle(j["button"], skin->button);
            if (j.contains("box")) readStyle(j["box"], skin->box);
            if (j.contains("customStyles")) {
                if (!j["customStyles"].is_array()) bad(j["customStyles"], "customStyles", "a list of styles");
                else
                    for (auto& s : j["customStyles"]) {
                        // The style is added first and filled in place. One with a fault stays in
                        // the list, but then the whole skin is dropped below.
                        skin->customStyles.emplace_back();
                        readStyle(s, skin->customStyles.back());
                    }
            }
            if (!problems.empty()) {
                report("GUI skin");
                return nullptr;
            }
            return skin;
        }
    }
    // Each case above returns, so this is reached just for a kind outside the enumeration.
    error = "unknown asset kind";
    return nullptr;
}

}  // namespace eng
