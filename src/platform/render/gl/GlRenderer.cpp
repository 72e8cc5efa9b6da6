#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace eng {

// [SECTION] Textures

GlTextures::~GlTextures() {
    for (auto& [t, id] : cache_)
        if (id) glDeleteTextures(1, &id);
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

GLuint GlTextures::get(const Texture* t) {
    if (!t) return 0;
    if (auto it = cache_.find(t); it != cache_.end()) return it->second;
    GLuint id = 0;
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load(1);
    unsigned char* px = stbi_load(assets_.resolve(t->path).string().c_str(), &w, &h, &n, 4);
    if (px) {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(px);
    } else {
        Log::warning("picture " + t->path + " could not be decoded: " + stbi_failure_reason());
    }
    cache_[t] = id;
    return id;
}

// [SECTION] Shaders

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aTangent;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormal;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vNormal = uNormal * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * uModel * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec2 uUvOffset;
uniform vec2 uUvScale;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uUnlit;
out vec4 fragColor;
void main() {
    vec4 c = uColor * vColor * texture(uTex, vUv * uUvScale + uUvOffset);
    if (uUnlit != 0) { fragColor = c; return; }
    vec3 n = normalize(vNormal);
    float d = max(dot(n, -uLightDir), 0.0);
    fragColor = vec4(c.rgb * (uAmbient + uLightColor * d), c.a);
}
)";

GLuint compile(GLenum kind, const char* src) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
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

GlRenderer::GlRenderer(World&, GlTextures& textures) : textures_(textures) {
    GLuint vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("shader program does not link");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uNormal_ = glGetUniformLocation(program_, "uNormal");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uTex_ = glGetUniformLocation(program_, "uTex");
    uUvOffset_ = glGetUniformLocation(program_, "uUvOffset");
    uUvScale_ = glGetUniformLocation(program_, "uUvScale");
    uLightDir_ = glGetUniformLocation(program_, "uLightDir");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uUnlit_ = glGetUniformLocation(program_, "uUnlit");
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    vertexLayout();
    glBindVertexArray(0);
}

GlRenderer::~GlRenderer() {
    for (auto& [m, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
    glDeleteProgram(program_);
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

void GlRenderer::render(World& world) {
    FrameView& v = view_;
    buildFrameView(world, Vec2(width_, height_), v);
    glViewport(0, 0, width_, height_);
    Color sky = v.camera ? v.camera->backgroundColor : Color{0, 0, 0, 1};
    glClearColor(sky.r, sky.g, sky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (v.camera) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_CULL_FACE);
        glUseProgram(program_);
        Mat4 vp = v.frustum.viewProj;
        glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(vp));
        Vec3 lightDir(0, -1, 0), lightColor(0), ambient(0.4f);
        if (v.light) {
            lightDir = glm::normalize(v.light->direction());
            Color c = v.light->color;
            lightColor = Vec3(c.r, c.g, c.b) * v.light->intensity;
            ambient = Vec3(v.light->ambientColor.r, v.light->ambientColor.g, v.light->ambientColor.b);
        }
        glUniform3fv(uLightDir_, 1, glm::value_ptr(lightDir));
        glUniform3fv(uLightColor_, 1, glm::value_ptr(lightColor));
        glUniform3fv(uAmbient_, 1, glm::value_ptr(ambient));
        glUniform1i(uTex_, 0);
        glUniform1i(uUnlit_, 0);
        glActiveTexture(GL_TEXTURE0);

        struct Draw {
            const DrawItem* item;
            const Material* material;
            float distance;
        };
        std::vector<Draw> opaque, blended;
        for (auto& item : v.items) {
            if (!item.worthDrawing() || !item.renderer->enabled()) continue;
            float dist = glm::length(Vec3(item.model[3]) - v.cameraPosition);
            const auto& mats = item.renderer->materials;
            if (mats.empty()) opaque.push_back({&item, nullptr, dist});
            for (auto* m : mats) (m && m->color.a < 1 ? blended : opaque).push_back({&item, m, dist});
        }
        // Opaque front to back, so that the depth test rejects what nearer things hide before it
        // is shaded (the ground under the road and the truck); blended back to front.
        std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
        std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });
        auto draw = [&](const Draw& d) {
            const GpuMesh& g = upload(*d.item->mesh);
            glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(d.item->model));
            glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.item->model)));
            glUniformMatrix3fv(uNormal_, 1, GL_FALSE, glm::value_ptr(nm));
            Color c = d.material ? d.material->color : Color{};
            glUniform4f(uColor_, c.r, c.g, c.b, c.a);
            Vec2 off = d.material ? d.material->textureOffset : Vec2(0), sc = d.material ? d.material->textureScale : Vec2(1);
            glUniform2f(uUvOffset_, off.x, off.y);
            glUniform2f(uUvScale_, sc.x, sc.y);
            GLuint tex = d.material && d.material->mainTexture ? textures_.get(d.material->mainTexture) : 0;
            glBindTexture(GL_TEXTURE_2D, tex ? tex : textures_.white());
            glBindVertexArray(g.vao);
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
        };
        glDisable(GL_BLEND);
        for (auto& d : opaque) draw(d);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (auto& d : blended) draw(d);
        drawParticles(v, world.time().deltaTime);
        drawLensFlares(world, v);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
    } else {
        for (auto* p : v.particles) p->simulate(world.time().deltaTime);
    }
    reportVisibility(world, v);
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
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(id));
    drawAdditiveBatches(verts.size(), batches);
}

void GlRenderer::drawAdditiveBatches(std::size_t vertexCount,
                                     const std::vector<std::pair<const Texture*, std::size_t>>& batches) {
    // Unlit, additive, one draw per texture run; the vertices are in the bound buffer.
    glUniform4f(uColor_, 1, 1, 1, 1);
    glUniform2f(uUvOffset_, 0, 0);
    glUniform2f(uUvScale_, 1, 1);
    glUniform1i(uUnlit_, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (std::size_t i = 0; i < batches.size(); ++i) {
        std::size_t end = i + 1 < batches.size() ? batches[i + 1].second : vertexCount;
        GLuint tex = batches[i].first ? textures_.get(batches[i].first) : 0;
        glBindTexture(GL_TEXTURE_2D, tex ? tex : textures_.white());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batches[i].second), static_cast<GLsizei>(end - batches[i].second));
    }
    glUniform1i(uUnlit_, 0);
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
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, glm::value_ptr(id));
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(screen));
    drawAdditiveBatches(verts.size(), batches);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, glm::value_ptr(v.frustum.viewProj));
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
