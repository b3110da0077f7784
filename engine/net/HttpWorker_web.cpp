// The browser's network: every transfer goes through the page's fetch machinery (XMLHttpRequest
// under emscripten's fetch API) on the main thread, which the browser runs between frames. The
// outcome rows are the desktop's: the same limits, the same result kinds, readable errors.
//
// What the browser does not let a page decide: it follows redirects itself (up to its own limit
// of 20, http and https only), the connect and total timeouts are one timeout, and a server on
// another origin that does not allow this page (CORS) looks like one that cannot be reached.
#include "engine/net/HttpWorker.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include "engine/net/RequestState.h"

namespace cf::net {
namespace {

std::string sizeLimitText(std::size_t limit) {
    return "Response is larger than the limit of " + std::to_string(limit) + " bytes";
}

struct Transfer {
    std::shared_ptr<RequestState> request;
    emscripten_fetch_t* fetch = nullptr;
    double startedMs = 0;
};

// Main thread only. A callback whose transfer is no longer here (cancelled, or closed for its
// size) is dropped, so nothing runs on a transfer that is gone.
std::unordered_map<Transfer*, std::unique_ptr<Transfer>>& active() {
    static std::unordered_map<Transfer*, std::unique_ptr<Transfer>> transfers;
    return transfers;
}

Transfer* live(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    return active().contains(t) ? t : nullptr;
}

void close(Transfer* t) {
    emscripten_fetch_t* f = t->fetch;
    active().erase(t);
    if (f) emscripten_fetch_close(f);
}

Outcome outcomeOf(const Transfer& t, const emscripten_fetch_t* f) {
    Outcome o;
    o.responseCode = f->status;
    const RequestState& r = *t.request;
    if (f->status == 0) {
        o.result = WebRequest::Result::ConnectionError;
        const double waited = emscripten_get_now() - t.startedMs;
        o.error = waited >= static_cast<double>(r.totalTimeout.count())
                      ? "Timeout was reached"
                      : "Could not connect to the server (it refused, cannot be reached, or does not allow "
                        "this page's origin)";
        return o;
    }
    if (f->numBytes > r.maxBytes || f->totalBytes > r.maxBytes) {
        o.result = WebRequest::Result::ConnectionError;
        o.error = sizeLimitText(r.maxBytes);
        return o;
    }
    o.body.assign(f->data ? f->data : "", static_cast<std::size_t>(f->numBytes));
    if (f->status >= 400) {
        o.result = WebRequest::Result::ProtocolError;
        o.error = "HTTP " + std::to_string(f->status);
        if (f->statusText[0] != '\0') o.error += std::string(" ") + f->statusText;
        return o;
    }
    if (r.decodeImage) {
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(o.body.data()), o.body.size());
        o.image = decodeImage(bytes, &o.error);
        if (!o.image) {
            o.result = WebRequest::Result::DataProcessingError;
            return o;
        }
    }
    o.result = WebRequest::Result::Success;
    return o;
}

void onFinished(emscripten_fetch_t* f) {
    Transfer* t = live(f);
    if (!t) return;
    t->request->finish(outcomeOf(*t, f));
    close(t);
}

void onProgress(emscripten_fetch_t* f) {
    Transfer* t = live(f);
    if (!t) return;
    // Checked while the bytes arrive: a server that lies about the length, or sends none,
    // still cannot make the page hold more than the limit.
    const std::size_t limit = t->request->maxBytes;
    if (f->totalBytes > limit || f->dataOffset + f->numBytes > limit) {
        t->request->finish({WebRequest::Result::ConnectionError, f->status, {}, sizeLimitText(limit), {}});
        close(t);
    }
}

void startOnMain(void* arg) {
    std::unique_ptr<std::shared_ptr<RequestState>> owned(static_cast<std::shared_ptr<RequestState>*>(arg));
    std::shared_ptr<RequestState> request = std::move(*owned);
    if (request->cancelled.load()) return;
    const std::string& url = request->url;
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        request->finish({WebRequest::Result::ConnectionError, 0, {}, "Unsupported protocol", {}});
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    Transfer* t = transfer.get();
    t->request = std::move(request);
    t->startedMs = emscripten_get_now();
    active().emplace(t, std::move(transfer));

    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(t->request->totalTimeout.count());
    attr.userData = t;
    attr.onsuccess = onFinished;
    attr.onerror = onFinished;
    attr.onprogress = onProgress;
    emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
    if (active().contains(t)) t->fetch = f;
}

void cancelOnMain(void* arg) {
    std::unique_ptr<std::shared_ptr<RequestState>> owned(static_cast<std::shared_ptr<RequestState>*>(arg));
    for (auto& [key, t] : active()) {
        if (t->request == *owned) {
            close(key);
            return;
        }
    }
}

// Requests may be made on any thread; the transfers live on the main one.
void onMainThread(void (*fn)(void*), std::shared_ptr<RequestState> request) {
    auto* arg = new std::shared_ptr<RequestState>(std::move(request));
    if (emscripten_is_main_runtime_thread()) fn(arg);
    else emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, fn, arg);
}

}  // namespace

std::optional<std::string> HttpWorker::refusedAddress(const std::string& url) {
    // The browser's own URL parser, the one its fetch will use; 0 = malformed, else the scheme.
    char* scheme = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT(
        {
            try {
                const u = new URL(UTF8ToString($0));
                const s = u.protocol.replace(/:$/, '').toLowerCase();
                const n = lengthBytesUTF8(s) + 1;
                const p = _malloc(n);
                stringToUTF8(s, p, n);
                return p;
            } catch (e) {
                return 0;
            }
        },
        url.c_str())));
    if (scheme == nullptr) return "Malformed address: the browser cannot read it";
    const std::string s(scheme);
    std::free(scheme);
    if (s != "http" && s != "https") return "Unsupported scheme \"" + s + "\": only http and https are fetched";
    return std::nullopt;
}

struct HttpWorker::Impl {};

std::shared_ptr<HttpWorker> HttpWorker::instance() {
    static const std::shared_ptr<HttpWorker> worker = std::make_shared<HttpWorker>();
    return worker;
}

HttpWorker::HttpWorker() : impl_(std::make_unique<Impl>()) {}

HttpWorker::~HttpWorker() {
    // Nobody may wait forever on a request that will never run.
    const Outcome gone{WebRequest::Result::ConnectionError, 0, {}, "Network stopped", {}};
    while (!active().empty()) {
        Transfer* t = active().begin()->first;
        t->request->finish(gone);
        close(t);
    }
}

void HttpWorker::submit(std::shared_ptr<RequestState> request) { onMainThread(startOnMain, std::move(request)); }

void HttpWorker::cancel(const std::shared_ptr<RequestState>& request) { onMainThread(cancelOnMain, request); }

}  // namespace cf::net
