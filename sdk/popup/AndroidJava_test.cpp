/*
 * Checks the alert from both ends: from the Java bridge down to the installed library, and from
 * the desktop popup out to the log and to a box in a running game. The library is a process-wide
 * slot, so the tests that go through it first install the one they need. The last test uses a
 * popup of its own together with an Engine, which is what makes the box appear.
 */
#include "sdk/popup/AndroidJava.h"

#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "sdk/popup/NativePopup.h"
#include "sdk/popup/DesktopNativePopup.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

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
    // The count runs from the start of the process, not of this test.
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
    // The count of two is right, but a string stands where the Context object belongs, so the call
    // must be refused.
    javaPopup.call("showAlertBox", {std::string("no context"), std::string("x")});
    javaPopup.call("showAlertBox", {});
    EXPECT_FALSE(javaPopup.callObject("getApplicationContext"));

    EXPECT_TRUE(popup->alerts().empty());
    // One line each for the unknown class, the call on its object, the missing field, the two
    // calls with wrong arguments and the unknown object method: 6 in all.
    EXPECT_EQ(log.errorCount(), 6);
    EXPECT_TRUE(log.contains("E AndroidJavaException: java.lang.ClassNotFoundException: com.example.Nothing"));
}

TEST(DesktopNativePopup, TheAlertIsALogLine) {
    NativePopup::install(nullptr);  // back to the desktop popup
    Log::Capture log;
    NativePopup::library().showAlertBox("Rewarded video not available, Try again later.");
    // No Engine is made here, so the log line is all the popup produces.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"I NativeAlert: Rewarded video not available, Try again later."});
}

TEST(DesktopNativePopup, InAGameTheAlertIsABoxWhoseOkButtonClosesIt) {
    Engine engine;
    DesktopNativePopup popup;
    popup.showAlertBox("first");
    popup.showAlertBox("Rewarded video not available, Try again later.");
    engine.tick(1.0f / 60.0f);

    // The newer alert replaced the older one.
    EXPECT_EQ(GameObject::findAllByName("NativeAlert", true).size(), 1u);
    GameObject* message = GameObject::find("NativeAlert/Box/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getComponent<Text>()->text, "Rewarded video not available, Try again later.");
    EXPECT_EQ(popup.overlay()->scene().name(), "DontDestroyOnLoad");

    GameObject* ok = GameObject::find("NativeAlert/Box/OK");
    ASSERT_NE(ok, nullptr);
    // The click runs the OK listener, which destroys the overlay. The engine is ticked once more
    // before the checks that the object is gone and that overlay() is null.
    EXPECT_EQ(ok->getComponent<Button>()->click(), "");
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(GameObject::find("NativeAlert"), nullptr);
    EXPECT_EQ(popup.overlay(), nullptr);
}

}  // namespace
}  // namespace cf
