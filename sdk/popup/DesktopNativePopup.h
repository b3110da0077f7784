#pragma once

#include <string_view>

#include "sdk/popup/NativePopup.h"

namespace cf {

// The alert on the desktop: the message goes to the game's log as "I NativeAlert: <message>",
// where headless runs and tools read it. Returns at once.
class DesktopNativePopup : public NativePopupLibrary {
public:
    void showAlertBox(std::string_view message) override;
};

} // namespace cf
