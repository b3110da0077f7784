/*
 * Runs HTTP transfers on one background thread built around a curl multi handle. Other threads
 * only append to mutex-guarded lists and wake the loop, which moves each request into a Transfer,
 * drives curl, and turns the end of a transfer into an Outcome handed to the request's finish.
 * Curl's callbacks fill the Transfer on the way, enforcing the size limit on body bytes and
 * vetting redirect targets as headers arrive. Shutdown sets a flag, wakes the loop and joins the
 * thread before the curl handles are freed.
 */
#include "engine/net/HttpWorker.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>
#include <mutex>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "engine/net/RequestState.h"

namespace cf::net {
namespace {

// Five redirects in one chain are followed; a sixth makes curl fail the transfer, which is
// reported as a ConnectionError.
constexpr long maxRedirects = 5;

// One transfer as the network thread sees it. Bytes collect here, not in the shared state,
// so an abort on the main thread never races with the write callback.
struct Transfer {
    std::shared_ptr<RequestState> request;
    CURL* easy = nullptr;
    std::string body;
    // Kept from the latest response so that an HTTP error can be reported in the server's own
    // words.
    std::string statusLine;
    bool tooLarge = false;
    int status = 0;           // of the response whose headers are arriving
    std::string refusal;      // why a redirect was not followed
    // Curl holds a pointer to this buffer, so it has to live as long as the easy handle. The
    // destructor body runs before members are destroyed, which keeps that order.
    char errorText[CURL_ERROR_SIZE] = {};

    // The easy handle must already be out of the multi handle here, so the code paths that drop a
    // running Transfer call curl_multi_remove_handle first.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
    }
};

// Returning anything but the byte count makes curl abort the transfer, which is how both a
// cancellation and an oversized body stop it.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    // With maxBytes 100 and 90 bytes held, a chunk of 10 is taken and one of 11 is refused. The
    // body never grows past the limit, so the subtraction below cannot wrap.
    const std::size_t bytes = size * count;
    if (t.request->cancelled.load(std::memory_order_relaxed)) return 0;
    // Checked as the bytes arrive: a server that sends no length, or lies about it, still
    // cannot make us hold more than the limit.
    if (bytes > t.request->maxBytes - t.body.size()) {
        t.tooLarge = true;
        return 0;
    }
    t.body.append(data, bytes);
    return bytes;
}

using Address = std::unique_ptr<CURLU, void (*)(CURLU*)>;

// Gives one component in lower case, so scheme and host compare without regard to case. A
// component that is absent or unreadable comes back empty.
std::string part(CURLU* address, CURLUPart which) {
    char* text = nullptr;
    if (curl_url_get(address, which, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string value(text);
    curl_free(text);
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return value;
}

}  // namespace

// A redirect may stay on the same scheme and host, or go on to https; anything else (another
// host over plain http, https down to http, another scheme) could hand the game's requests to
// whoever answers there.
std::optional<std::string> refusedRedirect(std::string_view fromAddress, std::string_view location) {
    // The target is first set to the current address and then to the location, so curl resolves a
    // relative location against it: from path /a/b, the location c becomes /a/c.
    const Address source(curl_url(), curl_url_cleanup), target(curl_url(), curl_url_cleanup);
    const std::string from(fromAddress), where(location);
    if (!source || !target || curl_url_set(source.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        curl_url_set(target.get(), CURLUPART_URL, from.c_str(), 0) != CURLUE_OK ||
        curl_url_set(target.get(), CURLUPART_URL, where.c_str(), 0) != CURLUE_OK)
        return "Redirect to an unreadable address refused";
    const std::string scheme = part(target.get(), CURLUPART_SCHEME);
    // Tested before the host comparison, so a move to https is accepted even when the host
    // changes.
    if (scheme == "https") return std::nullopt;
    if (scheme == part(source.get(), CURLUPART_SCHEME) && part(target.get(), CURLUPART_HOST) == part(source.get(), CURLUPART_HOST))
        return std::nullopt;
    return "Redirect from " + part(source.get(), CURLUPART_SCHEME) + "://" + part(source.get(), CURLUPART_HOST) + " to " +
           scheme + "://" + part(target.get(), CURLUPART_HOST) + " refused: only the same scheme and host, or https";
}

namespace {

// Reads the three digits after the first space: in "HTTP/2 200" the space is at index 6, so at
// least 10 characters are needed, and the code builds up as 2, 20, 200. A short line or a
// non-digit gives 0.
int statusOf(std::string_view statusLine) {
    const std::size_t space = statusLine.find(' ');
    if (space == std::string_view::npos || statusLine.size() < space + 4) return 0;
    int code = 0;
    for (const char c : statusLine.substr(space + 1, 3)) {
        if (c < '0' || c > '9') return 0;
        code = code * 10 + (c - '0');
    }
    return code;
}

// Only the line is lowered, so the name must be passed in lower case. The colon has to follow the
// name directly, which keeps longer header names with the same beginning from matching.
bool isHeader(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t k = 0; k < name.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(line[k])) != name[k]) return false;
    return true;
}

std::string_view trimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    return line;
}

// Curl calls this once per header line, so the status stored from a status line applies to the
// headers that follow it.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {  // every response of a redirect chain starts anew
        t.statusLine = trimmedLine(line);
        t.status = statusOf(t.statusLine);
    } else if (t.status >= 300 && t.status < 400 && isHeader(line, "location")) {
        // Vetted before curl follows it; refusing ends the transfer as a network failure.
        char* current = nullptr;
        // The effective URL is that of the hop now answering, so each redirect in a chain is
        // judged against the address just before it, not the first one.
        curl_easy_getinfo(t.easy, CURLINFO_EFFECTIVE_URL, &current);
        if (auto why = refusedRedirect(current != nullptr ? current : "", trimmedLine(line.substr(9)))) {
            t.refusal = std::move(*why);
            return 0;
        }
    }
    return bytes;
}

std::string sizeLimitText(std::size_t limit) {
    return "Response is larger than the limit of " + std::to_string(limit) + " bytes";
}

// Runs on the network thread once curl is done with the transfer, and moves the body out of it, so
// it can be called only once per Transfer.
Outcome outcomeOf(Transfer& t, CURLcode code) {
    Outcome o;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &o.responseCode);
    if (code != CURLE_OK) {
        o.result = WebRequest::Result::ConnectionError;
        // A refusal or an oversized body ends in curl as a generic callback failure, so the
        // recorded reasons are looked at before curl's own text.
        if (!t.refusal.empty()) {
            o.error = t.refusal;
        } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            o.error = sizeLimitText(t.request->maxBytes);
        } else {
            o.error = curl_easy_strerror(code);
            if (t.errorText[0] != '\0') o.error += std::string(": ") + t.errorText;
        }
        return o;
    }
    // Moved before the status check, so a response of 400 or above still delivers its body along
    // with the error.
    o.body = std::move(t.body);
    if (o.responseCode >= 400) {
        o.result = WebRequest::Result::ProtocolError;
        o.error = t.statusLine.empty() ? "HTTP " + std::to_string(o.responseCode) : t.statusLine;
        return o;
    }
    if (t.request->decodeImage) {
        // A view into o.body, not a copy, so it must be taken after the move above.
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(o.body.data()), o.body.size());
        o.image = decodeImage(bytes, &o.error, t.request->maxImagePixels);
        if (!o.image) {
            o.result = WebRequest::Result::DataProcessingError;
            return o;
        }
    }
    o.result = WebRequest::Result::Success;
    return o;
}

// Curl keeps raw pointers to the Transfer from here on, so it must stay at one address. Holding it
// by unique_ptr lets the active list grow or shrink without moving it.
void configure(Transfer& t) {
    const RequestState& r = *t.request;
    CURL* e = t.easy;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    // Lets collectFinished get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    // Keeps curl from using signals for timeouts, which are unsuitable in a program with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.connectTimeout.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.totalTimeout.count()));
    // Stops a transfer early when the server announces too large a length; onBody covers the bytes
    // that really arrive.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBytes));
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // the limit applies to the decoded bytes
    curl_easy_setopt(e, CURLOPT_USERAGENT, "cityfire/1.0");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

std::optional<std::string> HttpWorker::refusedAddress(const std::string& url) {
    const std::unique_ptr<CURLU, void (*)(CURLU*)> parts(curl_url(), curl_url_cleanup);
    if (!parts) return "Could not read the address";
    if (const CURLUcode rc = curl_url_set(parts.get(), CURLUPART_URL, url.c_str(), 0); rc != CURLUE_OK)
        return std::string("Malformed address: ") + curl_url_strerror(rc);
    char* scheme = nullptr;
    if (curl_url_get(parts.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme)
        return "Malformed address: no scheme";
    const std::string s = lower(scheme);
    curl_free(scheme);
    if (s != "http" && s != "https") return "Unsupported scheme \"" + s + "\": only http and https are fetched";
    return std::nullopt;
}

// The mutex protects only the hand-over lists and the stop flag; curl's multi handle is driven by
// the network thread, with curl_multi_wakeup as the one call made on it from outside while the
// loop runs.
struct HttpWorker::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;  // guards the three fields below
    std::vector<std::shared_ptr<RequestState>> incoming;
    std::vector<std::shared_ptr<RequestState>> cancelled;
    bool stopping = false;
    std::vector<std::unique_ptr<Transfer>> active;  // network thread only
    std::thread thread;

    void run() {
        for (;;) {
            if (!takeWork()) break;
            int running = 0;
            curl_multi_perform(multi, &running);
            collectFinished();
            // Sleeps until there is traffic, a wake-up, or 1000 ms have passed. Curl remembers a
            // wake-up sent before the poll begins, so work queued after takeWork is not left
            // waiting.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Nobody may wait forever on a request that will never run.
        const Outcome gone{WebRequest::Result::ConnectionError, 0, {}, "Network stopped", {}};
        for (const auto& t : active) {
            curl_multi_remove_handle(multi, t->easy);
            t->request->finish(gone);
        }
        active.clear();
        const std::lock_guard lock(mutex);
        for (const auto& r : incoming) r->finish(gone);
        incoming.clear();
    }

    // Returns false once the worker is shutting down.
    bool takeWork() {
        // Swapping the lists out keeps the lock short and lets start and remove run without it.
        std::vector<std::shared_ptr<RequestState>> add, drop;
        {
            const std::lock_guard lock(mutex);
            if (stopping) return false;
            add.swap(incoming);
            drop.swap(cancelled);
        }
        // Additions go before removals, so a request submitted and cancelled within one round is
        // found in the active list and dropped.
        for (auto& r : add) start(std::move(r));
        for (const auto& r : drop) remove(r);
        return true;
    }

    void start(std::shared_ptr<RequestState> request) {
        if (request->cancelled.load()) return;
        auto t = std::make_unique<Transfer>();
        t->request = std::move(request);
        t->easy = curl_easy_init();
        if (!t->easy) {
            t->request->finish({WebRequest::Result::ConnectionError, 0, {}, "Could not start the transfer", {}});
            return;
        }
        configure(*t);
        // On failure the handle never joined the multi handle, so letting the Transfer go out of
        // scope is enough to free it.
        if (curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
            t->request->finish({WebRequest::Result::ConnectionError, 0, {}, "Could not start the transfer", {}});
            return;
        }
        active.push_back(std::move(t));
    }

    // Drops the transfer without calling finish. A request that is not active, for instance one
    // already completed, is ignored.
    void remove(const std::shared_ptr<RequestState>& request) {
        const auto it = std::find_if(active.begin(), active.end(),
                                     [&](const auto& t) { return t->request == request; });
        if (it == active.end()) return;
        curl_multi_remove_handle(multi, (*it)->easy);
        active.erase(it);
    }

    void collectFinished() {
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            const CURLcode code = msg->data.result;  // msg is invalid once the handle is removed
            curl_multi_remove_handle(multi, t->easy);
            // The outcome is built before the erase below, which destroys the Transfer and its
            // easy handle.
            t->request->finish(outcomeOf(*t, code));
            const auto it = std::find_if(active.begin(), active.end(),
                                         [&](const auto& a) { return a.get() == t; });
            if (it != active.end()) active.erase(it);
        }
    }

    void wake() { curl_multi_wakeup(multi); }
};

std::shared_ptr<HttpWorker> HttpWorker::instance() {
    static const std::shared_ptr<HttpWorker> worker = std::make_shared<HttpWorker>();
    return worker;
}

HttpWorker::HttpWorker() : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
    // Started last, since the loop uses the multi handle at once. The raw Impl pointer stays valid
    // because the destructor joins the thread before impl_ is released.
    impl_->thread = std::thread([impl = impl_.get()] { impl->run(); });
}

HttpWorker::~HttpWorker() {
    {
        const std::lock_guard lock(impl_->mutex);
        // Set before the wake-up, so the woken loop sees it in takeWork and leaves.
        impl_->stopping = true;
    }
    impl_->wake();
    // The loop's closing steps still use the multi handle, so cleanup has to wait for the join.
    impl_->thread.join();
    curl_multi_cleanup(impl_->multi);
    curl_global_cleanup();
}

void HttpWorker::submit(std::shared_ptr<RequestState> request) {
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(request));
    }
    impl_->wake();
}

// Only queues the request; the network thread removes the transfer on its next round.
void HttpWorker::cancel(const std::shared_ptr<RequestState>& request) {
    {
        const std::lock_guard lock(impl_->mutex);
        impl_->cancelled.push_back(request);
    }
    impl_->wake();
}

}  // namespace cf::net
