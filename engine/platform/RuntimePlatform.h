#pragma once

#include <optional>
#include <string_view>

namespace cf {

// The platform the game believes it runs on. On this machine it is a setting, so the Android
// and iOS branches of the game can run in tests.
enum class RuntimePlatform { Desktop, Android, IPhonePlayer };

// "desktop", "android", "ios" (the command line's words); anything else is no platform.
std::optional<RuntimePlatform> runtimePlatformFromName(std::string_view name);
std::string_view runtimePlatformName(RuntimePlatform platform);

} // namespace cf
