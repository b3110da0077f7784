#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace cf {

// An SDK event with any number of handlers, raised from whichever thread the SDK uses (the real
// networks call back on their own threads). Handlers run on the raising thread; handing the work
// over to the main thread is the caller's business.
//
// remove() and clear() wait for a raise in progress on another thread, so once they return the
// handler is neither running nor ever called again: an owner may free what its handler captured.
// A handler may add or remove handlers of the same event; it must not wait for the main thread.
template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() = default;
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    int add(Handler handler) {
        const std::lock_guard lock(listMutex_);
        const int id = nextId_++;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    void remove(int id) {
        const std::lock_guard dispatch(dispatchMutex_);
        const std::lock_guard lock(listMutex_);
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }

    void clear() {
        const std::lock_guard dispatch(dispatchMutex_);
        const std::lock_guard lock(listMutex_);
        handlers_.clear();
    }

    std::size_t size() const {
        const std::lock_guard lock(listMutex_);
        return handlers_.size();
    }

    void raise(const Args&... args) const {
        const std::lock_guard dispatch(dispatchMutex_);
        std::vector<Entry> snapshot;
        {
            const std::lock_guard lock(listMutex_);
            snapshot = handlers_;
        }
        for (const Entry& entry : snapshot) {
            if (stillAdded(entry.id) && *entry.handler) (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };

    bool stillAdded(int id) const {
        const std::lock_guard lock(listMutex_);
        for (const Entry& e : handlers_)
            if (e.id == id) return true;
        return false;
    }

    mutable std::recursive_mutex dispatchMutex_;
    mutable std::mutex listMutex_;
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

} // namespace cf
