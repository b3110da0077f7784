// The browser: the page's file system holds the game's data (/assets, from the downloaded data
// package) and the player's store (/data, kept in IndexedDB); frames run on the browser's
// animation frames; addresses open in a new tab.
#include "engine/platform/Platform.h"

#include <memory>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/Log.h"

namespace cf::platform {
namespace {

struct FrameLoop {
    std::function<bool()> frame;
    std::function<void()> done;
};

void oneFrame(void* arg) {
    auto* loop = static_cast<FrameLoop*>(arg);
    if (loop->frame()) return;
    emscripten_cancel_main_loop();
    const std::unique_ptr<FrameLoop> owned(loop);
    owned->frame = nullptr;  // what the frames held goes before the end runs
    owned->done();
}

}  // namespace

std::filesystem::path programDir() { return "/"; }

std::filesystem::path defaultDataDir() { return "/data"; }

void showWebAddress(const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
}

void vibrate() {
    EM_ASM({ if (navigator.vibrate) navigator.vibrate(200); });
}

bool embeddedGl() { return true; }

void runFrames(std::function<bool()> frame, std::function<void()> done) {
    auto* loop = new FrameLoop{std::move(frame), std::move(done)};
    // 0 frames a second: the browser's animation frames pace the loop. The call returns at once
    // (no simulated infinite loop), so the caller's stack unwinds normally.
    emscripten_set_main_loop_arg(oneFrame, loop, 0, false);
}

bool framesRunLater() { return true; }

void storeWritten(const std::filesystem::path& file) {
    // The page's shell copies /data into IndexedDB and tells the game when it is there
    // (Module.cityfireStoreSaved), one save at a time, the last write always included.
    (void)file;
    MAIN_THREAD_ASYNC_EM_ASM({ if (Module.cityfireSaveStore) Module.cityfireSaveStore(); });
}

std::optional<std::string> storageProblem() {
    const int refused = EM_ASM_INT({ return Module.cityfireStorageRefused ? 1 : 0; });
    if (!refused) return std::nullopt;
    return std::string("this browser keeps no data for the page (private mode?): progress lasts until the tab closes");
}

}  // namespace cf::platform
