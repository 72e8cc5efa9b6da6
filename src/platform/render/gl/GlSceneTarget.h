// GlSceneTarget: where the 3D scene is drawn, at a fraction of the window's resolution.
//
// At scale 1 the scene goes straight to the window's frame buffer and this costs nothing. Below
// 1 (down to 0.5) it is drawn into an offscreen colour texture and depth buffer of
// round(scale x window) pixels, which finish() stretches over the whole window with linear
// filtering; the GUI is drawn afterwards at the window's own resolution, so text and the HUD
// stay sharp while the scene's shading costs a quarter at 0.5. The offscreen buffers follow
// the window's size and the scale as they change, and go when the scale returns to 1.
#pragma once

#include <epoxy/gl.h>

namespace eng {

class GlSceneTarget {
public:
    GlSceneTarget() = default;
    ~GlSceneTarget();
    GlSceneTarget(const GlSceneTarget&) = delete;
    GlSceneTarget& operator=(const GlSceneTarget&) = delete;

    // The fraction of the window's pixels, clamped to 0.5 .. 1; takes effect at the next begin().
    void setScale(float scale);
    float scale() const { return scale_; }

    // Starts a frame for a window of w x h pixels: makes the buffers fit and binds them.
    void begin(int w, int h);
    // Binds the scene's frame buffer again with its viewport (after drawing elsewhere, such as
    // a shadow map).
    void bind() const;
    // Ends the frame: the offscreen picture is stretched over the window's frame buffer, which
    // is left bound with the window's viewport.
    void finish();

    // The size the scene is drawn at this frame.
    int width() const { return drawW_; }
    int height() const { return drawH_; }
    bool offscreen() const { return fbo_ != 0; }

private:
    void release();

    float scale_ = 1.0f;
    int windowW_ = 0, windowH_ = 0, drawW_ = 0, drawH_ = 0;
    GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
};

}  // namespace eng
