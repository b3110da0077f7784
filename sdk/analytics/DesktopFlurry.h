#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "sdk/analytics/Flurry.h"

namespace cf {

// The analytics service on the desktop: every recorded event becomes one line of a JSON Lines
// journal, {"t": <unix ms>, "session": <n>, "event": "<name>"}, flushed as it is written so
// tools can follow the file while the game runs. Each start begins the next session number
// after the journal's last one.
class DesktopFlurry : public FlurrySdk {
public:
    // Default: <data-dir>/analytics.jsonl.
    DesktopFlurry();
    explicit DesktopFlurry(std::filesystem::path journal);

    void start(std::string_view apiKey, const FlurryOptions& options) override;
    bool isStarted() const override;
    FlurryEventStatus logEvent(std::string_view name) override;

    const std::filesystem::path& journal() const { return journal_; }
    int session() const;

    // The session of the journal's last readable line, or 0 (none, unreadable, missing file).
    static int lastSession(const std::filesystem::path& journal);

private:
    bool openLocked();

    mutable std::mutex mutex_;
    std::filesystem::path journal_;
    std::ofstream out_;
    bool started_ = false;
    bool broken_ = false;  // the journal could not be opened; reported once
    bool writeFailing_ = false;  // the last entry could not be written; reported once a run of them
    int session_ = 0;
};

}  // namespace cf
