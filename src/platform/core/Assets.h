// Assets: pictures, materials, sounds, meshes and GUI skins that scene fields refer to.
//
// An asset is named by its path under the asset root ("textures/lock.png"). The store loads
// each one once, checks that it exists and reads what the headless engine needs of it (a
// picture's size, a sound's length, a material's colour and texture); the desktop devices
// upload the same assets to the GPU and the sound card. Meshes may also be named primitives
// ("primitive:box", sphere, cylinder, capsule, plane, quad) or mesh files ("meshes/tyre.obj"),
// which the drawing module reads into vertices (see setMeshFileReader).
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace eng {

enum class AssetKind { Texture, Material, AudioClip, Mesh, GuiSkin, GuiStyle };
const char* assetKindName(AssetKind kind);

struct Asset {
    virtual ~Asset() = default;
    std::string path;  // as written in the scene, relative to the asset root
};

struct Texture : Asset {
    static constexpr AssetKind kKind = AssetKind::Texture;
    int width = 0, height = 0;
};

struct Material : Asset {
    static constexpr AssetKind kKind = AssetKind::Material;
    Color color;
    const Texture* mainTexture = nullptr;
    Vec2 textureOffset{0, 0};
    Vec2 textureScale{1, 1};
    std::string shader = "standard";
};

struct AudioClip : Asset {
    static constexpr AssetKind kKind = AssetKind::AudioClip;
    double length = 0;  // seconds
    int sampleRate = 0;
    int channels = 0;
};

struct MeshData;

struct Mesh : Asset {
    static constexpr AssetKind kKind = AssetKind::Mesh;
    std::string primitive;  // "box", "sphere", ... or empty for a mesh file
    // A mesh file's vertices and triangles (null for a primitive, or when no reader is set).
    std::shared_ptr<const MeshData> data;
};

// Reads the text of a mesh file into vertices, or returns null with "line N: what is wrong" (or
// another reason) in `error`. The drawing module, which owns the vertex format, sets it when it
// is linked; without one a mesh file loads with no vertices.
using MeshFileReader = std::shared_ptr<const MeshData> (*)(std::string_view text, std::string& error);
void setMeshFileReader(MeshFileReader reader);

// One GUI style: the pictures of the normal, hover and pressed states, and the text look.
struct GuiStyle : Asset {
    static constexpr AssetKind kKind = AssetKind::GuiStyle;
    std::string name;
    const Texture* normal = nullptr;
    const Texture* hover = nullptr;
    const Texture* active = nullptr;
    Color textColor{0, 0, 0, 1};
    int fontSize = 20;  // GUI pixels (the smallest text the game uses, World::kSmallestUiText)
    std::string alignment = "upper-left";
    bool wordWrap = true;
};

// A skin: label, button and box styles and numbered custom styles.
struct GuiSkin : Asset {
    static constexpr AssetKind kKind = AssetKind::GuiSkin;
    GuiStyle label, button, box;
    std::vector<GuiStyle> customStyles;
};

class AssetStore {
public:
    explicit AssetStore(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    // Loads (once) and returns the asset, or nullptr with a reason in `error`.
    const Asset* load(AssetKind kind, std::string_view path, std::string& error);
    template <class T> const T* load(std::string_view path, std::string& error) {
        return static_cast<const T*>(load(T::kKind, path, error));
    }
    std::filesystem::path resolve(std::string_view path) const { return root_ / std::string(path); }
    // The material read from `file` changed on disk (a live reload): its next load reads the
    // file again. A good read updates the material in place, so that whatever holds it (a
    // renderer of the scene still running) sees the new values and no pointer goes stale; a
    // bad one reports its error and leaves the material as it was, still to be read again.
    // Returns whether a loaded material comes from `file`.
    bool materialChanged(const std::filesystem::path& file);

private:
    std::unique_ptr<Asset> read(AssetKind kind, std::string_view path, std::string& error);
    std::filesystem::path root_;
    std::map<std::pair<int, std::string>, std::unique_ptr<Asset>, std::less<>> cache_;
    std::set<std::string, std::less<>> staleMaterials_;  // paths of materials to read again
};

// A place the asset root is looked for, and what it is (for messages).
struct AssetRootCandidate {
    std::filesystem::path path;  // empty: nothing to look at (for example an unset variable)
    std::string origin;          // "installed", "$CONVOY_ASSETS", "build tree"
};

// The places an asset root is looked for, in order: share/convoy beside the program's folder
// (an installed tree: PREFIX/games/convoy reads PREFIX/share/convoy), $CONVOY_ASSETS, then the
// build tree's assets/ (the first assets/ with a builds/ folder in the program's folder or above
// it). `exe` is the program's path (empty when unknown) and `env` the value of $CONVOY_ASSETS
// (null when unset).
std::vector<AssetRootCandidate> assetRootCandidates(const std::filesystem::path& exe, const char* env);
// The same for this process (/proc/self/exe and its environment).
std::vector<AssetRootCandidate> assetRootCandidates();
// True when `dir` holds a builds/ folder.
bool isAssetRoot(const std::filesystem::path& dir);
// The first candidate that is an asset root; `looked` lists the ones before it (all of them when
// none is), each with its origin: "/opt/convoy/share/convoy (installed), $CONVOY_ASSETS (not set)".
struct AssetRootSearch {
    std::optional<std::filesystem::path> found;
    std::string looked;
};
AssetRootSearch findAssetRoot(const std::vector<AssetRootCandidate>& candidates);
// The first candidate that is an asset root, else an empty path (asset paths then resolve
// against the working folder).
std::filesystem::path defaultAssetRoot();

}  // namespace eng
