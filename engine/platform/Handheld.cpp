/*
 * Counts each vibration request in an atomic, logs it, then hands it on to the platform layer.
 */
#include "engine/platform/Handheld.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

#include <atomic>

namespace cf {

namespace {
std::atomic<int> vibrations{0};
}

void Handheld::vibrate() {
    vibrations.fetch_add(1);
    Log::info("Handheld.Vibrate");
    platform::vibrate();
}

int Handheld::vibrationCount() { return vibrations.load(); }

} // namespace cf
