#pragma once
// A static event of the cross-promotion classes. Raised and handled on the main thread only;
// handlers may add or remove handlers while it is being raised.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cf {

template <class... Args>
class CrossPromoEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    int add(Handler h) {
        const int id = nextId_++;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(h))});
        return id;
    }
    void remove(int id) {
        std::erase_if(handlers_, [id](const Entry& e) { return e.id == id; });
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    bool empty() const { return handlers_.empty(); }

    void raise(const Args&... args) const {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& e : snapshot)
            if (stillAdded(e.id)) (*e.handler)(args...);
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    bool stillAdded(int id) const {
        for (const Entry& e : handlers_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> handlers_;
    int nextId_ = 1;
};

}  // namespace cf
