/*
 * Maps the command line's words to platforms and back; a new platform needs an entry in both
 * functions for its name to survive the round trip.
 */
#include "engine/platform/RuntimePlatform.h"

namespace cf {

// The match is exact and case-sensitive: "Android" gives nullopt.
std::optional<RuntimePlatform> runtimePlatformFromName(std::string_view name) {
    if (name == "desktop") return RuntimePlatform::Desktop;
    if (name == "android") return RuntimePlatform::Android;
    if (name == "ios") return RuntimePlatform::IPhonePlayer;
    return std::nullopt;
}

std::string_view runtimePlatformName(RuntimePlatform platform) {
    switch (platform) {
    case RuntimePlatform::Desktop: return "desktop";
    case RuntimePlatform::Android: return "android";
    case RuntimePlatform::IPhonePlayer: return "ios";
    }
    // Reached just by a value outside the enumerators, which a cast can produce.
    return "desktop";
}

} // namespace cf
