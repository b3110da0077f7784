#pragma once
// A stand-in for the engine's bridge to Android's Java classes: just the classes and calls the
// suite makes. Objects are made by class name; calling a method or field that the stand-in does
// not know is what Java would answer with an exception: an error line and no result.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cf {

class AndroidJavaObject;
using JavaArg = std::variant<std::shared_ptr<AndroidJavaObject>, std::string>;

// The engine's player class, whose static "currentActivity" is the running activity.
inline constexpr const char* kJavaPlayerClass = "com.cityfire.engine.Player";
inline constexpr const char* kJavaActivityClass = "android.app.Activity";
inline constexpr const char* kJavaContextClass = "android.content.Context";
// The suite's native popup library.
inline constexpr const char* kJavaPopupClass = "com.tolmo.pelmo.tolmonativepopup.TolmoNativePopup";

class AndroidJavaObject {
public:
    // `new className()`: an object of a known class, or (unknown class) an object that answers
    // nothing, after an error line, as a failed constructor would leave it.
    explicit AndroidJavaObject(std::string className);

    const std::string& className() const { return className_; }
    bool valid() const { return valid_; }

    // A void method.
    void call(std::string_view method, const std::vector<JavaArg>& args = {});
    // A method returning an object; nothing when it has no such method.
    std::shared_ptr<AndroidJavaObject> callObject(std::string_view method, const std::vector<JavaArg>& args = {});

    // Objects made of a class since the process started (tests count popups with it).
    static std::size_t instancesMade(std::string_view className);

private:
    std::string className_;
    bool valid_ = false;
};

class AndroidJavaClass {
public:
    explicit AndroidJavaClass(std::string className) : className_(std::move(className)) {}
    // A static object field; nothing when the class has no such field.
    std::shared_ptr<AndroidJavaObject> getStaticObject(std::string_view field) const;

private:
    std::string className_;
};

} // namespace cf
