/*
 * Answers the few Java lookups and calls that lead to a native alert. The path runs from the
 * player class's static activity, through its application context, to showAlertBox on a popup
 * object, which hands the message to NativePopup::library(). Other lookups log an
 * AndroidJavaException line and return null, so callers must check the pointers they get.
 */
#include "sdk/popup/AndroidJava.h"

#include <map>
#include <mutex>

#include "engine/platform/Log.h"
#include "sdk/popup/NativePopup.h"

namespace cf {
namespace {

std::mutex countsMutex;
// A function-local static, so the map exists at its first use whatever the order of static
// initialization. std::less<> lets find take a string_view without building a string. Hold
// countsMutex while using the returned reference.
std::map<std::string, std::size_t, std::less<>>& counts() {
    static std::map<std::string, std::size_t, std::less<>> c;
    return c;
}

bool knownClass(std::string_view name) {
    return name == kJavaPlayerClass || name == kJavaActivityClass || name == kJavaContextClass ||
           name == kJavaPopupClass;
}

void javaException(std::string_view what) {
    Log::error(std::string("AndroidJavaException: ").append(what));
}

const std::string* stringArg(const std::vector<JavaArg>& args, std::size_t i) {
    return i < args.size() ? std::get_if<std::string>(&args[i]) : nullptr;
}

// Tests the index, then the variant's type, then the pointer, before asking for the class name, so
// a missing, string or null argument just gives false.
bool objectArgOf(const std::vector<JavaArg>& args, std::size_t i, std::string_view className) {
    if (i >= args.size()) return false;
    const auto* object = std::get_if<std::shared_ptr<AndroidJavaObject>>(&args[i]);
    return object && *object && (*object)->className() == className;
}

}  // namespace

AndroidJavaObject::AndroidJavaObject(std::string className) : className_(std::move(className)) {
    valid_ = knownClass(className_);
    // An object of an unknown class still exists but is not counted, and its calls end in
    // NoSuchMethodError because valid_ stays false.
    if (!valid_) {
        javaException("java.lang.ClassNotFoundException: " + className_);
        return;
    }
    const std::lock_guard lock(countsMutex);
    ++counts()[className_];
}

std::size_t AndroidJavaObject::instancesMade(std::string_view className) {
    const std::lock_guard lock(countsMutex);
    const auto it = counts().find(className);
    return it == counts().end() ? 0 : it->second;
}

void AndroidJavaObject::call(std::string_view method, const std::vector<JavaArg>& args) {
    if (valid_ && className_ == kJavaPopupClass && method == "showAlertBox") {
        // showAlertBox(Context, String)
        const std::string* message = stringArg(args, 1);
        // A wrong count or type falls through to the same error as an unknown method, since Java
        // looks a method up by its signature as well as its name.
        if (args.size() == 2 && objectArgOf(args, 0, kJavaContextClass) && message) {
            NativePopup::library().showAlertBox(*message);
            return;
        }
    }
    javaException("java.lang.NoSuchMethodError: " + className_ + "." + std::string(method));
}

std::shared_ptr<AndroidJavaObject> AndroidJavaObject::callObject(std::string_view method,
                                                                 const std::vector<JavaArg>& args) {
    if (valid_ && className_ == kJavaActivityClass && method == "getApplicationContext" && args.empty())
        return std::make_shared<AndroidJavaObject>(kJavaContextClass);
    javaException("java.lang.NoSuchMethodError: " + className_ + "." + std::string(method));
    return nullptr;
}

std::shared_ptr<AndroidJavaObject> AndroidJavaClass::getStaticObject(std::string_view field) const {
    if (className_ == kJavaPlayerClass && field == "currentActivity") {
        // One activity for the life of the process, as on a phone.
        static const std::shared_ptr<AndroidJavaObject> activity = std::make_shared<AndroidJavaObject>(kJavaActivityClass);
        return activity;
    }
    javaException("java.lang.NoSuchFieldError: " + className_ + "." + std::string(field));
    return nullptr;
}

}  // namespace cf
