// GlRenderer: the OpenGL 3.3 core device (through libepoxy) that draws the world.
//
// Forward shading in linear light (colours are display values, converted on the way in and
// out): one directional light with its shadow map fitted to the ground ahead of the camera, a
// hemisphere-tinted ambient term, a little specular (more on see-through glass) and distance
// fog that fades into the sky. The sky is a gradient from the camera's sky colour overhead to
// a paler haze at the horizon, with the sun's disc and glow, drawn where nothing else was.
// Untextured upward faces (ground, road) get a world-space grain at several scales, so large
// plain surfaces read as surfaces without a tile that repeats.
// The quality setting: low draws flat colours without shadows, medium adds the grain, high
// the shadow map too (1024 texels a side, one filtered tap).
// Each renderer's mesh is drawn with its materials (one per draw; a colour with alpha below
// 1 is blended, after the opaque ones, far to near); a material's main texture is sampled
// at uv * scale + offset. Particles are camera-facing billboards, blended additively over
// the scene, and lens flares (LensFlare.h) are screen sprites added over everything. Visibility is the device-independent RenderView's, reported after drawing.
// The GUI layer (GlGui.h) draws over this before the frame is shown.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderView.h"
#include "platform/render/gl/GlSceneTarget.h"

namespace eng {

enum class RenderQuality { Low, Medium, High };
// "low", "medium", "high"; false for anything else.
bool parseRenderQuality(const std::string& text, RenderQuality& out);
const char* renderQualityName(RenderQuality q);

// What the last frame drew.
struct RenderStats {
    int drawCalls = 0;        // the scene's, the sky's and the effects'
    long long triangles = 0;  // in the scene's draws
    int shadowDrawCalls = 0;  // into the shadow map
};

// GL textures of picture assets, loaded once (stb_image, RGBA, rows bottom first).
class GlTextures {
public:
    explicit GlTextures(AssetStore& assets) : assets_(assets) {}
    ~GlTextures();
    // 0 when the picture cannot be read.
    GLuint get(const Texture* t);
    GLuint white();

private:
    AssetStore& assets_;
    std::map<const Texture*, GLuint> cache_;
    GLuint white_ = 0;
};

class GlRenderer : public RenderBackend {
public:
    GlRenderer(World& world, GlTextures& textures);
    ~GlRenderer() override;
    void render(World& world) override;

    // Size of the drawable in pixels, set by the window each frame.
    void setViewport(int w, int h) { width_ = w, height_ = h; }
    // RGBA pixels of the back buffer, top row first.
    std::vector<unsigned char> readPixels() const;
    int width() const { return width_; }
    int height() const { return height_; }
    // The 3D scene's share of the resolution, 0.5 .. 1 (GlSceneTarget.h); the GUI stays at full.
    void setRenderScale(float scale) { sceneTarget_.setScale(scale); }
    float renderScale() const { return sceneTarget_.scale(); }

    void setQuality(RenderQuality q);
    RenderQuality quality() const { return quality_; }
    const RenderStats& stats() const { return stats_; }
    // The fog's 1 / distance for a camera's far plane: thick enough there to hide the cut.
    static float fogScale(float farClip);

private:
    FrameView view_;  // reused from frame to frame
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        std::uint64_t revision = 0;  // of the MeshData last uploaded
    };
    const GpuMesh& upload(const MeshData& m);
    void drawShadowMap(const FrameView& v, Vec3 lightDir);
    void freeShadowMap();
    void buildProgram(int shadowTaps, bool detail);
    void drawParticles(const FrameView& v, float dt);
    void drawLensFlares(World& world, const FrameView& v);
    void drawAdditiveBatches(std::size_t vertexCount, const std::vector<std::pair<const Texture*, std::size_t>>& batches);

    GlTextures& textures_;
    GLuint program_ = 0;
    GLint uModel_ = -1, uViewProj_ = -1, uNormal_ = -1, uColor_ = -1, uTex_ = -1, uUvOffset_ = -1, uUvScale_ = -1,
          uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uUnlit_ = -1, uCameraPos_ = -1, uFogScale_ = -1,
          uShadowMap_ = -1, uShadowMatrix_ = -1, uShadowTexel_ = -1, uDetail_ = -1, uShine_ = -1, uGrain_ = -1;
    GLuint grainTex_ = 0;
    GLuint skyProgram_ = 0, depthProgram_ = 0;
    GLint uDepthModel_ = -1, uDepthViewProj_ = -1, uSkyInvViewProj_ = -1;
    GLuint skyVao_ = 0, skyVbo_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowViewProj_{1};
    RenderQuality quality_ = RenderQuality::High;
    RenderStats stats_;
    struct Draw {
        const DrawItem* item;
        const Material* material;
        float distance;
    };
    std::vector<Draw> opaque_, blended_;  // reused from frame to frame
    std::map<const MeshData*, GpuMesh> meshes_;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    int width_ = 1280, height_ = 720;
    GlSceneTarget sceneTarget_;
};

}  // namespace eng
