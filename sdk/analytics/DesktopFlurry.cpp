#include "sdk/analytics/DesktopFlurry.h"

#include <algorithm>
#include <chrono>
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

// The last line that reads as a journal entry; a line cut short by a crash is passed over.
int sessionOfLastEntry(const std::string& tail) {
    std::size_t end = tail.size();
    while (end > 0) {
        const std::size_t start = tail.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        const json::ParseResult line = json::parse(std::string_view(tail).substr(from, end - from));
        if (line.value && line.value->isObject()) {
            const json::Value* s = line.value->find("session");
            if (s && s->isInteger() && s->asInt() > 0 && s->asInt() < INT32_MAX) return static_cast<int>(s->asInt());
        }
        if (start == std::string::npos) break;
        end = start;
    }
    return 0;
}

}  // namespace

DesktopFlurry::DesktopFlurry() : DesktopFlurry(Paths::dataDir() / "analytics.jsonl") {}

DesktopFlurry::DesktopFlurry(std::filesystem::path journal) : journal_(std::move(journal)) {}

int DesktopFlurry::lastSession(const std::filesystem::path& journal) {
    std::ifstream in(journal, std::ios::binary);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // Entries are short; the tail holds the last few hundred of them.
    const std::streamoff chunk = std::min<std::streamoff>(size, 64 * 1024);
    in.seekg(size - chunk);
    std::string tail(static_cast<std::size_t>(chunk), '\0');
    in.read(tail.data(), chunk);
    tail.resize(static_cast<std::size_t>(in.gcount()));
    return sessionOfLastEntry(tail);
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
    return out_ ? FlurryEventStatus::Recorded : FlurryEventStatus::Failed;
}

}  // namespace cf
