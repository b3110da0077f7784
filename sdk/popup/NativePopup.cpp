/*
 * Holds the process's popup library behind a mutex: install swaps it, and library() makes a
 * DesktopNativePopup when the slot is empty, at first use or after a null install.
 */
#include "sdk/popup/NativePopup.h"

#include "sdk/popup/DesktopNativePopup.h"

namespace cf {
namespace {

std::mutex libraryMutex;
std::shared_ptr<NativePopupLibrary>& librarySlot() {
    static std::shared_ptr<NativePopupLibrary> library;
    return library;
}

}  // namespace

void NativePopup::install(std::shared_ptr<NativePopupLibrary> library) {
    const std::lock_guard lock(libraryMutex);
    librarySlot() = std::move(library);
}

NativePopupLibrary& NativePopup::library() {
    const std::lock_guard lock(libraryMutex);
    std::shared_ptr<NativePopupLibrary>& slot = librarySlot();
    if (!slot) slot = std::make_shared<DesktopNativePopup>();
    // The lock ends here, so the reference is good only while the slot or another owner keeps the
    // library.
    return *slot;
}

}  // namespace cf
