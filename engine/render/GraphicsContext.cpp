/*
 * Sets up OpenGL for drawing frames, either into a window or into a framebuffer of its own with no
 * display server. The factory functions build one of two contexts and hand it out behind the
 * common interface, so callers don't depend on SDL or EGL. Each constructor leaves its context
 * current and tells gl::setEmbedded() which GL flavour it has. A frame then runs from beginFrame()
 * through the drawing to endFrame(). readPixels() takes the picture from whatever framebuffer is
 * bound at that moment, so the context must be current.
 */
#include "engine/render/GraphicsContext.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "engine/platform/Platform.h"
#include "engine/render/Gl.h"

namespace cf {

// For a window, call this before endFrame(), because a back buffer's content is undefined once it
// has been swapped.
std::vector<std::uint8_t> GraphicsContext::readPixels() const {
    const glm::ivec2 s = size();
    std::vector<std::uint8_t> rows(static_cast<size_t>(s.x) * static_cast<size_t>(s.y) * 4);
    // Rows are packed without padding, which the size of the buffer counts on. The setting stays
    // in the context afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; pictures are stored top row first.
    std::vector<std::uint8_t> out(rows.size());
    const size_t stride = static_cast<size_t>(s.x) * 4;
    // For a 2 by 3 picture the stride is 8 bytes: row 0 goes to offset 16, row 1 stays at 8 and
    // row 2 goes to 0.
    for (int y = 0; y < s.y; ++y)
        std::copy_n(rows.begin() + static_cast<long>(stride * static_cast<size_t>(y)), stride,
                    out.begin() + static_cast<long>(stride * static_cast<size_t>(s.y - 1 - y)));
    // The screen is opaque: what blending left in the back buffer's alpha is no see-through, and a
    // picture that kept it would show translucent interface parts (a shadow under a shop's
    // vehicle, a dimmed panel) lighter than they are on screen.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

namespace {

// eglGetError() also resets the thread's error, so call this once per failure. Not initialised,
// for example, reads "EGL error 0x3001".
std::string eglErrorText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "EGL error 0x%04x", eglGetError());
    return buf;
}

class OffscreenContext final : public GraphicsContext {
public:
    explicit OffscreenContext(glm::ivec2 size) : size_(size) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The surfaceless platform needs no display server. Where the extension's entry point is
        // missing, the default display is tried instead.
        display_ = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, nullptr /* the default display */, nullptr)
                                      : eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr))
            throw std::runtime_error("no EGL display for offscreen rendering (" + eglErrorText() + ")");
        const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                      EGL_RED_SIZE,     8,               EGL_GREEN_SIZE,      8,
                                      EGL_BLUE_SIZE,    8,               EGL_DEPTH_SIZE,      24,
                                      EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        eglChooseConfig(display_, configAttrs, &config, 1, &count);
        // EGL starts out bound to OpenGL ES, so desktop GL must be chosen before the context is
        // created.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint contextAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                       EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        // Without a matching config the context is requested with none, which works only where the
        // driver allows it. The formats drawn to come from the renderbuffers below, not from the
        // config.
        context_ = eglCreateContext(display_, count > 0 ? config : nullptr, EGL_NO_CONTEXT, contextAttrs);
        if (context_ == EGL_NO_CONTEXT) {
            eglTerminate(display_);
            throw std::runtime_error("no OpenGL 3.3 context for offscreen rendering (" + eglErrorText() + ")");
        }
        // With no surface there is no default framebuffer, so all drawing has to go to fbo_.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        gl::setEmbedded(false);
        glGenFramebuffers(1, &fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glGenRenderbuffers(2, rbo_);
        // Colour and depth storage are allocated once at the given size. This context never
        // resizes, so size() can return the stored value.
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            throw std::runtime_error("the offscreen framebuffer is incomplete");
    }
    ~OffscreenContext() override {
        // GL names belong to the current context, and another one may have been made current
        // since, so ours must come back before the deletes.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        glDeleteRenderbuffers(2, rbo_);
        glDeleteFramebuffers(1, &fbo_);
        // EGL puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        // The display stays initialised: Mesa shares it process-wide and a second context
        // (tests make several) must be able to use it again.
    }
    glm::ivec2 size() const override { return size_; }
    void beginFrame() override {
        // Several contexts can live side by side, so each frame claims its own context and
        // framebuffer again.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glViewport(0, 0, size_.x, size_.y);
    }
    // There is nothing to swap; this waits until the drawing is complete.
    void endFrame() override { glFinish(); }
    bool isWindow() const override { return false; }

private:
    glm::ivec2 size_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint fbo_ = 0;
    GLuint rbo_[2] = {0, 0};
};

class WindowContext final : public GraphicsContext {
public:
    WindowContext(const std::string& title, glm::ivec2 size) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no video: ") + SDL_GetError());
        // OpenGL ES 3.0 where the target wants it (WebGL 2, phones), desktop GL 3.3 core elsewhere;
        // the shaders get the matching version line.
        const bool embedded = platform::embeddedGl();
        // SDL reads these attributes when it creates the window and the context, so they must be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, embedded ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                            embedded ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) throw std::runtime_error(std::string("no window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            // The destructor does not run when a constructor throws, so the window is released
            // here.
            SDL_DestroyWindow(window_);
            throw std::runtime_error(std::string(embedded ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 context: ") +
                                     SDL_GetError());
        }
        // Asks for swaps in step with the display. The result is not checked, so a driver that
        // refuses still gives a working window.
        SDL_GL_SetSwapInterval(1);
        gl::setEmbedded(embedded);
    }
    ~WindowContext() override {
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
    }
    // Measured in pixels, not window units: an 800 by 600 window on a display scaled by 2 gives
    // 1600 by 1200. It is asked afresh on each call because the user can resize the window.
    glm::ivec2 size() const override {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        return {w, h};
    }
    void beginFrame() override {
        SDL_GL_MakeCurrent(window_, context_);
        // Framebuffer 0 is the window's own back buffer; a pass that drew into a texture may have
        // left another one bound.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        const glm::ivec2 s = size();
        glViewport(0, 0, s.x, s.y);
    }
    void endFrame() override { SDL_GL_SwapWindow(window_); }
    bool isWindow() const override { return true; }
    SDL_Window* window() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
};

}  // namespace

std::unique_ptr<GraphicsContext> GraphicsContext::createOffscreen(glm::ivec2 size) {
    return std::make_unique<OffscreenContext>(size);
}

std::unique_ptr<GraphicsContext> GraphicsContext::createWindow(const std::string& title, glm::ivec2 size) {
    return std::make_unique<WindowContext>(title, size);
}

// Gives null for an offscreen context. The window still belongs to the context, so don't destroy
// it or keep the pointer longer than the context lives.
SDL_Window* windowOf(GraphicsContext& context) {
    auto* w = dynamic_cast<WindowContext*>(&context);
    return w ? w->window() : nullptr;
}

}  // namespace cf
