/*
 * Turns text into level-prefixed lines and hands each record to the innermost live capture or,
 * when there is none, to the chosen file or standard output. One mutex guards the sink, the
 * capture chain and the collected lines, so records from several threads do not mix. The signal
 * path stays outside that lock: it bypasses captures and writes straight to an atomically stored
 * descriptor.
 */
#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include <unistd.h>

namespace cf {

namespace {

// Plain, trivially destructible state: the log must keep working while other statics are
// torn down at exit.
constinit std::mutex logMutex;
constinit std::FILE* logFile = nullptr;  // null: standard output
constinit Log::Capture* activeCapture = nullptr;
constinit std::atomic<int> logDescriptor{STDOUT_FILENO};  // what a signal handler writes to

// "line1\nline2\n" -> "X line1\nX line2\n". A trailing newline does not make an empty record.
std::string formatRecord(char level, std::string_view text) {
    // Only one trailing newline is dropped, so "a\n\n" still yields a second, empty line. Empty
    // text yields the prefix alone.
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    std::string out;
    out.reserve(text.size() + 4);
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find('\n', begin);
        out += level;
        out += ' ';
        out.append(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        out += '\n';
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return out;
}

} // namespace

void Log::info(std::string_view text) { write('I', text); }
void Log::error(std::string_view text) { write('E', text); }

void Log::write(char level, std::string_view text) {
    const std::string record = formatRecord(level, text);
    const std::lock_guard lock(logMutex);
    if (activeCapture != nullptr) {
        std::size_t begin = 0;
        while (begin < record.size()) {
            // The search cannot fail, because formatRecord ends every line with a newline.
            const std::size_t end = record.find('\n', begin);
            activeCapture->lines_.emplace_back(record.substr(begin, end - begin));
            begin = end + 1;
        }
        return;
    }
    std::FILE* const out = logFile != nullptr ? logFile : stdout;
    std::fwrite(record.data(), 1, record.size(), out);
    std::fflush(out);
}

bool Log::toFile(const std::filesystem::path& path) {
    std::FILE* const file = std::fopen(path.c_str(), "we");
    if (file == nullptr) {
        // This runs before the lock is taken: error() locks the same non-recursive mutex and would
        // deadlock under it.
        error("Log: cannot write " + path.string() + "; logging stays where it was");
        return false;
    }
    std::FILE* previous = nullptr;
    {
        const std::lock_guard lock(logMutex);
        previous = logFile;
        logFile = file;
        logDescriptor.store(fileno(file));
    }
    // Closing can wait until the lock is released: write() picks its stream under the lock, so
    // after the swap no record can reach the old one.
    if (previous != nullptr) std::fclose(previous);
    return true;
}

void Log::toStdout() {
    std::FILE* previous = nullptr;
    {
        const std::lock_guard lock(logMutex);
        previous = logFile;
        logFile = nullptr;
        logDescriptor.store(STDOUT_FILENO);
    }
    if (previous != nullptr) std::fclose(previous);
}

void Log::errorFromSignalHandler(const char* text) noexcept {
    char record[256] = "E ";
    std::size_t length = 2;
    // One byte stays reserved for the newline. With 256 bytes and a two-byte prefix, at most 253
    // characters of text are kept and the rest is cut off.
    for (const char* c = text; *c != '\0' && length + 1 < sizeof record; ++c) record[length++] = *c;
    record[length++] = '\n';
    // Whatever the buffered stream still holds was flushed with its record: the log flushes each.
    [[maybe_unused]] const ssize_t written = ::write(logDescriptor.load(), record, length);
}

Log::Capture::Capture() {
    const std::lock_guard lock(logMutex);
    previous_ = activeCapture;
    activeCapture = this;
}

Log::Capture::~Capture() {
    const std::lock_guard lock(logMutex);
    // Unlink wherever it sits in the chain, so a capture that outlives an outer one never
    // points at a dead one.
    for (Capture** link = &activeCapture; *link != nullptr; link = &(*link)->previous_) {
        // If A is outer and B inner, ending A first sets B's previous_ to whatever preceded A, and
        // B goes on collecting.
        if (*link == this) {
            *link = previous_;
            break;
        }
    }
}

std::vector<std::string> Log::Capture::lines() const {
    const std::lock_guard lock(logMutex);
    // Returns a copy made under the lock, since other threads may still be appending.
    return lines_;
}

bool Log::Capture::contains(std::string_view line) const {
    const std::lock_guard lock(logMutex);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

int Log::Capture::infoCount() const {
    const std::lock_guard lock(logMutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [](const std::string& l) { return l.starts_with("I "); }));
}

int Log::Capture::errorCount() const {
    const std::lock_guard lock(logMutex);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                          [](const std::string& l) { return l.starts_with("E "); }));
}

} // namespace cf
