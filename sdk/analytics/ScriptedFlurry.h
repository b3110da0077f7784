#pragma once

#include "sdk/analytics/Flurry.h"

#include <mutex>
#include <optional>
#include <vector>

namespace cf {

// The analytics service for tests: keeps what it was told. Like the real service it records
// nothing before it was started with a non-empty key.
class ScriptedFlurry : public FlurrySdk {
public:
    void start(std::string_view apiKey, const FlurryOptions& options) override;
    bool isStarted() const override;
    FlurryEventStatus logEvent(std::string_view name) override;

    struct Start {
        std::string apiKey;
        FlurryOptions options;
    };
    std::vector<Start> starts() const;            // every start() call, empty keys included
    std::vector<std::string> events() const;      // recorded, in order
    std::vector<std::string> refused() const;     // logged before a start

private:
    mutable std::mutex mutex_;
    std::vector<Start> starts_;
    bool started_ = false;
    std::vector<std::string> events_, refused_;
};

} // namespace cf
