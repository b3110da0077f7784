#pragma once
// Where the transfers run. On the desktop one network thread: a curl multi handle that runs
// every transfer side by side and sleeps in curl_multi_poll until there is traffic or new work
// (curl_multi_wakeup). In the browser, the page's fetch machinery on the main thread.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cf::net {

// Why a redirect from the address `from` to `location` (absolute or relative) is not followed,
// or nothing when it may be: within the same scheme and host, or on to https.
std::optional<std::string> refusedRedirect(std::string_view from, std::string_view location);

struct RequestState;

class HttpWorker {
public:
    // Started on first use. Requests keep only a weak handle, so one that outlives the worker
    // at program exit has nothing left to cancel and does not touch freed memory.
    static std::shared_ptr<HttpWorker> instance();

    HttpWorker();
    ~HttpWorker();
    HttpWorker(const HttpWorker&) = delete;
    HttpWorker& operator=(const HttpWorker&) = delete;

    // Checked before a request is made, so that file://, ftp:// and friends fail before any
    // socket or file is opened. Returns the reason the address is refused, or nothing.
    static std::optional<std::string> refusedAddress(const std::string& url);

    void submit(std::shared_ptr<RequestState> request);
    void cancel(const std::shared_ptr<RequestState>& request);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cf::net
