#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// The suite's native popup library: shows a message in an alert the player dismisses. It returns
// at once; the game keeps running behind the alert. On Android the suite reaches it through the
// Java bridge (sdk/popup/AndroidJava.h), whose popup class forwards here.
class NativePopupLibrary {
public:
    virtual ~NativePopupLibrary() = default;
    virtual void showAlertBox(std::string_view message) = 0;
};

// For tests: keeps every message.
class ScriptedNativePopup : public NativePopupLibrary {
public:
    void showAlertBox(std::string_view message) override {
        const std::lock_guard lock(mutex_);
        alerts_.emplace_back(message);
    }
    std::vector<std::string> alerts() const {
        const std::lock_guard lock(mutex_);
        return alerts_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> alerts_;
};

// The library the process uses. Unset, the desktop popup (sdk/popup/DesktopNativePopup.h).
class NativePopup {
public:
    static void install(std::shared_ptr<NativePopupLibrary> library);
    static NativePopupLibrary& library();
};

} // namespace cf
