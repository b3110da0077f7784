#include "app/GameWindow.h"

#include "app/ExitWatch.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <tuple>

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/GraphicsContext.h"
#include "engine/render/RenderSystem.h"

namespace cf {
namespace {

SDL_Window* sdlWindow() {
    GraphicsContext* context = RenderSystem::get().context();
    return context ? windowOf(*context) : nullptr;
}

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Xlib ends the process from inside any call once its display connection breaks (the X server
// went away, or something killed the game's connection), and by default also on any error the
// server reports (a window destroyed under the game fails the next frame's drawing), printing
// only to standard error. SDL loads libX11 itself, so the handlers are set through the library
// SDL already opened. An error reply is logged and the game quits its own way, saving progress;
// a lost connection is logged before Xlib ends the process, as it must.

// Xlib's XErrorEvent, whose layout is part of the X11 ABI.
struct XErrorReport {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
    unsigned char requestCode;
    unsigned char minorCode;
};
using XErrorHandler = int (*)(void* display, XErrorReport* report);
using XIoErrorHandler = int (*)(void* display);
XIoErrorHandler xlibsOwnIoHandler = nullptr;

std::string xErrorName(unsigned code) {
    static constexpr const char* names[] = {"Success", "BadRequest", "BadValue", "BadWindow", "BadPixmap", "BadAtom",
                                            "BadCursor", "BadFont", "BadMatch", "BadDrawable", "BadAccess", "BadAlloc",
                                            "BadColor", "BadGC", "BadIDChoice", "BadName", "BadLength", "BadImplementation"};
    if (code < std::size(names)) return names[code];
    return "error " + std::to_string(code);
}

int onDisplayError(void*, XErrorReport* report) {
    // One line for each kind of error: a gone window fails every later frame the same way.
    static std::set<std::tuple<unsigned, unsigned, unsigned>> seen;
    if (seen.emplace(report->errorCode, report->requestCode, report->minorCode).second)
        Log::error("display: X error " + xErrorName(report->errorCode) + " on request " + std::to_string(report->requestCode) +
                   "." + std::to_string(report->minorCode) + " (resource " + std::to_string(report->resourceId) + ")");
    Application::quit("the display refused the game's window (destroyed or taken away by the X server)");
    return 0;
}

int onDisplayConnectionLost(void* display) {
    Log::error("exit: the connection to the X display broke (the X server went away or closed the game's "
               "connection); Xlib ends the process now");
    exitWatch::explained();
    if (xlibsOwnIoHandler) return xlibsOwnIoHandler(display);
    std::exit(1);
}

void watchDisplayConnection() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::string_view(driver) != "x11") return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using SetIoHandler = XIoErrorHandler (*)(XIoErrorHandler);
    using SetHandler = XErrorHandler (*)(XErrorHandler);
    if (auto set = reinterpret_cast<SetIoHandler>(dlsym(xlib, "XSetIOErrorHandler"))) xlibsOwnIoHandler = set(onDisplayConnectionLost);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler"))) set(onDisplayError);
    dlclose(xlib);  // SDL's own reference keeps the library loaded
}
#else
void watchDisplayConnection() {}
#endif

}  // namespace

GameWindow::GameWindow(Engine& engine, SdlInputSource& input, bool keepAspect)
    : engine_(engine), input_(input), keepAspect_(keepAspect) {
    RenderSystem::get().openWindow("cityfire", defaultSize);
    watchDisplayConnection();
    if (SDL_Window* w = sdlWindow()) {
        SDL_SetWindowMinimumSize(w, defaultSize.x / 4, defaultSize.y / 4);
        SDL_GetWindowSize(w, &lastSize_.x, &lastSize_.y);
    }
    sizeChanged();
    std::string error;
    if (!AudioSystem::openDevice(error)) Log::error("sound: " + error + "; playing without sound");
}

GameWindow::~GameWindow() {
    // The mixer goes before SDL does; voices carry on silently on the clock.
    AudioDevice::setBackend(std::make_unique<HeadlessAudioBackend>());
}

void GameWindow::sizeChanged() {
    SDL_Window* w = sdlWindow();
    if (w == nullptr) return;
    glm::ivec2 units{0}, pixels{0};
    SDL_GetWindowSize(w, &units.x, &units.y);
    SDL_GL_GetDrawableSize(w, &pixels.x, &pixels.y);
    const bool free = (SDL_GetWindowFlags(w) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0;
    if (keepAspect_ && !free && units.x > 0 && units.y > 0) {
        // Follow the edge the person dragged; the other one keeps the 16:9 shape.
        const bool widthMoved = std::abs(units.x - lastSize_.x) >= std::abs(units.y - lastSize_.y);
        glm::ivec2 want = units;
        if (widthMoved) want.y = static_cast<int>(std::lround(units.x * 9.0 / 16.0));
        else want.x = static_cast<int>(std::lround(units.y * 16.0 / 9.0));
        if (std::abs(want.x - units.x) > 1 || std::abs(want.y - units.y) > 1) {
            SDL_SetWindowSize(w, want.x, want.y);
            SDL_GetWindowSize(w, &units.x, &units.y);
            SDL_GL_GetDrawableSize(w, &pixels.x, &pixels.y);
        }
    }
    lastSize_ = units;
    // The renderer sets the interface's screen size from the drawable each frame; the
    // pointers need the same scale.
    input_.setWindowSize(units, pixels);
}

void GameWindow::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            // SDL also turns SIGINT and SIGTERM into this event.
            Application::quit("the system asked the game to close (a signal or the desktop)");
            break;
        case SDL_APP_DIDENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            const bool paused = e.type == SDL_APP_DIDENTERBACKGROUND;
            if (paused != paused_) engine_.applicationPause(paused);
            paused_ = paused;
            break;
        }
        case SDL_WINDOWEVENT:
            input_.handleEvent(e);
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) sizeChanged();
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) Application::quit("the window was closed");
            else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_SHOWN) {
                // Hidden and shown are how a browser tab going to the background and back arrives.
                const bool paused = e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN;
                if (paused != paused_) engine_.applicationPause(paused);
                paused_ = paused;
            }
            break;
        default: input_.handleEvent(e); break;
        }
    }
}

}  // namespace cf
