#pragma once
// The suite's log gate. Every suite class prints through it:
//   "TolmoLogsManager: " + class name of the source + ": " + text
// at information or error level, and only while the ads manager's `tolmoLogs` switch is on.
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;

// Who is talking. A component reports its registered class name, a scene object reports
// "GameObject", and a plain (non-scene) suite class names itself with a static `kClassName`.
class TolmoLogSource {
public:
    TolmoLogSource(const Object& object);  // NOLINT: any engine object is a source
    template <class T>
        requires(!std::is_base_of_v<Object, T>) && requires { T::kClassName; }
    TolmoLogSource(const T&) : className_(T::kClassName) {}  // NOLINT
    static TolmoLogSource named(std::string_view className) { return TolmoLogSource(std::string(className)); }

    const std::string& className() const { return className_; }

private:
    explicit TolmoLogSource(std::string className) : className_(std::move(className)) {}
    std::string className_;
};

class TolmoLogsManager : public Behaviour {
public:
    // The registered gate, found by the suite's lookup rule (it is never registered otherwise).
    // The gate keeps no state, so the log calls below are static and work without one.
    static TolmoLogsManager* instance();

    static void DebugLog(const TolmoLogSource& thisClass, std::string_view logstring);
    static void DebugLogError(const TolmoLogSource& thisClass, std::string_view logsstring);

    // The printed text of a line, without the level prefix.
    static std::string lineFor(const TolmoLogSource& source, std::string_view text);
    // Whether lines are printed right now: the ads manager's `tolmoLogs`, reached through its
    // lookup. With no ads manager anywhere the gate stays shut.
    static bool isOpen();

    static void reflect(Reflector<TolmoLogsManager>& r);

private:
    static Ref<TolmoLogsManager> instance_;
};

}  // namespace cf
