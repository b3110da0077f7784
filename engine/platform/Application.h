#pragma once

#include "engine/platform/RuntimePlatform.h"

#include <string>
#include <string_view>
#include <vector>

namespace cf {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Facts about the running application and the few requests it makes of the operating system.
class Application {
public:
    static constexpr std::string_view identifier() { return "com.brisomar.cityfire"; }
    static constexpr std::string_view version() { return "1.0.0"; }

    static RuntimePlatform platform();
    static void setPlatform(RuntimePlatform platform);

    // -1: no cap (the engine's "platform default").
    static int targetFrameRate();
    static void setTargetFrameRate(int framesPerSecond);

    // The runner ends the frame loop once this is set; nothing here exits the process. The
    // first request logs "quit: <why>", so a window that closes always says who closed it.
    static void quit(std::string_view why);
    static bool quitRequested();

    // Opens a web page or a store page. Only http:, https:, market: and itms-apps:/itms-appss:
    // addresses are accepted; anything else is refused with an error line. On the desktop a web
    // address goes to xdg-open as a single argument (never through a shell), and only when a
    // display is present; store addresses have nowhere to go here and are only logged.
    // Returns whether the address was accepted.
    static bool openURL(std::string_view url);
    // Every accepted address, in order, so tests can check where the game wanted to go.
    static std::vector<std::string> openedUrls();

    static constexpr bool isEditor() { return false; }
    static constexpr bool isPlaying() { return true; }
    static NetworkReachability internetReachability() { return NetworkReachability::ReachableViaLocalAreaNetwork; }
};

} // namespace cf
