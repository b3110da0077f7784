#pragma once
// The native alert box: on Android through the Java bridge to the suite's popup library, elsewhere
// straight to the installed popup library. Returns at once; the game keeps running behind it.
#include <memory>
#include <string_view>

namespace cf {

class AndroidJavaObject;

struct TolmoNativeAlert {
    static void showAlertBox(std::string_view msg);
};

struct TolmoNativeAlertAndroid {
    // The latest popup object made; each alert makes a new one.
    static std::shared_ptr<AndroidJavaObject> tolmoPopup;

    static void showAlertBox(std::string_view msg);
};

}  // namespace cf
