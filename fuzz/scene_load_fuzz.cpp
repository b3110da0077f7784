// Scene files are hand-editable: any text must load or be refused with a SceneError that names
// the problem, never crash or hang. The engine's own component types are registered (not the
// game's or the suite's, whose components would reach the network when they wake).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneError.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Log.h"
#include "engine/ui/UiTypes.h"

namespace {

cf::Engine& engine() {
    static const bool registered = [] {
        cf::registerCoreTypes();
        cf::ui::registerTypes();
        cf::audio::registerTypes();
        return true;
    }();
    (void)registered;
    static cf::Engine one;
    return one;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const cf::Log::Capture quiet;
    try {
        engine().scenes().loadSceneTextNow(text, "fuzz.json");
        engine().tick(1.f / 60.f);
    } catch (const cf::SceneError& e) {
        if (std::string_view(e.what()).empty()) std::abort();
    }
    return 0;
}
