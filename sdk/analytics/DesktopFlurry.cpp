#include "sdk/analytics/DesktopFlurry.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <vector>

#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"

namespace cf {
namespace {

std::int64_t unixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Longer lines are no entries of ours (entries are well under a kilobyte) and are not parsed.
constexpr std::size_t longestEntry = 64 * 1024;
constexpr std::streamoff scanChunk = 64 * 1024;

std::optional<int> sessionOfLine(std::string_view text) {
    const json::ParseResult line = json::parse(text);
    if (!line.value || !line.value->isObject()) return std::nullopt;
    const json::Value* s = line.value->find("session");
    if (s && s->isInteger() && s->asInt() > 0 && s->asInt() < INT32_MAX) return static_cast<int>(s->asInt());
    return std::nullopt;
}

// Where the line ending at `end` starts: just after the previous newline, or 0.
std::streamoff lineStart(std::ifstream& in, std::streamoff end) {
    std::string block;
    for (std::streamoff pos = end; pos > 0;) {
        const std::streamoff n = std::min(scanChunk, pos);
        pos -= n;
        block.resize(static_cast<std::size_t>(n));
        in.clear();
        in.seekg(pos);
        in.read(block.data(), n);
        if (in.gcount() != n) return 0;
        if (const std::size_t nl = block.rfind('\n'); nl != std::string::npos) return pos + static_cast<std::streamoff>(nl) + 1;
    }
    return 0;
}

}  // namespace

DesktopFlurry::DesktopFlurry() : DesktopFlurry(Paths::dataDir() / "analytics.jsonl") {}

DesktopFlurry::DesktopFlurry(std::filesystem::path journal) : journal_(std::move(journal)) {}

// The session of the last line that reads as a journal entry, looking back line by line past
// anything else (a line cut short by a crash, garbage of any length appended by whatever).
int DesktopFlurry::lastSession(const std::filesystem::path& journal) {
    std::ifstream in(journal, std::ios::binary);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    std::streamoff end = in.tellg();
    if (end <= 0) return 0;
    std::string line;
    while (end > 0) {
        const std::streamoff start = lineStart(in, end);
        const auto length = static_cast<std::size_t>(end - start);
        if (length > 0 && length <= longestEntry) {
            line.resize(length);
            in.clear();
            in.seekg(start);
            in.read(line.data(), static_cast<std::streamsize>(length));
            if (in.gcount() == static_cast<std::streamsize>(length))
                if (const auto session = sessionOfLine(line)) return *session;
        }
        end = start - 1;  // before the newline that ends the previous line
    }
    return 0;
}

void DesktopFlurry::start(std::string_view apiKey, const FlurryOptions& options) {
    const std::lock_guard lock(mutex_);
    if (started_ || apiKey.empty()) return;
    started_ = true;
    session_ = lastSession(journal_) + 1;
    if (options.logEnabled) Log::info("Flurry: session " + std::to_string(session_) + " started");
}

bool DesktopFlurry::isStarted() const {
    const std::lock_guard lock(mutex_);
    return started_;
}

int DesktopFlurry::session() const {
    const std::lock_guard lock(mutex_);
    return session_;
}

bool DesktopFlurry::openLocked() {
    if (out_.is_open()) return true;
    if (broken_) return false;
    std::error_code ec;
    if (journal_.has_parent_path()) std::filesystem::create_directories(journal_.parent_path(), ec);
    // A journal whose last line was cut short gets its line ended, so the next entry stands alone.
    bool needsNewline = false;
    {
        std::ifstream in(journal_, std::ios::binary);
        if (in && in.seekg(0, std::ios::end) && in.tellg() > 0) {
            in.seekg(-1, std::ios::end);
            needsNewline = in.get() != '\n';
        }
    }
    out_.open(journal_, std::ios::binary | std::ios::app);
    if (!out_) {
        broken_ = true;
        Log::error("Flurry: cannot write the analytics journal " + journal_.string());
        return false;
    }
    if (needsNewline) out_ << '\n';
    return true;
}

FlurryEventStatus DesktopFlurry::logEvent(std::string_view name) {
    const std::lock_guard lock(mutex_);
    if (!started_) return FlurryEventStatus::NotStarted;
    if (name.empty()) return FlurryEventStatus::InvalidName;
    if (!openLocked()) return FlurryEventStatus::Failed;
    json::Value entry = json::Value::object();
    entry.set("t", unixMillis());
    entry.set("session", session_);
    entry.set("event", std::string(name));
    out_ << json::dump(entry) << '\n';
    out_.flush();
    if (!out_) {
        if (!writeFailing_) Log::error("Flurry: cannot write to the analytics journal " + journal_.string() + "; events are lost");
        writeFailing_ = true;
        out_.clear();  // the next event tries again
        return FlurryEventStatus::Failed;
    }
    if (writeFailing_) Log::info("Flurry: the analytics journal takes events again");
    writeFailing_ = false;
    return FlurryEventStatus::Recorded;
}

}  // namespace cf
