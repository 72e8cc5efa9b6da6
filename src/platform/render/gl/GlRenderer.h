// GlRenderer: the OpenGL 3.3 core device (through libepoxy) that draws the world.
//
// Forward shading: one directional light, an ambient term and the camera's sky colour.
// Each renderer's mesh is drawn with its materials (one per draw; a colour with alpha below
// 1 is blended, after the opaque ones, far to near); a material's main texture is sampled
// at uv * scale + offset. Particles are camera-facing billboards, blended additively over
// the scene, and lens flares (LensFlare.h) are screen sprites added over everything. Visibility is the device-independent RenderView's, reported after drawing.
// The GUI layer (GlGui.h) draws over this before the frame is shown.
#pragma once

#include <epoxy/gl.h>

#include <filesystem>
#include <map>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/RenderView.h"

namespace eng {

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

private:
    FrameView view_;  // reused from frame to frame
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        std::uint64_t revision = 0;  // of the MeshData last uploaded
    };
    const GpuMesh& upload(const MeshData& m);
    void drawParticles(const FrameView& v, float dt);
    void drawLensFlares(World& world, const FrameView& v);
    void drawAdditiveBatches(std::size_t vertexCount, const std::vector<std::pair<const Texture*, std::size_t>>& batches);

    GlTextures& textures_;
    GLuint program_ = 0;
    GLint uModel_ = -1, uViewProj_ = -1, uNormal_ = -1, uColor_ = -1, uTex_ = -1, uUvOffset_ = -1, uUvScale_ = -1,
          uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uUnlit_ = -1;
    std::map<const MeshData*, GpuMesh> meshes_;
    GLuint particleVao_ = 0, particleVbo_ = 0;
    int width_ = 1280, height_ = 720;
};

}  // namespace eng
