#pragma once
// What the main thread and the network thread share about one request. The settings are fixed
// before the request is handed over; the outcome is written once, under the lock, and published
// by `done`, after which it never changes again.

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "engine/net/WebRequest.h"

namespace cf::net {

class HttpWorker;

struct Outcome {
    WebRequest::Result result = WebRequest::Result::InProgress;
    long responseCode = 0;
    std::string body;
    std::string error;
    std::optional<ImageData> image;
};

struct RequestState {
    // Settings
    std::string url;
    std::size_t maxBytes = documentMaxBytes;
    std::chrono::milliseconds connectTimeout{10000};
    std::chrono::milliseconds totalTimeout{30000};
    bool decodeImage = false;
    std::int64_t maxImagePixels = cf::maxImagePixels;
    std::weak_ptr<HttpWorker> worker;  // set when handed over

    // Outcome
    std::atomic<bool> done{false};
    std::atomic<bool> cancelled{false};  // asks the network thread to stop receiving
    Outcome outcome;

    // The first outcome wins; a late one (a transfer finishing after abort) is dropped.
    bool finish(Outcome o) {
        const std::lock_guard lock(mutex_);
        if (done.load(std::memory_order_relaxed)) return false;
        outcome = std::move(o);
        done.store(true, std::memory_order_release);
        return true;
    }

private:
    std::mutex mutex_;
};

}  // namespace cf::net
