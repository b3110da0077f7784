/*
 * Shows a native alert by platform: Android builds a Java popup object over the bridge, and other
 * platforms call the installed popup library directly.
 */
#include "suite/plugins/TolmoNativeAlert.h"

#include <string>

#include "engine/platform/Application.h"
#include "sdk/popup/AndroidJava.h"
#include "sdk/popup/NativePopup.h"

namespace cf {

// Null until an Android alert gets past both the activity and the context check.
std::shared_ptr<AndroidJavaObject> TolmoNativeAlertAndroid::tolmoPopup;

void TolmoNativeAlert::showAlertBox(std::string_view msg) {
    if (Application::platform() == RuntimePlatform::Android) TolmoNativeAlertAndroid::showAlertBox(msg);
    else NativePopup::library().showAlertBox(msg);
}

void TolmoNativeAlertAndroid::showAlertBox(std::string_view msg) {
    const std::shared_ptr<AndroidJavaObject> activity = AndroidJavaClass(kJavaPlayerClass).getStaticObject("currentActivity");
    // The bridge has already reported what is missing; an alert is not worth more than that.
    if (!activity) return;
    const std::shared_ptr<AndroidJavaObject> context = activity->callObject("getApplicationContext");
    if (!context) return;
    // Overwriting the static drops its hold on the previous popup; a caller that copied the
    // pointer keeps that one alive.
    tolmoPopup = std::make_shared<AndroidJavaObject>(kJavaPopupClass);
    tolmoPopup->call("showAlertBox", {context, std::string(msg)});
}

}  // namespace cf
