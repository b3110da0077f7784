#pragma once

#include <string>
#include <string_view>

namespace cf {

// The analytics service the suite reports to (Flurry): start it once with the service key, then
// record events by name.

// Android's log priorities, which the SDK's log level uses (2 = verbose).
enum class FlurryLogLevel { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6, Assert = 7 };

struct FlurryOptions {
    bool crashReporting = true;
    bool logEnabled = false;
    FlurryLogLevel logLevel = FlurryLogLevel::Verbose;
};

enum class FlurryEventStatus { Recorded, NotStarted, InvalidName, Failed };
std::string_view toString(FlurryEventStatus status);

class FlurrySdk {
public:
    virtual ~FlurrySdk() = default;

    // An empty key starts nothing. Starting again keeps the first session and key.
    virtual void start(std::string_view apiKey, const FlurryOptions& options) = 0;
    virtual bool isStarted() const = 0;
    // Nothing is recorded before a successful start.
    virtual FlurryEventStatus logEvent(std::string_view name) = 0;
};

} // namespace cf
