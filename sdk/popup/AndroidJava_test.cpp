#include "sdk/popup/AndroidJava.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "sdk/popup/NativePopup.h"

namespace cf {
namespace {

TEST(AndroidJava, ThePopupClassShowsItsMessageThroughTheInstalledLibrary) {
    auto popup = std::make_shared<ScriptedNativePopup>();
    NativePopup::install(popup);

    const auto activity = AndroidJavaClass(kJavaPlayerClass).getStaticObject("currentActivity");
    ASSERT_TRUE(activity);
    const auto context = activity->callObject("getApplicationContext");
    ASSERT_TRUE(context);
    AndroidJavaObject javaPopup(kJavaPopupClass);
    javaPopup.call("showAlertBox", {context, std::string("hello")});

    EXPECT_EQ(popup->alerts(), std::vector<std::string>{"hello"});
    EXPECT_EQ(AndroidJavaObject::instancesMade(kJavaPopupClass), 1u);
}

TEST(AndroidJava, UnknownClassesMethodsAndArgumentsAreJavaErrorsNotCrashes) {
    auto popup = std::make_shared<ScriptedNativePopup>();
    NativePopup::install(popup);
    Log::Capture log;

    AndroidJavaObject unknown("com.example.Nothing");
    EXPECT_FALSE(unknown.valid());
    unknown.call("showAlertBox", {std::string("x")});
    EXPECT_FALSE(AndroidJavaClass(kJavaPlayerClass).getStaticObject("otherField"));
    AndroidJavaObject javaPopup(kJavaPopupClass);
    javaPopup.call("showAlertBox", {std::string("no context"), std::string("x")});
    javaPopup.call("showAlertBox", {});
    EXPECT_FALSE(javaPopup.callObject("getApplicationContext"));

    EXPECT_TRUE(popup->alerts().empty());
    EXPECT_EQ(log.errorCount(), 6);
    EXPECT_TRUE(log.contains("E AndroidJavaException: java.lang.ClassNotFoundException: com.example.Nothing"));
}

TEST(DesktopNativePopup, TheAlertIsALogLine) {
    NativePopup::install(nullptr);  // back to the desktop popup
    Log::Capture log;
    NativePopup::library().showAlertBox("Rewarded video not available, Try again later.");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"I NativeAlert: Rewarded video not available, Try again later."});
}

}  // namespace
}  // namespace cf
