/*
 * Holds at most one offscreen frame buffer and treats fbo_ == 0 as the window's own, so drawing
 * takes the same path with or without it. Each frame runs begin(), the scene's draws, then
 * finish(); begin() settles the sizes that bind() and finish() read. Every call that touches GL,
 * the destructor's included, needs the context current.
 */
#include "platform/render/gl/GlSceneTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace eng {

GlSceneTarget::~GlSceneTarget() { release(); }

// std::clamp would let a NaN through, as every comparison with it is false, and begin() would then
// round it to a meaningless size.
void GlSceneTarget::setScale(float scale) { scale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.5f, 1.0f); }

// Zeroing the names makes a second call harmless and tells begin() that there is nothing to reuse.
void GlSceneTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colour_) glDeleteTextures(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    fbo_ = colour_ = depth_ = 0;
}

void GlSceneTarget::begin(int w, int h) {
    windowW_ = std::max(w, 1), windowH_ = std::max(h, 1);
    int dw = windowW_, dh = windowH_;
    if (scale_ < 1.0f) {
        dw = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowW_) * scale_)));
        dh = std::max(1, static_cast<int>(std::lround(static_cast<float>(windowH_) * scale_)));
    }
    // Compares rounded sizes, not the scale: 400 x 300 at 0.999 rounds back to 400 x 300 and needs
    // no buffers.
    bool full = dw == windowW_ && dh == windowH_;
    if (full) {
        release();
    } else if (!fbo_ || dw != drawW_ || dh != drawH_) {
        release();
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, dw, dh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, dw, dh);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            // Rare (a driver out of memory); the scene is then drawn at the full resolution.
            Log::warning("the scene's offscreen frame buffer is incomplete: drawing at the window's resolution");
            release();
        }
    }
    // Goes by fbo_ rather than `full`, since an incomplete buffer has just been released; the next
    // begin() then tries again.
    drawW_ = fbo_ ? dw : windowW_;
    drawH_ = fbo_ ? dh : windowH_;
    bind();
}

void GlSceneTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, drawW_, drawH_);
}

void GlSceneTarget::finish() {
    if (fbo_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied: GL rejects linear filtering when depth is in the mask.
        glBlitFramebuffer(0, 0, drawW_, drawH_, 0, 0, windowW_, windowH_, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowW_, windowH_);
}

}  // namespace eng
