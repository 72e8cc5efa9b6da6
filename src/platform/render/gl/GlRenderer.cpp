#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace eng {

// [SECTION] Textures

GlTextures::~GlTextures() {
    for (auto& [t, loaded] : cache_)
        if (loaded.id) glDeleteTextures(1, &loaded.id);
    if (white_) glDeleteTextures(1, &white_);
}

GLuint GlTextures::white() {
    if (!white_) {
        const unsigned char px[4] = {255, 255, 255, 255};
        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return white_;
}

GLuint GlTextures::get(const Texture* t) { return t ? load(t).id : 0; }

Vec4 GlTextures::opaqueBounds(const Texture* t) { return t ? load(t).opaque : Vec4(0, 0, 1, 1); }

const GlTextures::Loaded& GlTextures::load(const Texture* t) {
    if (auto it = cache_.find(t); it != cache_.end()) return it->second;
    Loaded out;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(assets_.resolve(t->path).string().c_str(), &w, &h, &n, 4);
    if (px) {
        glGenTextures(1, &out.id);
        glBindTexture(GL_TEXTURE_2D, out.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glGenerateMipmap(GL_TEXTURE_2D);
        // One mip level per lookup: the blend of two levels doubles the cost of every textured
        // pixel in a software rasteriser, and shows little.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        int x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3]) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        // A texel of margin keeps the filtered edge; a wholly transparent picture keeps its size.
        if (x1 >= 0)
            out.opaque = Vec4(static_cast<float>(std::max(x0 - 1, 0)) / static_cast<float>(w),
                              static_cast<float>(std::max(y0 - 1, 0)) / static_cast<float>(h),
                              static_cast<float>(std::min(x1 + 2, w)) / static_cast<float>(w),
                              static_cast<float>(std::min(y1 + 2, h)) / static_cast<float>(h));
        stbi_image_free(px);
    } else {
        Log::warning("picture " + t->path + " could not be decoded: " + stbi_failure_reason());
    }
    return cache_[t] = out;
}

// [SECTION] Shaders

namespace {

// The lit vertex shader. Light is worked out here, per vertex, in linear light: colours are
// display values (gamma about 2), squared on the way in and square-rooted on the way out, so
// a texture's display colour then multiplies the result exactly. The fragment shader is left
// with what varies within a face: the shadow lookup, textures, the ground grain and the fog.
// A software rasteriser pays for every fragment instruction across the whole screen, and the
// flat pieces (ground, roads) are most of it. Built with SHADOWS, DETAIL and TEXTURED (0 or 1)
// defined in front, like the fragment shader. The shadow map's depth pass (kDepthVertex)
// places vertices by the same expression, invariant.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
uniform mat4 uShadowMatrix;
uniform vec4 uColor;       // linear
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform vec3 uLightDir;
uniform vec3 uLightColor;  // linear
uniform vec3 uAmbient;     // linear
uniform vec3 uCameraPos;
uniform float uDetail;     // strength of the ground grain on untextured upward faces; 0: none
uniform float uShine;      // specular strength (glass more)
invariant gl_Position;
out vec3 vWorld;
out vec3 vLit;    // display colour in the sun, highlight included
out vec2 vAlpha;  // the material's alpha, and what the highlight adds to it
#if SHADOWS
out vec3 vShade;  // display colour in shadow
out vec3 vShadow; // the point in the shadow map (0..1), nudged off its surface
#endif
#if TEXTURED
out vec2 vUv;
#endif
#if DETAIL && !TEXTURED
out float vGrain;
#endif
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
    vWorld = world.xyz;
    vec3 n = normalize(uNormal * aNormal);
    vec3 e = normalize(uCameraPos - world.xyz);
    vec3 base = uColor.rgb * aColor.rgb * aColor.rgb;
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec3 shade = base * uAmbient * (0.8 + 0.2 * n.y);
    vec3 h = normalize(e - uLightDir);
    float s = max(dot(n, h), 0.0);
    s *= s; s *= s; s *= s; s *= s; s *= s;  // ^32
    float spec = uShine * s * ndl;
    vLit = sqrt(shade + base * uLightColor * ndl + uLightColor * spec);
    vAlpha = vec2(uColor.a * aColor.a, spec);
#if SHADOWS
    vShade = sqrt(shade);
    vShadow = (uShadowMatrix * vec4(world.xyz + n * 0.04, 1.0)).xyz * 0.5 + 0.5;
#endif
#if TEXTURED
    vUv = aUv * uUvScale + uUvOffset;
#endif
#if DETAIL && !TEXTURED
    // The grain scales the colour in linear light by 1 + g; in display values about 1 + g / 2.
    vGrain = 0.5 * uDetail * step(0.6, n.y);
#endif
}
)";

// The sky seen along a direction (display colours): the camera's sky colour overhead, a paler
// haze at the horizon, a darker haze below it, the sun's disc and glow. Fog fades into it.
const char* kSky = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
vec3 skyColour(vec3 d, float disc) {
    vec3 c = d.y >= 0.0 ? mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.3, d.y))
                        : mix(uSkyHorizon, uSkyHorizon * 0.85, smoothstep(0.0, -0.25, d.y));
    float s = max(dot(d, uSunDir), 0.0);
    return c + uSunColor * (disc * smoothstep(0.9995, 0.9998, s) + 0.18 * pow(s, 24.0));
}
)";

// Clouds over the sky colour c along d: two layers of a tiling noise picture on a plane over
// the camera, drifting with uCloudShift. uCloudCover (0 clear, 1 overcast) lowers the noise's
// threshold and thickens them; thin and broken in fair weather, so that the sky shows between
// and through them. They thin out towards the horizon, which keeps the fog's colour. Their
// light is the sun's colour over the horizon's haze, their undersides darker where thick.
const char* kClouds = R"(
uniform sampler2D uClouds;
uniform float uCloudCover;
uniform vec2 uCloudShift;
vec3 withClouds(vec3 c, vec3 d) {
    if (d.y <= 0.015) return c;
    vec2 p = d.xz / (d.y + 0.08);
    float n = texture(uClouds, p * 0.3 + uCloudShift).r * 0.7 +
              texture(uClouds, p * 0.83 - uCloudShift * 1.7).r * 0.3;
    float from = mix(0.48, 0.22, uCloudCover);
    float a = smoothstep(from, from + 0.24, n) * mix(0.42, 0.96, uCloudCover) * smoothstep(0.015, 0.32, d.y);
    vec3 lit = mix(uSkyHorizon, vec3(1.0), 0.55) * (0.55 + 0.5 * uSunColor);
    vec3 cloud = mix(lit, lit * mix(0.92, 0.62, uCloudCover), smoothstep(from + 0.1, from + 0.4, n));
    return mix(c, cloud, a);
}
)";

const char* kFragment = R"(
in vec3 vWorld;
in vec3 vLit;
in vec2 vAlpha;
#if SHADOWS
in vec3 vShade;
in vec3 vShadow;
#endif
#if TEXTURED
in vec2 vUv;
#endif
#if DETAIL && !TEXTURED
in float vGrain;
#endif
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uGrain;
uniform vec3 uCameraPos;
uniform float uFogScale;   // 1 / the distance at which fog reaches about two thirds
out vec4 fragColor;
void main() {
#if SHADOWS
    // Shadows fade out towards the edge of the map rather than stop at a line. One compared
    // tap with linear filtering blends the four nearest texels' answers. A face turned away
    // from the sun has the same colour either way.
    vec2 edge = min(vShadow.xy, 1.0 - vShadow.xy);
    float inside = vShadow.z < 1.0 ? smoothstep(0.0, 0.08, min(edge.x, edge.y)) : 0.0;
    float lit = textureLod(uShadowMap, vec3(vShadow.xy, vShadow.z - 0.0015), 0.0);
    vec3 col = mix(vShade, vLit, mix(1.0, lit, inside));
#else
    vec3 col = vLit;
#endif
    float alpha = vAlpha.x;
#if TEXTURED
    vec4 t = texture(uTex, vUv);
    col *= t.rgb;
    alpha *= t.a;
#endif
#if DETAIL && !TEXTURED
    // Grain in world space, one fetch: patches of metres, and a fine speckle near by.
    col *= 1.0 + vGrain * (texture(uGrain, vWorld.xz * 0.013).r * 1.3 - 0.65);
#endif
    vec3 toEye = uCameraPos - vWorld;
    float d2 = dot(toEye, toEye);
    float keep = exp(-d2 * uFogScale * uFogScale);
    float up = toEye.y * inversesqrt(max(d2, 1e-8));
    vec3 fogColour = mix(uSkyHorizon, uSkyTop, smoothstep(0.0, 0.3, -up));
    fragColor = vec4(mix(fogColour, col, keep), min(1.0, alpha + vAlpha.y));
}
)";

// Particles, contact shadows and lens flares: no light.
const char* kUnlitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPos, 1.0));
    vUv = aUv;
    vColor = aColor;
}
)";

// Texture times vertex colour.
const char* kUnlitFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = uColor * vColor * texture(uTex, vUv); }
)";

// The sky: one triangle over the screen on the far plane, drawn after the opaque scene with
// the depth test, so only pixels that nothing covers pay for it. The near and far points
// under each pixel are linear across the screen, so they come interpolated.
const char* kSkyVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uInvViewProj;
noperspective out vec4 vNear;
noperspective out vec4 vFar;
void main() {
    vNear = uInvViewProj * vec4(aPos.xy, -1.0, 1.0);
    vFar = uInvViewProj * vec4(aPos.xy, 1.0, 1.0);
    gl_Position = vec4(aPos.xy, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
noperspective in vec4 vNear;
noperspective in vec4 vFar;
out vec4 fragColor;
void main() {
    vec3 d = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    fragColor = vec4(withClouds(skyColour(d, 1.0), d), 1.0);
}
)";

// The sky as a dome of directions around the camera, coloured per vertex, on the far plane.
// Its rings lie closer where the colour bends most (around the horizon) and 5 degrees apart
// elsewhere, its segments 10 degrees: close enough for the sun's soft glow. The disc itself
// is drawn by the sky's exact shader around the sun.
const char* kDomeVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;  // the camera's, moved to the camera
out vec3 vColour;
out vec3 vDir;
void main() {
    gl_Position = (uViewProj * vec4(aPos, 1.0)).xyww;
    vColour = skyColour(aPos, 0.0);
    vDir = aPos;
}
)";

// The dome's colour, with the clouds along each pixel's direction.
const char* kDomeFragment = R"(
in vec3 vColour;
in vec3 vDir;
out vec4 fragColor;
void main() { fragColor = vec4(withClouds(vColour, normalize(vDir)), 1.0); }
)";

// Depth only: the sun's shadow map.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
invariant gl_Position;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

GLuint compile(GLenum kind, std::initializer_list<const char*> parts) {
    GLuint s = glCreateShader(kind);
    std::vector<const char*> src(parts);
    glShaderSource(s, static_cast<GLsizei>(src.size()), src.data(), nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader: ") + log);
    }
    return s;
}

GLuint link(GLuint vs, GLuint fs) {
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("shader program does not link: ") + log);
    }
    return p;
}

constexpr const char* kVersion = "#version 330 core\n";

// Display colours to linear light (the shaders' gamma of 2).
Vec3 linear(Color c) { return Vec3(c.r * c.r, c.g * c.g, c.b * c.b); }

// The clouds' picture: kCloudSize texels a side, tiling, four octaves of smooth value noise
// (4 to 32 cells a side), stretched to fill 0 to 255.
constexpr int kCloudSize = 256;
std::vector<unsigned char> cloudPicture() {
    constexpr int kSize = kCloudSize;
    std::vector<float> sum(static_cast<std::size_t>(kSize) * kSize, 0.0f);
    std::uint32_t seed = 271828;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    constexpr std::pair<int, float> kOctaves[] = {{4, 0.5f}, {8, 0.26f}, {16, 0.15f}, {32, 0.09f}};
    std::vector<float> lattice;
    for (auto [cells, weight] : kOctaves) {
        lattice.resize(static_cast<std::size_t>(cells) * cells);
        for (auto& l : lattice) l = rnd();
        auto at = [&](int x, int y) { return lattice[static_cast<std::size_t>((y % cells) * cells + (x % cells))]; };
        auto smooth = [](float t) { return t * t * (3 - 2 * t); };
        for (int y = 0; y < kSize; ++y) {
            float fy = static_cast<float>(y) * cells / kSize;
            int iy = static_cast<int>(fy);
            float ty = smooth(fy - static_cast<float>(iy));
            for (int x = 0; x < kSize; ++x) {
                float fx = static_cast<float>(x) * cells / kSize;
                int ix = static_cast<int>(fx);
                float tx = smooth(fx - static_cast<float>(ix));
                float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
                float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
                sum[static_cast<std::size_t>(y) * kSize + x] += weight * (a + (b - a) * ty);
            }
        }
    }
    auto [lo, hi] = std::minmax_element(sum.begin(), sum.end());
    float from = *lo, span = std::max(*hi - *lo, 1e-6f);
    std::vector<unsigned char> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<unsigned char>(std::lround((sum[i] - from) / span * 255.0f));
    return out;
}

// How cloudy the sky is under a sun of this strength: a dim sun means clouds over it. A sun
// of 0.95 or more has a fair-weather sky (0.15), one of 0.62 or less an overcast one (1).
float cloudCover(float intensity) { return 0.15f + 0.85f * std::clamp((0.95f - intensity) / 0.33f, 0.0f, 1.0f); }

// The ground grain's picture: kGrainSize texels a side, tiling, spanning about 77 m of
// ground. Value noise in two groups of octaves: patches of metres (lattices of 8, 32 and 128
// cells) and, at sixteen times the frequency, a fine speckle (128, 512 and 2048 cells), so
// that one fetch gives both and nothing repeats within the picture.
constexpr int kGrainSize = 2048;
std::vector<unsigned char> grainPicture() {
    constexpr int kSize = kGrainSize;
    std::vector<float> sum(static_cast<std::size_t>(kSize) * kSize, 0.0f);
    std::uint32_t seed = 12345;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    struct Octave {
        int cells;
        float weight;
    };
    // Weights: the patches' group sums to 0.7, the speckle's to 0.6 (stored divided by 1.3).
    constexpr Octave kOctaves[] = {{8, 0.385f}, {32, 0.21f}, {128, 0.105f}, {128, 0.33f}, {512, 0.18f}, {2048, 0.09f}};
    std::vector<float> lattice, row(kSize + 1), tx(kSize);
    std::vector<int> ix(kSize);
    for (const Octave& o : kOctaves) {
        const int cells = o.cells;
        lattice.resize(static_cast<std::size_t>(cells) * cells);
        for (auto& l : lattice) l = rnd();
        auto at = [&](int x, int y) { return lattice[static_cast<std::size_t>((y % cells) * cells + (x % cells))]; };
        for (int x = 0; x < kSize; ++x) {
            float fx = static_cast<float>(x) * cells / kSize;
            ix[static_cast<std::size_t>(x)] = static_cast<int>(fx);
            float t = fx - static_cast<float>(ix[static_cast<std::size_t>(x)]);
            tx[static_cast<std::size_t>(x)] = t * t * (3 - 2 * t);
        }
        for (int y = 0; y < kSize; ++y) {
            float fy = static_cast<float>(y) * cells / kSize;
            int iy = static_cast<int>(fy);
            float ty = fy - static_cast<float>(iy);
            ty = ty * ty * (3 - 2 * ty);
            float* out = sum.data() + static_cast<std::size_t>(y) * kSize;
            for (int x = 0; x < kSize; ++x) {
                int cx = ix[static_cast<std::size_t>(x)];
                float t = tx[static_cast<std::size_t>(x)];
                float a = at(cx, iy) + (at(cx + 1, iy) - at(cx, iy)) * t;
                float b = at(cx, iy + 1) + (at(cx + 1, iy + 1) - at(cx, iy + 1)) * t;
                out[x] += o.weight * (a + (b - a) * ty);
            }
        }
    }
    std::vector<unsigned char> px(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        px[i] = static_cast<unsigned char>(std::clamp(sum[i] / 1.3f, 0.0f, 1.0f) * 255 + 0.5f);
    return px;
}

// A soft round blob for contact shadows: white, alpha (1 - r^2)^2 from the centre to the rim.
std::vector<unsigned char> blobPicture(int size) {
    std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4, 255);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2 - 1;
            float a = std::max(0.0f, 1 - (u * u + v * v));
            px[(static_cast<std::size_t>(y) * size + x) * 4 + 3] = static_cast<unsigned char>(a * a * 255 + 0.5f);
        }
    return px;
}

struct ParticleVertex {
    Vec3 pos;
    Vec3 normal;
    Vec4 tangent;
    Vec2 uv;
    Vec4 color;
};

void vertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, tangent)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
}

}  // namespace

// [SECTION] Renderer

namespace {

// Half the side of the square the sun's shadow map covers, metres, and how far ahead of the
// camera its centre lies (the ground in view rather than behind the camera).
constexpr float kShadowRadius = 38, kShadowAhead = 24, kShadowDepth = 300;

struct QualityLevel {
    int shadowSize;  // texels a side; 0 without shadows
    bool grain;
};
QualityLevel levelOf(RenderQuality q) {
    switch (q) {
        case RenderQuality::Low: return {0, false};
        case RenderQuality::Medium: return {0, true};
        case RenderQuality::High: break;
    }
    return {1024, true};
}

}  // namespace

bool parseRenderQuality(const std::string& text, RenderQuality& out) {
    if (text == "low") out = RenderQuality::Low;
    else if (text == "medium") out = RenderQuality::Medium;
    else if (text == "high") out = RenderQuality::High;
    else return false;
    return true;
}

const char* renderQualityName(RenderQuality q) {
    switch (q) {
        case RenderQuality::Low: return "low";
        case RenderQuality::Medium: return "medium";
        case RenderQuality::High: break;
    }
    return "high";
}

GlRenderer::GlRenderer(World&, GlTextures& textures) : textures_(textures) {
    skyProgram_ = link(compile(GL_VERTEX_SHADER, {kSkyVertex}), compile(GL_FRAGMENT_SHADER, {kVersion, kSky, kClouds, kSkyFragment}));
    domeProgram_ = link(compile(GL_VERTEX_SHADER, {kVersion, kSky, kDomeVertex}),
                        compile(GL_FRAGMENT_SHADER, {kVersion, kSky, kClouds, kDomeFragment}));
    uDomeViewProj_ = glGetUniformLocation(domeProgram_, "uViewProj");
    depthProgram_ = link(compile(GL_VERTEX_SHADER, {kDepthVertex}), compile(GL_FRAGMENT_SHADER, {kDepthFragment}));
    uDepthModel_ = glGetUniformLocation(depthProgram_, "uModel");
    uDepthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
    uSkyInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
    unlitProgram_ = link(compile(GL_VERTEX_SHADER, {kUnlitVertex}), compile(GL_FRAGMENT_SHADER, {kUnlitFragment}));
    uUnlitModel_ = glGetUniformLocation(unlitProgram_, "uModel");
    uUnlitViewProj_ = glGetUniformLocation(unlitProgram_, "uViewProj");
    uUnlitColor_ = glGetUniformLocation(unlitProgram_, "uColor");
    uUnlitTex_ = glGetUniformLocation(unlitProgram_, "uTex");
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    vertexLayout();
    // One triangle over the whole screen for the sky.
    const float tri[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &skyVbo_);
    glBindVertexArray(skyVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
    buildDome();
    glBindVertexArray(0);
    // The grain picture takes a while to work out: it is made on another thread from here,
    // while the window, the fonts and the first scene come up, and sent to the device when a
    // frame first draws with it.
    grainPicture_ = std::async(std::launch::async, grainPicture);
    glGenTextures(1, &grainTex_);
    std::vector<unsigned char> clouds = cloudPicture();
    glGenTextures(1, &cloudTex_);
    glBindTexture(GL_TEXTURE_2D, cloudTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kCloudSize, kCloudSize, 0, GL_RED, GL_UNSIGNED_BYTE, clouds.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    constexpr int kBlobSize = 64;
    std::vector<unsigned char> blob = blobPicture(kBlobSize);
    glGenTextures(1, &blobTex_);
    glBindTexture(GL_TEXTURE_2D, blobTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBlobSize, kBlobSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, blob.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    setQuality(quality_);
}

GlRenderer::~GlRenderer() {
    for (auto& [m, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteVertexArrays(1, &skyVao_);
    glDeleteBuffers(1, &skyVbo_);
    glDeleteVertexArrays(1, &domeVao_);
    glDeleteBuffers(1, &domeVbo_);
    glDeleteBuffers(1, &domeIbo_);
    glDeleteProgram(domeProgram_);
    freeShadowMap();
    glDeleteTextures(1, &grainTex_);
    glDeleteTextures(1, &cloudTex_);
    glDeleteTextures(1, &blobTex_);
    for (auto& row : lit_)
        for (Shading& sh : row)
            if (sh.id) glDeleteProgram(sh.id);
    glDeleteProgram(unlitProgram_);
    glDeleteProgram(skyProgram_);
    glDeleteProgram(depthProgram_);
}

void GlRenderer::buildDome() {
    std::vector<float> rings;  // elevations, degrees
    for (float e = -90; e < -20; e += 10) rings.push_back(e);
    for (float e = -20; e < 20; e += 2.5f) rings.push_back(e);
    for (float e = 20; e <= 90; e += 5) rings.push_back(e);
    constexpr int kSegments = 36;
    std::vector<Vec3> dirs;
    std::vector<std::uint32_t> idx;
    for (float e : rings)
        for (int k = 0; k <= kSegments; ++k) {
            float el = glm::radians(e), az = glm::radians(360.0f * static_cast<float>(k) / kSegments);
            dirs.emplace_back(std::cos(el) * std::cos(az), std::sin(el), std::cos(el) * std::sin(az));
        }
    const auto row = static_cast<std::uint32_t>(kSegments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r)
        for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(kSegments); ++k) {
            std::uint32_t a = r * row + k, b = a + 1, c = a + row, d = c + 1;
            for (std::uint32_t i : {a, c, b, b, c, d}) idx.push_back(i);
        }
    glGenVertexArrays(1, &domeVao_);
    glGenBuffers(1, &domeVbo_);
    glGenBuffers(1, &domeIbo_);
    glBindVertexArray(domeVao_);
    glBindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(Vec3)), dirs.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    domeCount_ = static_cast<GLsizei>(idx.size());
}

void GlRenderer::freeShadowMap() {
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = 0;
}

void GlRenderer::buildPrograms(bool shadows, bool detail) {
    for (int withShadows = 0; withShadows < 2; ++withShadows)
        for (int textured = 0; textured < 2; ++textured) {
            Shading& p = lit_[withShadows][textured];
            if (p.id) glDeleteProgram(p.id);
            p = Shading{};
            if (withShadows && !shadows) continue;
            std::string defines = std::string("#define SHADOWS ") + (withShadows ? "1" : "0") + "\n#define DETAIL " +
                                  (detail ? "1" : "0") + "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
            GLuint id = link(compile(GL_VERTEX_SHADER, {kVersion, defines.c_str(), kVertex}),
                             compile(GL_FRAGMENT_SHADER, {kVersion, defines.c_str(), kSky, kFragment}));
            auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
            p.id = id;
            p.uModel = at("uModel");
            p.uViewProj = at("uViewProj");
            p.uNormal = at("uNormal");
            p.uColor = at("uColor");
            p.uTex = at("uTex");
            p.uUvOffset = at("uUvOffset");
            p.uUvScale = at("uUvScale");
            p.uLightDir = at("uLightDir");
            p.uLightColor = at("uLightColor");
            p.uAmbient = at("uAmbient");
            p.uCameraPos = at("uCameraPos");
            p.uFogScale = at("uFogScale");
            p.uShadowMap = at("uShadowMap");
            p.uShadowMatrix = at("uShadowMatrix");
            p.uDetail = at("uDetail");
            p.uShine = at("uShine");
            p.uGrain = at("uGrain");
            p.uSkyTop = at("uSkyTop");
            p.uSkyHorizon = at("uSkyHorizon");
        }
}

void GlRenderer::setQuality(RenderQuality q) {
    quality_ = q;
    QualityLevel level = levelOf(q);
    buildPrograms(level.shadowSize > 0, level.grain);
    if (level.shadowSize == shadowSize_) return;
    freeShadowMap();
    if (!level.shadowSize) return;
    shadowSize_ = level.shadowSize;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::warning("the shadow map's frame buffer is incomplete: drawing without shadows");
        freeShadowMap();
        buildPrograms(false, level.grain);
    }
}

const GlRenderer::GpuMesh& GlRenderer::upload(const MeshData& m) {
    auto it = meshes_.find(&m);
    if (it != meshes_.end() && it->second.revision == m.revision) return it->second;
    // A new mesh gets its buffers; one rebuilt at run time (or a new mesh at a freed one's
    // address) refills the buffers it has.
    GpuMesh g;
    if (it != meshes_.end()) {
        g = it->second;
    } else {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
    }
    g.revision = m.revision;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    vertexLayout();
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return meshes_[&m] = g;
}

void GlRenderer::forget(const MeshData* m) {
    auto it = meshes_.find(m);
    if (it == meshes_.end()) return;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ibo);
    meshes_.erase(it);
}

namespace {

Mat4 shadowViewProj(const FrameView& v, Vec3 lightDir, int size) {
    Vec3 forward = v.camera->transform().forward();
    Vec3 flat(forward.x, 0, forward.z);
    if (glm::length(flat) > 1e-3f) forward = glm::normalize(flat);
    Vec3 centre = v.cameraPosition + forward * kShadowAhead;
    Vec3 up = std::abs(lightDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 view = glm::lookAt(Vec3(0), lightDir, up);
    // The centre moves in whole texels across the light's view, so that the shadows' edges
    // stay put while the camera moves.
    Vec3 c = Vec3(view * Vec4(centre, 1));
    float texel = 2 * kShadowRadius / static_cast<float>(size);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    Mat4 proj = glm::ortho(c.x - kShadowRadius, c.x + kShadowRadius, c.y - kShadowRadius, c.y + kShadowRadius,
                           -c.z - kShadowDepth / 2, -c.z + kShadowDepth / 2);
    return proj * view;
}

}  // namespace

float GlRenderer::fogScale(float farClip) { return 1.6f / std::max(farClip, 1.0f); }

void GlRenderer::drawShadowMap(const FrameView& v, Vec3 lightDir) {
    shadowViewProj_ = shadowViewProj(v, lightDir, shadowSize_);
    Frustum light{shadowViewProj_};
    // The heights of the flat pieces in the map's reach: shadows on them fall in that slab.
    reach_.clear();
    reachFloor_ = 1e9f, reachTop_ = -1e9f;
    auto floorOf = [&](const Mat4& model, const MeshData& mesh) {
        if (!light.intersects(model, mesh.boundsMin, mesh.boundsMax)) return;
        Vec3 lo, hi;
        worldBox(model, mesh.boundsMin, mesh.boundsMax, lo, hi);
        reachFloor_ = std::min(reachFloor_, lo.y), reachTop_ = std::max(reachTop_, hi.y);
    };
    for (const StaticBatches::Batch* b : batches_.complete())
        if (b->flat) floorOf(b->item.model, b->mesh);
    for (const DrawItem* single : batches_.singles())
        if (single->mesh && !single->mesh->indices.empty() && liesFlat(*single)) floorOf(single->model, *single->mesh);
    // A sun near the horizon throws shadows across the whole map.
    shadowEverywhere_ = lightDir.y > -0.2f;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(uDepthViewProj_, 1, GL_FALSE, glm::value_ptr(shadowViewProj_));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    auto cast = [&](const DrawItem& item, const StaticBatches::Batch* batch) {
        if (!light.intersects(item.model, item.mesh->boundsMin, item.mesh->boundsMax)) return;
        const GpuMesh& g = upload(*item.mesh);
        glUniformMatrix4fv(uDepthModel_, 1, GL_FALSE, glm::value_ptr(item.model));
        glBindVertexArray(g.vao);
        drawElements(g, batch, light);
        ++stats_.shadowDrawCalls;
        if (shadowEverywhere_ || reachFloor_ > 1e8f) return;
        if (!batch) {
            Vec3 lo, hi;
            worldBox(item.model, item.mesh->boundsMin, item.mesh->boundsMax, lo, hi);
            addShadowReach(lo, hi, v, lightDir);
            return;
        }
        // A batch's members one by one, by the world boxes the merge keeps: the batch's own
        // box spans a whole cell.
        for (const auto& m : batch->members)
            if (light.intersects(Mat4(1), m.lo, m.hi)) addShadowReach(m.lo, m.hi, v, lightDir);
    };
    // Flat pieces (ground, road, markings) only receive shadows: their depth would only fill
    // the map. Batches out of the camera's view still cast into it.
    for (const StaticBatches::Batch* b : batches_.complete())
        if (!b->flat) cast(b->item, b);
    for (const DrawItem* single : batches_.singles()) {
        const DrawItem& item = *single;
        if (!item.renderer->enabled() || !item.mesh || item.mesh->indices.empty() || liesFlat(item)) continue;
        bool solid = item.renderer->materials.empty();
        for (auto* m : item.renderer->materials) solid = solid || !m || m->color.a >= 1;
        if (solid) cast(item, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    sceneTarget_.bind();
}

long long GlRenderer::drawElements(const GpuMesh& g, const StaticBatches::Batch* batch, const Frustum& view) {
    // A batch's members out of the view are left out: their runs of indices are skipped.
    if (batch && batch->members.size() > 1 && static_cast<GLsizei>(batch->mesh.indices.size()) == g.count) {
        runCounts_.clear();
        runStarts_.clear();
        long long drawn = 0;
        std::uint32_t end = 0;
        for (const auto& m : batch->members) {
            if (!view.intersects(Mat4(1), m.lo, m.hi)) continue;
            if (!runCounts_.empty() && m.firstIndex == end) {
                runCounts_.back() += static_cast<GLsizei>(m.indexCount);
            } else {
                runCounts_.push_back(static_cast<GLsizei>(m.indexCount));
                runStarts_.push_back(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(m.firstIndex) * sizeof(std::uint32_t)));
            }
            end = m.firstIndex + m.indexCount;
            drawn += m.indexCount;
        }
        if (!runCounts_.empty())
            glMultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runStarts_.data(),
                                static_cast<GLsizei>(runCounts_.size()));
        return drawn;
    }
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    return g.count;
}

void GlRenderer::addShadowReach(Vec3 lo, Vec3 hi, const FrameView& v, Vec3 lightDir) {
    // The caster's shadow on the flat pieces lies in the slab of their heights, within the
    // box's ground plan moved along the light by the shortest and the longest drop from the
    // box to the slab. A little margin for the map's filtering and the surfaces' nudge.
    auto along = [&](float drop) { return lightDir * std::min(std::max(drop, 0.0f) / -lightDir.y, 4 * kShadowRadius); };
    Vec3 near = along(lo.y - reachTop_), far = along(hi.y - reachFloor_);
    Vec3 a = glm::min(lo + near, lo + far) - Vec3(0.25f), b = glm::max(hi + near, hi + far) + Vec3(0.25f);
    a.y = reachFloor_ - 0.25f, b.y = reachTop_ + 0.25f;
    // The part in front of the camera's near plane: its corners there, and where its edges
    // cross the plane (which covers the whole screen when the camera is inside the box).
    Vec4 clip[8];
    for (int k = 0; k < 8; ++k)
        clip[k] = v.frustum.viewProj * Vec4((k & 1) ? b.x : a.x, (k & 2) ? b.y : a.y, (k & 4) ? b.z : a.z, 1);
    auto inFront = [](const Vec4& c) { return c.z + c.w > 0 && c.w > 1e-6f; };
    Vec2 smin(1e9f), smax(-1e9f);
    auto grow = [&](const Vec4& c) {
        Vec2 ndc = Vec2(c) / c.w;
        smin = glm::min(smin, ndc), smax = glm::max(smax, ndc);
    };
    for (int k = 0; k < 8; ++k) {
        if (inFront(clip[k])) grow(clip[k]);
        for (int bit : {1, 2, 4}) {
            int m = k ^ bit;
            if (m < k || inFront(clip[k]) == inFront(clip[m])) continue;
            float dk = clip[k].z + clip[k].w, dm = clip[m].z + clip[m].w;
            Vec4 c = glm::mix(clip[k], clip[m], dk / (dk - dm));
            if (c.w > 1e-6f) grow(c);
            else smin = Vec2(-1), smax = Vec2(1);
        }
    }
    if (smin.x > smax.x) return;  // all behind the camera
    ScreenRect r;
    if (pixelsOf(smin, smax, r)) reach_.push_back(r);
}

bool GlRenderer::pixelsOf(Vec2 lo, Vec2 hi, ScreenRect& out) const {
    // A pixel of margin on each side, clamped to the scene's buffer.
    const int w = sceneTarget_.width(), h = sceneTarget_.height();
    int x0 = std::clamp(static_cast<int>(std::floor((lo.x * 0.5f + 0.5f) * w)) - 1, 0, w);
    int x1 = std::clamp(static_cast<int>(std::ceil((hi.x * 0.5f + 0.5f) * w)) + 1, 0, w);
    int y0 = std::clamp(static_cast<int>(std::floor((lo.y * 0.5f + 0.5f) * h)) - 1, 0, h);
    int y1 = std::clamp(static_cast<int>(std::ceil((hi.y * 0.5f + 0.5f) * h)) + 1, 0, h);
    if (x1 <= x0 || y1 <= y0) return false;  // off the screen
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

bool GlRenderer::sunSquare(const Mat4& domeVp, Vec3 sunDir, ScreenRect& out) const {
    // A cone a little wider than the disc (which fades out 1.8 degrees from the sun's centre).
    Vec3 side = glm::normalize(glm::cross(sunDir, std::abs(sunDir.y) > 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0)));
    Vec3 up = glm::cross(side, sunDir);
    const float spread = std::tan(glm::radians(2.5f));
    Vec2 lo(1e9f), hi(-1e9f);
    for (int k = 0; k < 8; ++k) {
        float a = 6.2831853f * static_cast<float>(k) / 8;
        Vec4 c = domeVp * Vec4(sunDir + (side * std::cos(a) + up * std::sin(a)) * (spread * 1.1f), 1);
        if (c.w <= 1e-6f) return false;  // the sun is behind or beside the camera
        lo = glm::min(lo, Vec2(c) / c.w), hi = glm::max(hi, Vec2(c) / c.w);
    }
    return pixelsOf(lo, hi, out);
}

void GlRenderer::mergeShadowReach(int flatDraws) {
    auto unite = [](const ScreenRect& a, const ScreenRect& b) {
        int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
        return ScreenRect{x0, y0, x1 - x0, y1 - y0};
    };
    auto area = [](const ScreenRect& r) { return static_cast<long long>(r.w) * r.h; };
    // Each rectangle costs a draw of every flat piece, and each of its pixels a lookup: two
    // rectangles become one when their union costs less than the two, and the cheapest
    // unions are made until at most kMaxShadowRects are left.
    const long long drawCost = kShadowRectDrawPixels * std::max(flatDraws, 1);
    auto gain = [&](const ScreenRect& a, const ScreenRect& b) { return area(a) + area(b) + drawCost - area(unite(a, b)); };
    auto mergeAt = [&](std::size_t i, std::size_t j) {
        reach_[i] = unite(reach_[i], reach_[j]);
        reach_.erase(reach_.begin() + static_cast<std::ptrdiff_t>(j));
    };
    // Many casters: first neighbours along the screen's width, which is cheap to search.
    if (reach_.size() > 3 * kMaxShadowRects) {
        std::sort(reach_.begin(), reach_.end(), [](const ScreenRect& a, const ScreenRect& b) { return 2 * a.x + a.w < 2 * b.x + b.w; });
        while (reach_.size() > 3 * kMaxShadowRects) {
            std::size_t best = 0;
            for (std::size_t i = 1; i + 1 < reach_.size(); ++i)
                if (gain(reach_[i], reach_[i + 1]) > gain(reach_[best], reach_[best + 1])) best = i;
            mergeAt(best, best + 1);
        }
    }
    while (reach_.size() > 1) {
        std::size_t bi = 0, bj = 1;
        long long best = gain(reach_[0], reach_[1]);
        for (std::size_t i = 0; i < reach_.size(); ++i)
            for (std::size_t j = i + 1; j < reach_.size(); ++j)
                if (long long g = gain(reach_[i], reach_[j]); g > best) best = g, bi = i, bj = j;
        if (best <= 0 && reach_.size() <= kMaxShadowRects) break;
        mergeAt(bi, bj);
    }
}

void GlRenderer::uploadGrain() {
    if (!grainPicture_.valid()) return;
    std::vector<unsigned char> grain = grainPicture_.get();
    glBindTexture(GL_TEXTURE_2D, grainTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kGrainSize, kGrainSize, 0, GL_RED, GL_UNSIGNED_BYTE, grain.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Nearest texel of the nearest level: the picture is fine enough (under 4 cm a texel)
    // that filtering shows little, and a software rasteriser skips the four-texel blend.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void GlRenderer::render(World& world) {
    FrameView& v = view_;
    buildFrameView(world, Vec2(width_, height_), v);
    batches_.update(v);
    for (const MeshData* m : batches_.takeRetired()) forget(m);
    stats_ = {};
    stats_.batchedRenderers = batches_.batchedRenderers();
    sceneTarget_.begin(width_, height_);
    Color sky = v.camera ? v.camera->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (v.camera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        Mat4 vp = v.frustum.viewProj;
        Vec3 lightDir(0, -1, 0), lightColor(0), ambient(linear(Color{0.4f, 0.4f, 0.4f, 1})), sunColor(0);
        if (v.light) {
            lightDir = glm::normalize(v.light->direction());
            lightColor = linear(v.light->color) * v.light->intensity;
            ambient = linear(v.light->ambientColor);
            sunColor = Vec3(v.light->color.r, v.light->color.g, v.light->color.b) * std::min(v.light->intensity, 1.0f);
        }
        bool shadows = shadowSize_ > 0 && v.light;
        if (shadows) drawShadowMap(v, lightDir);
        // The sky overhead is the camera's colour; towards the horizon it pales into haze.
        Vec3 top(sky.r, sky.g, sky.b), horizon = glm::mix(top, Vec3(0.92f, 0.93f, 0.94f), 0.45f);
        Vec3 sunDir = -lightDir;
        // The clouds drift slowly with the scene's time (kept to one tile, for precision).
        const double t = world.time().time;
        const float cover = cloudCover(v.light ? v.light->intensity : 1.0f);
        const Vec2 shift(static_cast<float>(std::fmod(t * 0.0016, 1.0)), static_cast<float>(std::fmod(t * 0.0007, 1.0)));
        for (GLuint prog : {skyProgram_, domeProgram_}) {
            glUseProgram(prog);
            glUniform1i(glGetUniformLocation(prog, "uClouds"), 3);
            glUniform1f(glGetUniformLocation(prog, "uCloudCover"), cover);
            glUniform2fv(glGetUniformLocation(prog, "uCloudShift"), 1, glm::value_ptr(shift));
            glUniform3fv(glGetUniformLocation(prog, "uSkyTop"), 1, glm::value_ptr(top));
            glUniform3fv(glGetUniformLocation(prog, "uSkyHorizon"), 1, glm::value_ptr(horizon));
            glUniform3fv(glGetUniformLocation(prog, "uSunDir"), 1, glm::value_ptr(sunDir));
            glUniform3fv(glGetUniformLocation(prog, "uSunColor"), 1, glm::value_ptr(sunColor));
        }
        for (auto& row : lit_)
            for (Shading& sh : row) {
            if (!sh.id) continue;
            Shading* p = &sh;
            glUseProgram(p->id);
            glUniform3fv(p->uSkyTop, 1, glm::value_ptr(top));
            glUniform3fv(p->uSkyHorizon, 1, glm::value_ptr(horizon));
            glUniformMatrix4fv(p->uViewProj, 1, GL_FALSE, glm::value_ptr(vp));
            glUniform3fv(p->uLightDir, 1, glm::value_ptr(lightDir));
            glUniform3fv(p->uLightColor, 1, glm::value_ptr(lightColor));
            glUniform3fv(p->uAmbient, 1, glm::value_ptr(ambient));
            glUniform3fv(p->uCameraPos, 1, glm::value_ptr(v.cameraPosition));
            glUniform1f(p->uFogScale, fogScale(v.camera->farClipPlane));
            glUniform1i(p->uTex, 0);
            glUniform1i(p->uShadowMap, 1);
            glUniform1i(p->uGrain, 2);
            glUniformMatrix4fv(p->uShadowMatrix, 1, GL_FALSE, glm::value_ptr(shadowViewProj_));
        }
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, cloudTex_);
        glActiveTexture(GL_TEXTURE2);
        uploadGrain();
        glBindTexture(GL_TEXTURE_2D, grainTex_);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
        glActiveTexture(GL_TEXTURE0);

        auto& opaque = opaque_;
        auto& blended = blended_;
        opaque.clear();
        blended.clear();
        for (const StaticBatches::Batch* b : batches_.batches()) {
            // Near to far by the nearest point of the batch's box.
            Vec3 nearest = glm::clamp(v.cameraPosition, b->mesh.boundsMin, b->mesh.boundsMax);
            opaque.push_back({&b->item, b->material, glm::length(nearest - v.cameraPosition), 0, b});
        }
        for (const DrawItem* single : batches_.singles()) {
            const DrawItem& item = *single;
            if (!item.worthDrawing() || !item.renderer->enabled()) continue;
            float dist = glm::length(Vec3(item.model[3]) - v.cameraPosition);
            const auto& mats = item.renderer->materials;
            // Every material draws the whole mesh; of the opaque ones only the first can show
            // (the others meet the same depths), so only it is drawn.
            bool solid = false;
            if (mats.empty()) opaque.push_back({&item, nullptr, dist}), solid = true;
            for (auto* m : mats) {
                if (m && m->color.a < 1) blended.push_back({&item, m, dist});
                else if (!solid) opaque.push_back({&item, m, dist}), solid = true;
            }
        }
        auto textured = [](const Draw& d) { return d.material && d.material->mainTexture; };
        // Opaque: what stands up first, near to far, then what lies flat and wide (roads over
        // the ground, the ground) top down, so that the depth test rejects hidden ground before
        // it is shaded; within each, the untextured program's draws, then the textured one's.
        // Blended back to front.
        for (auto& d : opaque) {
            bool flat = liesFlat(*d.item);
            d.group = (flat ? 2 : 0) + (textured(d) ? 1 : 0);
            if (flat) d.distance = -Vec3(d.item->model * Vec4(d.item->mesh->boundsMax, 1)).y;
        }
        std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) {
            return a.group != b.group ? a.group < b.group : a.distance < b.distance;
        });
        std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
        const float detail = levelOf(quality_).grain ? 0.6f : 0.0f;
        const Shading* current = nullptr;
        auto draw = [&](const Draw& d, bool withShadows) {
            const Shading& p = lit_[withShadows ? 1 : 0][textured(d) ? 1 : 0];
            if (&p != current) glUseProgram((current = &p)->id);
            const GpuMesh& g = upload(*d.item->mesh);
            glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(d.item->model));
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.item->model)));
            glUniformMatrix3fv(p.uNormal, 1, GL_FALSE, glm::value_ptr(nm));
            Color c = d.material ? d.material->color : Color{};
            glUniform4f(p.uColor, c.r * c.r, c.g * c.g, c.b * c.b, c.a);
            // The highlight is worked out per vertex: flat pieces, a few wide faces, get none.
            glUniform1f(p.uShine, c.a < 1 ? 1.2f : d.group >= 2 ? 0.0f : 0.06f);
            GLuint tex = textured(d) ? textures_.get(d.material->mainTexture) : 0;
            if (textured(d)) {
                Vec2 off = d.material->textureOffset, sc = d.material->textureScale;
                glUniform2f(p.uUvOffset, off.x, off.y);
                glUniform2f(p.uUvScale, sc.x, sc.y);
                glBindTexture(GL_TEXTURE_2D, tex ? tex : textures_.white());
            }
            glUniform1f(p.uDetail, tex ? 0.0f : detail);
            glBindVertexArray(g.vao);
            stats_.triangles += drawElements(g, d.batch, v.frustum) / 3;
            ++stats_.drawCalls;
        };
        glDisable(GL_BLEND);
        auto firstFlat = std::find_if(opaque.begin(), opaque.end(), [](const Draw& d) { return d.group >= 2; });
        for (auto it = opaque.begin(); it != firstFlat; ++it) draw(*it, shadows);
        // The flat pieces are most of the screen. They get the shadow lookup only within the
        // screen rectangles that the casters' shadows can reach, and are then drawn again
        // without it: the depth test turns the second draw away where the first one was.
        if (shadows && !shadowEverywhere_) mergeShadowReach(static_cast<int>(opaque.end() - firstFlat));
        long long reached = 0;
        for (const ScreenRect& r : reach_) reached += static_cast<long long>(r.w) * r.h;
        bool split = shadows && shadowReach_ && !shadowEverywhere_ &&
                     reached * 10 < static_cast<long long>(sceneTarget_.width()) * sceneTarget_.height() * 6;
        if (split) {
            glEnable(GL_SCISSOR_TEST);
            for (const ScreenRect& r : reach_) {
                glScissor(r.x, r.y, r.w, r.h);
                for (auto it = firstFlat; it != opaque.end(); ++it) draw(*it, true);
            }
            glDisable(GL_SCISSOR_TEST);
                for (auto it = firstFlat; it != opaque.end(); ++it) draw(*it, false);
        } else {
            for (auto it = firstFlat; it != opaque.end(); ++it) draw(*it, shadows);
        }
        drawContactShadows(world, v);
        current = nullptr;
        // The sky fills what the opaque scene left on the far plane (the dome lies there); the
        // exact sky shader draws the sun's disc over it, in the disc's square of the screen.
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        glUseProgram(domeProgram_);
        current = nullptr;
        Mat4 domeVp = vp * glm::translate(Mat4(1), v.cameraPosition);
        glUniformMatrix4fv(uDomeViewProj_, 1, GL_FALSE, glm::value_ptr(domeVp));
        glBindVertexArray(domeVao_);
        glDrawElements(GL_TRIANGLES, domeCount_, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        if (v.light) {
            ScreenRect disc;
            if (sunSquare(domeVp, sunDir, disc)) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(disc.x, disc.y, disc.w, disc.h);
                glUseProgram(skyProgram_);
                Mat4 inv = glm::inverse(vp);
                glUniformMatrix4fv(uSkyInvViewProj_, 1, GL_FALSE, glm::value_ptr(inv));
                glBindVertexArray(skyVao_);
                glDrawArrays(GL_TRIANGLES, 0, 3);
                ++stats_.drawCalls;
                glDisable(GL_SCISSOR_TEST);
            }
        }
        glDepthFunc(GL_LESS);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (auto& d : blended) draw(d, shadows);
        drawParticles(v, world.time().deltaTime);
        drawLensFlares(world, v);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
    } else {
        for (auto* p : v.particles) p->simulate(world.time().deltaTime);
    }
    sceneTarget_.finish();
    reportVisibility(world, v);
}

namespace {

// How strongly a contact shadow darkens the ground: under a wheel, under the body.
constexpr float kWheelBlobAlpha = 0.6f, kBodyBlobAlpha = 0.5f;

// Appends a quad on the ground (two triangles, uvs over the blob picture) centred at c with
// half-axes a and b, its alpha faded by the fog at the camera's distance.
void addBlob(std::vector<Vertex>& out, Vec3 c, Vec3 a, Vec3 b, Vec3 normal, float alpha) {
    Vec3 corners[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
    Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        Vertex vx;
        vx.position = corners[k];
        vx.normal = normal;
        vx.uv = uvs[k];
        vx.color = Vec4(0, 0, 0, alpha);
        out.push_back(vx);
    }
}

}  // namespace

void GlRenderer::drawContactShadows(World& world, const FrameView& v) {
    // Wheels grouped by the body they carry; a body's blob covers its wheels' footprint.
    auto& verts = blobVertices_;
    verts.clear();
    const float fog = fogScale(v.camera->farClipPlane);
    auto faded = [&](Vec3 p, float alpha) {
        float f = glm::length(p - v.cameraPosition) * fog;
        return alpha * std::exp(-f * f);
    };
    struct Body {
        const Rigidbody* body;
        Vec3 lo{1e9f}, hi{-1e9f};  // wheel mounts in the body's frame, grown by their radii
        Vec3 point{0}, normal{0};  // sums over its grounded wheels
        int grounded = 0;
    };
    thread_local std::vector<Body> bodies;
    bodies.clear();
    world.forEachLiveObject([&](GameObject& o) {
        for (auto& comp : o.components()) {
            auto* w = dynamic_cast<WheelCollider*>(comp.get());
            if (!w || !w->enabled() || w->isDestroyed()) continue;
            WheelHit hit;
            if (!w->getGroundHit(hit)) continue;
            const Transform& t = o.transform();
            Vec3 n = glm::length(hit.normal) > 1e-4f ? glm::normalize(hit.normal) : Vec3(0, 1, 0);
            Vec3 fwd = t.forward() - n * glm::dot(t.forward(), n);
            fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::normalize(glm::cross(n, Vec3(1, 0, 0)));
            Vec3 side = glm::cross(n, fwd);
            float r = w->radius * std::abs(t.lossyScale().y);
            Vec3 c = hit.point + n * 0.02f;
            addBlob(verts, c, fwd * (r * 1.1f), side * (r * 0.6f), n, faded(c, kWheelBlobAlpha));
            const Rigidbody* rb = w->attachedRigidbody();
            if (!rb) continue;
            auto it = std::find_if(bodies.begin(), bodies.end(), [rb](const Body& b) { return b.body == rb; });
            if (it == bodies.end()) it = bodies.insert(bodies.end(), Body{rb});
            Vec3 local = rb->gameObject().transform().inverseTransformPoint(t.position());
            it->lo = glm::min(it->lo, local - Vec3(r * 0.5f, 0, r));
            it->hi = glm::max(it->hi, local + Vec3(r * 0.5f, 0, r));
            it->point += hit.point;
            it->normal += n;
            ++it->grounded;
        }
    });
    for (const Body& b : bodies) {
        // The footprint's centre and half-axes in the world, laid on the wheels' mean ground.
        const Transform& t = b.body->gameObject().transform();
        Vec3 n = glm::normalize(b.normal), ground = b.point / static_cast<float>(b.grounded);
        Vec3 mid = Vec3(t.localToWorld() * Vec4((b.lo + b.hi) * 0.5f, 1));
        Vec3 c = mid - n * glm::dot(mid - ground, n) + n * 0.03f;
        Vec3 half = (b.hi - b.lo) * 0.5f;
        Vec3 a = t.rotation() * Vec3(half.x * 1.2f, 0, 0) * std::abs(t.lossyScale().x);
        Vec3 f = t.rotation() * Vec3(0, 0, half.z * 1.1f) * std::abs(t.lossyScale().z);
        a -= n * glm::dot(a, n);
        f -= n * glm::dot(f, n);
        addBlob(verts, c, a, f, n, faded(c, kBodyBlobAlpha));
    }
    if (verts.empty()) return;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    glUseProgram(unlitProgram_);
    Mat4 id(1);
    glUniformMatrix4fv(uUnlitModel_, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix4fv(uUnlitViewProj_, 1, GL_FALSE, glm::value_ptr(v.frustum.viewProj));
    glUniform4f(uUnlitColor_, 1, 1, 1, 1);
    glUniform1i(uUnlitTex_, 0);
    glBindTexture(GL_TEXTURE_2D, blobTex_);
    // Over the ground without writing depth; pulled towards the camera so as not to fight it.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++stats_.drawCalls;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderer::drawParticles(const FrameView& v, float dt) {
    std::vector<Vertex> verts;
    Quat camRot = v.camera->transform().rotation();
    Vec3 right = camRot * kVec3Right, up = camRot * kVec3Up, facing = -(camRot * kVec3Forward);
    std::vector<std::pair<const Texture*, std::size_t>> batches;  // texture, first vertex
    for (auto* p : v.particles) {
        p->simulate(dt);
        if (p->particles().empty()) continue;
        batches.emplace_back(p->texture, verts.size());
        for (auto& q : p->particles()) {
            Color c = p->colorOf(q);
            Vec3 r = right * (q.size / 2), u = up * (q.size / 2);
            Vec3 corners[4] = {q.position - r - u, q.position + r - u, q.position + r + u, q.position - r + u};
            Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                Vertex vx;
                vx.position = corners[k];
                vx.normal = facing;
                vx.uv = uvs[k];
                vx.color = Vec4(c.r, c.g, c.b, c.a);
                verts.push_back(vx);
            }
        }
    }
    if (verts.empty()) return;
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    Mat4 id(1);
    glUseProgram(unlitProgram_);
    glUniformMatrix4fv(uUnlitModel_, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix4fv(uUnlitViewProj_, 1, GL_FALSE, glm::value_ptr(v.frustum.viewProj));
    drawAdditiveBatches(verts.size(), batches);
}

void GlRenderer::drawAdditiveBatches(std::size_t vertexCount,
                                     const std::vector<std::pair<const Texture*, std::size_t>>& batches) {
    // Unlit (the program is in use), additive, one draw per texture run; the vertices are in
    // the bound buffer.
    glUniform4f(uUnlitColor_, 1, 1, 1, 1);
    glUniform1i(uUnlitTex_, 0);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        std::size_t end = i + 1 < batches.size() ? batches[i + 1].second : vertexCount;
        GLuint tex = batches[i].first ? textures_.get(batches[i].first) : 0;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : textures_.white());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches[i].second), static_cast<GLsizei>(end - batches[i].second));
        ++stats_.drawCalls;
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::drawLensFlares(World& world, const FrameView& v) {
    std::vector<FlareSprite> flares = placeLensFlares(world, v);
    if (flares.empty()) return;
    // Screen space, pixels from the top-left; a textured flare is one quad, one without a
    // texture a disc fading from its colour at the centre to nothing at the rim.
    std::vector<Vertex> verts;
    std::vector<std::pair<const Texture*, std::size_t>> batches;
    auto vertex = [&](Vec2 p, Vec2 uv, Color c, float alpha) {
        Vertex vx;
        vx.position = Vec3(p.x, p.y, 0);
        vx.normal = Vec3(0, 0, 1);
        vx.uv = uv;
        vx.color = Vec4(c.r, c.g, c.b, c.a * alpha);
        verts.push_back(vx);
    };
    for (auto& f : flares) {
        batches.emplace_back(f.texture, verts.size());
        float r = f.size / 2;
        if (f.texture) {
            Vec2 corners[4] = {{f.centre.x - r, f.centre.y + r}, {f.centre.x + r, f.centre.y + r},
                               {f.centre.x + r, f.centre.y - r}, {f.centre.x - r, f.centre.y - r}};
            Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k : {0, 1, 2, 0, 2, 3}) vertex(corners[k], uvs[k], f.color, 1);
        } else {
            constexpr int kSegments = 32;
            for (int i = 0; i < kSegments; ++i) {
                float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
                vertex(f.centre, Vec2(0.5f), f.color, 1);
                vertex(f.centre + r * Vec2(std::cos(a0), std::sin(a0)), Vec2(0.5f), f.color, 0);
                vertex(f.centre + r * Vec2(std::cos(a1), std::sin(a1)), Vec2(0.5f), f.color, 0);
            }
        }
    }
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
    Mat4 id(1), screen = glm::ortho(0.0f, v.screen.x, v.screen.y, 0.0f, -1.0f, 1.0f);
    glUseProgram(unlitProgram_);
    glUniformMatrix4fv(uUnlitModel_, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix4fv(uUnlitViewProj_, 1, GL_FALSE, glm::value_ptr(screen));
    drawAdditiveBatches(verts.size(), batches);
    glEnable(GL_DEPTH_TEST);
}

std::vector<unsigned char> GlRenderer::readPixels() const {
    std::vector<unsigned char> px(static_cast<std::size_t>(width_) * height_ * 4), out(px.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y)
        std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y * row), row, out.begin() + static_cast<std::ptrdiff_t>((height_ - 1 - y) * row));
    return out;
}

}  // namespace eng
