/*
 * Turns OBJ text into an indexed triangle mesh in two passes. The first reads line by line,
 * collecting positions, colours, normals and uvs, and cuts faces into triangle corners that hold
 * indices into those lists. The second merges equal corners into shared vertices and fills in the
 * smooth normals, which are complete only once every face has been read. The first bad line ends
 * the reading with its number in the error, and no partial mesh is returned.
 */
#include "platform/render/ObjReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "platform/core/Assets.h"

namespace eng {

namespace {

// The asset store reads mesh files through this module, which owns the vertex format.
const bool kReaderSet = [] {
    // Runs during static initialisation, as the initialiser of kReaderSet, so the asset store has
    // its reader without an explicit call.
    setMeshFileReader([](std::string_view text, std::string& error) -> std::shared_ptr<const MeshData> {
        return readObj(text, error);
    });
    return true;
}();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits a line into words separated by blanks.
void splitWords(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isSpace(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !isSpace(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
}

bool parseFloat(std::string_view s, float& out) {
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole word must be used up, so "1.5x" is refused, and so are infinities and NaN, which
    // from_chars can read.
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

bool parseInt(std::string_view s, long& out) {
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The unit vector along n, or up when n has no direction (zero, or too big to measure: a
// component infinite, or not a number where the cross products of huge coordinates overflowed).
Vec3 unitOrUp(Vec3 n) {
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z)) return Vec3(0, 1, 0);
    // Dividing by the largest component first keeps the squares inside normalize from overflowing
    // or vanishing: (1e30, 0, 0) becomes (1, 0, 0) before its length is taken.
    float m = std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)});
    if (!(m > 0)) return Vec3(0, 1, 0);
    return glm::normalize(n / m);
}

struct Corner {
    int v = -1, vt = -1, vn = -1;  // indices from 0; -1 when absent
    auto key() const { return std::tuple(v, vt, vn); }
};

}  // namespace

std::shared_ptr<MeshData> readObj(std::string_view text, std::string& error) {
    std::vector<Vec3> positions, normals;
    std::vector<Vec4> colors;
    std::vector<Vec2> uvs;
    std::vector<Corner> corners;  // three per triangle
    std::vector<std::string_view> words;
    std::vector<Corner> face;
    std::vector<Vec3> smooth;  // per position: the summed normals of the faces that need one
    int lineNo = 0;
    // Returns a null pointer, so that a caller can set the error and leave readObj in one
    // statement.
    auto fail = [&](std::string what) {
        error = fmt::format("line {}: {}", lineNo, what);
        return nullptr;
    };
    // Resolves one index of a face corner (1-based, or negative from the end) into `out`.
    auto resolve = [](std::string_view s, std::size_t count, int& out, std::string& why) {
        long i = 0;
        if (!parseInt(s, i) || i == 0) {
            why = fmt::format("bad index \"{}\"", s);
            return false;
        }
        // With 8 positions read so far, index 3 becomes 2 and index -1 becomes 7. Index 0 has no
        // meaning in the format and was refused above.
        long at = i > 0 ? i - 1 : static_cast<long>(count) + i;
        if (at < 0 || at >= static_cast<long>(count)) {
            why = fmt::format("index {} out of range ({} defined so far)", i, count);
            return false;
        }
        out = static_cast<int>(at);
        return true;
    };

    std::size_t pos = 0;
    // The comparison includes the end of the text, so a last line without a newline is still read;
    // after it pos is one past the end and the loop stops.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        splitWords(line, words);
        if (words.empty()) continue;
        std::string_view kind = words[0];
        auto floats = [&](std::size_t first, std::size_t n, float* out) {
            for (std::size_t k = 0; k < n; ++k)
                if (!parseFloat(words[first + k], out[k])) return false;
            return true;
        };
        if (kind == "v") {
            // The last three values start as white, which is what a position without a colour
            // keeps.
            float f[6] = {0, 0, 0, 1, 1, 1};
            std::size_t n = words.size() - 1;
            if (n != 3 && n != 4 && n != 6)
                return fail(fmt::format("a position has 3 numbers (or 6 with a colour), not {}", n));
            if (!floats(1, n, f)) return fail("bad number in a position");
            // A fourth number was read into the red slot, so red is put back to 1.
            if (n == 4) f[3] = 1;  // a weight, not a colour
            positions.emplace_back(f[0], f[1], f[2]);
            colors.emplace_back(f[3], f[4], f[5], 1.0f);
        } else if (kind == "vn") {
            float f[3];
            if (words.size() != 4) return fail("a normal has 3 numbers");
            if (!floats(1, 3, f)) return fail("bad number in a normal");
            normals.push_back(unitOrUp(Vec3(f[0], f[1], f[2])));
        } else if (kind == "vt") {
            float f[3] = {0, 0, 0};
            if (words.size() < 2 || words.size() > 4) return fail("a texture coordinate has 1 to 3 numbers");
            if (!floats(1, words.size() - 1, f)) return fail("bad number in a texture coordinate");
            // A third coordinate is checked as a number but then dropped.
            uvs.emplace_back(f[0], f[1]);
        } else if (kind == "f") {
            if (words.size() < 4) return fail("a face needs at least 3 corners");
            face.clear();
            for (std::size_t k = 1; k < words.size(); ++k) {
                std::string_view w = words[k];
                std::string_view part[3];
                int parts = 0;
                // Splits a corner at its slashes: "5//2" gives "5", an empty part and "2". A slash
                // after the third part is a fault.
                for (std::size_t start = 0; parts < 3;) {
                    std::size_t slash = w.find('/', start);
                    part[parts++] = w.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
                    if (slash == std::string_view::npos) break;
                    start = slash + 1;
                    if (parts == 3) return fail(fmt::format("bad face corner \"{}\"", w));
                }
                Corner c;
                std::string why;
                // Indices are checked against what has been read so far, so a face may only refer
                // to lines above it.
                if (!resolve(part[0], positions.size(), c.v, why)) return fail("position " + why);
                // An empty middle part means no texture coordinate, and the vertex then keeps the
                // default uv.
                if (parts > 1 && !part[1].empty() && !resolve(part[1], uvs.size(), c.vt, why))
                    return fail("texture coordinate " + why);
                // Here an empty part is a fault: "5/1/" announces a normal and does not give one.
                if (parts > 2 && !resolve(part[2], normals.size(), c.vn, why)) return fail("normal " + why);
                face.push_back(c);
            }
            // Corners without a normal share the face's: the sum of its fan's cross products,
            // whose length is twice the face's area, so that big faces weigh more.
            Vec3 faceNormal(0);
            // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4; each one starts from the
            // first corner.
            for (std::size_t k = 1; k + 1 < face.size(); ++k) {
                corners.push_back(face[0]);
                corners.push_back(face[k]);
                corners.push_back(face[k + 1]);
                Vec3 a = positions[face[0].v];
                faceNormal += glm::cross(positions[face[k].v] - a, positions[face[k + 1].v] - a);
            }
            for (const Corner& c : face)
                if (c.vn < 0) {
                    // Grown only when a corner lacks a normal, and to the number of positions read
                    // so far, which covers every index this face can hold.
                    if (smooth.size() < positions.size()) smooth.resize(positions.size(), Vec3(0));
                    smooth[c.v] += faceNormal;
                }
        } else if (kind == "o" || kind == "g" || kind == "s" || kind == "usemtl" || kind == "mtllib" || kind == "l" ||
                   kind == "p") {
            // Names, smoothing groups, material libraries, lines and points draw nothing here.
        } else {
            return fail(fmt::format("unknown statement \"{}\"", kind));
        }
    }
    if (corners.empty()) {
        error = "no triangles";
        return nullptr;
    }

    auto mesh = std::make_shared<MeshData>();
    // Maps each distinct position, uv and normal triple to its vertex. A cube with 8 positions and
    // one normal per side ends up with 24 vertices, because a corner shared by three sides needs
    // three normals.
    std::map<std::tuple<int, int, int>, std::uint32_t> index;
    mesh->indices.reserve(corners.size());
    for (const Corner& c : corners) {
        auto [it, added] = index.try_emplace(c.key(), static_cast<std::uint32_t>(mesh->vertices.size()));
        if (added) {
            Vertex vx;
            vx.position = positions[c.v];
            vx.color = colors[c.v];
            if (c.vt >= 0) vx.uv = uvs[c.vt];
            // The sum is normalised here and not while reading, since a later face may still add
            // to it. Faces that cancel each other out give up.
            vx.normal = c.vn >= 0 ? normals[c.vn] : unitOrUp(smooth[c.v]);
            mesh->vertices.push_back(vx);
        }
        mesh->indices.push_back(it->second);
    }
    // Must come after the last vertex and index, as the bounds and tangents are worked out from
    // them.
    mesh->finish();
    return mesh;
}

}  // namespace eng
