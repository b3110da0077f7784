#pragma once

#include <string_view>

#include "engine/core/Ref.h"
#include "sdk/popup/NativePopup.h"

namespace cf {

class GameObject;

// The alert on the desktop. The message goes to the game's log as "I NativeAlert: <message>",
// where headless runs and tools read it, and, in a running game, into a small box on top of
// everything: an object "NativeAlert" (kept across scene loads, like a system dialog) with the
// message in "NativeAlert/Box/Message" and an "OK" button in "NativeAlert/Box/OK" that closes
// it. The box covers only the middle of the screen, so the game behind stays usable, and a newer
// alert replaces one still showing. Call it on the main thread; it returns at once.
class DesktopNativePopup : public NativePopupLibrary {
public:
    void showAlertBox(std::string_view message) override;

    // The overlay of the latest alert while it shows.
    GameObject* overlay() const;

private:
    Ref<GameObject> overlay_;
};

} // namespace cf
