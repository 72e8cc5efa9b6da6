// GlRenderer: the OpenGL 3.3 core device (through libepoxy) that draws the world.
//
// Forward shading in linear light (colours are display values, converted on the way in and
// out): one directional light with its shadow map fitted to the ground ahead of the camera, a
// hemisphere-tinted ambient term, a little specular (more on see-through glass) and distance
// fog that fades into the sky. The sky is a gradient from the camera's sky colour overhead to
// a paler haze at the horizon, with the sun's disc and glow, drawn where nothing else was.
// Untextured upward faces (ground, road) get a world-space grain at several scales (one
// fetch from a generated noise picture), so large plain surfaces read as surfaces without a
// tile that repeats.
// The quality setting: low draws flat colours without shadows, medium adds the grain, high
// the shadow map too (1024 texels a side, one hardware-compared tap, looked up only by faces
// towards the sun inside the map).
// Under a software rasteriser the cost is per pixel, so each setting has its own programs
// (no branches on settings), untextured materials a program without the texture fetch, and
// the opaque draws go standing things near to far, then flat wide pieces top down, so that
// hidden ground fails the depth test before it is shaded. Flat wide pieces and anything
// under 5 cm high cast no shadow (their depth would only fill the map). Still scenery is
// drawn in static batches (StaticBatches.h), a call per batch.
// Each renderer's mesh is drawn with its materials (one per draw; a colour with alpha below
// 1 is blended, after the opaque ones, far to near; of several opaque ones the first, the one
// that shows); a material's main texture is sampled at uv * scale + offset.
// Vehicles sit on soft contact shadows at every quality: a dark blob on the ground under each
// grounded wheel and one under the body that the wheels carry, fading with the fog.
// Particles are camera-facing billboards, blended additively over the scene, and lens flares
// (LensFlare.h) are screen sprites added over everything, both with an unlit program.
// Visibility is the device-independent RenderView's, from each renderer's own bounds (also
// when it is drawn within a batch), reported after drawing.
// The GUI layer (GlGui.h) draws over this before the frame is shown.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderView.h"
#include "platform/render/gl/GlSceneTarget.h"
#include "platform/render/StaticBatches.h"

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
    int batchedRenderers = 0; // drawn within the scene's static batches
};

// GL textures of picture assets, loaded once (stb_image, RGBA, rows bottom first).
class GlTextures {
public:
    explicit GlTextures(AssetStore& assets) : assets_(assets) {}
    ~GlTextures();
    // 0 when the picture cannot be read.
    GLuint get(const Texture* t);
    // The part of the picture that is not wholly transparent, in texture coordinates (u0, v0,
    // u1, v1): drawing only it saves blending the empty margins. The whole picture when it
    // cannot be read.
    Vec4 opaqueBounds(const Texture* t);
    GLuint white();

private:
    struct Loaded {
        GLuint id = 0;
        Vec4 opaque{0, 0, 1, 1};
    };
    const Loaded& load(const Texture* t);
    AssetStore& assets_;
    std::map<const Texture*, Loaded> cache_;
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
    // Static batching of still scenery (StaticBatches.h), on by default.
    void setBatching(bool on) { batches_.setEnabled(on); }
    // Shadow lookups only where a caster's shadow can reach (on by default); off, every pixel
    // of the flat pieces looks the map up, which draws the same picture more slowly.
    void setShadowReach(bool on) { shadowReach_ = on; }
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
    void forget(const MeshData* m);
    void drawShadowMap(const FrameView& v, Vec3 lightDir);
    // Draws the bound mesh `g`: of a batch, only the members that `view` holds. Returns the
    // indices drawn.
    long long drawElements(const GpuMesh& g, const StaticBatches::Batch* batch, const Frustum& view);
    std::vector<GLsizei> runCounts_;     // reused from draw to draw
    std::vector<const void*> runStarts_;
    void freeShadowMap();
    // One linked lit program and where its uniforms are.
    struct Shading {
        GLuint id = 0;
        GLint uModel = -1, uViewProj = -1, uNormal = -1, uColor = -1, uTex = -1, uUvOffset = -1, uUvScale = -1,
              uLightDir = -1, uLightColor = -1, uAmbient = -1, uCameraPos = -1, uFogScale = -1, uShadowMap = -1,
              uShadowMatrix = -1, uDetail = -1, uShine = -1, uGrain = -1, uSkyTop = -1, uSkyHorizon = -1;
    };
    void buildPrograms(bool shadows, bool detail);
    // Grows the reach of the casters' shadows by a caster's world box (drawShadowMap).
    void addShadowReach(Vec3 lo, Vec3 hi, const FrameView& v, Vec3 lightDir);
    // Joins reach rectangles where one draw costs less than two (`flatDraws` flat pieces
    // drawn in each), and until at most kMaxShadowRects are left.
    void mergeShadowReach(int flatDraws);
    void drawContactShadows(World& world, const FrameView& v);
    void drawParticles(const FrameView& v, float dt);
    void drawLensFlares(World& world, const FrameView& v);
    void drawAdditiveBatches(std::size_t vertexCount, const std::vector<std::pair<const Texture*, std::size_t>>& batches);

    GlTextures& textures_;
    // Lit programs for the quality setting, [with the shadow lookup][textured]: untextured
    // materials (most of a level: ground, road, bodies) skip the texture fetch, and pixels no
    // shadow can reach skip the shadow lookup; particles and flares use the unlit program.
    Shading lit_[2][2];
    // Where the casters' shadows can reach on the flat pieces, on the screen this frame (the
    // scene's pixels, bottom-left origin), the lowest and highest points of those pieces, and
    // whether to look up everywhere (a sun too low).
    struct ScreenRect {
        int x, y, w, h;
    };
    void buildDome();
    // The screen square around the sun's disc; false when the disc is not on the screen.
    bool sunSquare(const Mat4& domeVp, Vec3 sunDir, ScreenRect& out) const;
    // The pixels of the scene's buffer that cover lo..hi (normalised device x, y); false when none.
    bool pixelsOf(Vec2 lo, Vec2 hi, ScreenRect& out) const;
    static constexpr std::size_t kMaxShadowRects = 12;
    // About what one more draw of a flat piece costs, in pixels' shadow lookups.
    static constexpr long long kShadowRectDrawPixels = 4000;
    std::vector<ScreenRect> reach_;
    float reachFloor_ = 0, reachTop_ = 0;
    bool shadowEverywhere_ = false, shadowReach_ = true;
    GLuint unlitProgram_ = 0;
    GLint uUnlitModel_ = -1, uUnlitViewProj_ = -1, uUnlitColor_ = -1, uUnlitTex_ = -1;
    GLuint grainTex_ = 0, cloudTex_ = 0, blobTex_ = 0;
    // The grain picture being made (the constructor starts it); uploadGrain() sends it to
    // grainTex_ the first time a frame draws with it.
    std::future<std::vector<unsigned char>> grainPicture_;
    void uploadGrain();
    std::vector<Vertex> blobVertices_;  // reused from frame to frame
    GLuint skyProgram_ = 0, depthProgram_ = 0;
    GLint uDepthModel_ = -1, uDepthViewProj_ = -1, uSkyInvViewProj_ = -1, uSkyCamera_ = -1;
    GLuint skyVao_ = 0, skyVbo_ = 0;
    GLuint domeProgram_ = 0, domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0;
    GLint uDomeViewProj_ = -1;
    GLsizei domeCount_ = 0;
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    Mat4 shadowViewProj_{1};
    RenderQuality quality_ = RenderQuality::High;
    RenderStats stats_;
    struct Draw {
        const DrawItem* item;
        const Material* material;
        float distance;  // the sort key within the group
        int group = 0;   // the opaque draws' order: standing or flat, untextured or textured
        const StaticBatches::Batch* batch = nullptr;  // when it draws a batch
    };
    std::vector<Draw> opaque_, blended_;  // reused from frame to frame
    std::map<const MeshData*, GpuMesh> meshes_;
    StaticBatches batches_;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    int width_ = 1280, height_ = 720;
    GlSceneTarget sceneTarget_;
};

}  // namespace eng
