#include "engine/net/WebRequest.h"

#include <atomic>

#include <curl/curl.h>

#include "engine/net/HttpWorker.h"
#include "engine/net/RequestState.h"

namespace cf {
namespace {

std::atomic<int> testConnectMs{0};
std::atomic<int> testTotalMs{0};

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Checked here rather than left to curl, so that file://, ftp:// and friends fail before any
// socket or file is opened. Returns the reason the address is refused, or nothing.
std::optional<std::string> refusedAddress(const std::string& url) {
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

const std::string emptyText;
const std::optional<ImageData> noImage;

}  // namespace

const char* toString(WebRequest::Result r) {
    switch (r) {
    case WebRequest::Result::InProgress: return "InProgress";
    case WebRequest::Result::Success: return "Success";
    case WebRequest::Result::ConnectionError: return "ConnectionError";
    case WebRequest::Result::ProtocolError: return "ProtocolError";
    case WebRequest::Result::DataProcessingError: return "DataProcessingError";
    }
    return "Unknown";
}

std::shared_ptr<WebRequest> WebRequest::get(std::string url, RequestOptions options) {
    auto state = std::make_shared<net::RequestState>();
    state->url = std::move(url);
    state->maxBytes = options.maxBytes;
    state->decodeImage = options.decodeImage;
    state->maxImagePixels = options.maxImagePixels;
    using std::chrono::milliseconds;
    const int connectMs = testConnectMs.load(), totalMs = testTotalMs.load();
    state->connectTimeout = options.connectTimeout.value_or(connectMs > 0 ? milliseconds(connectMs) : milliseconds(10000));
    state->totalTimeout = options.totalTimeout.value_or(totalMs > 0 ? milliseconds(totalMs) : milliseconds(30000));

    // Started before any other curl call, so curl's global set-up happens exactly once.
    const auto worker = net::HttpWorker::instance();
    auto request = std::make_shared<WebRequest>(Passkey{}, state);
    if (const auto why = refusedAddress(state->url)) {
        state->finish({Result::ConnectionError, 0, {}, *why, {}});
    } else {
        state->worker = worker;
        worker->submit(state);
    }
    return request;
}

std::shared_ptr<WebRequest> WebRequest::getImage(std::string url, std::int64_t maxPixels) {
    RequestOptions options;
    options.maxBytes = imageMaxBytes;
    options.decodeImage = true;
    options.maxImagePixels = maxPixels;
    return get(std::move(url), options);
}

void WebRequest::setTimeoutsForTesting(int connectMs, int totalMs) {
    testConnectMs = connectMs;
    testTotalMs = totalMs;
}

WebRequest::WebRequest(Passkey, std::shared_ptr<net::RequestState> state) : state_(std::move(state)) {}

WebRequest::~WebRequest() {
    if (!isDone()) abort();
}

const std::string& WebRequest::url() const { return state_->url; }

bool WebRequest::isDone() const { return state_->done.load(std::memory_order_acquire); }

WebRequest::Result WebRequest::result() const { return isDone() ? state_->outcome.result : Result::InProgress; }

long WebRequest::responseCode() const { return isDone() ? state_->outcome.responseCode : 0; }

const std::string& WebRequest::text() const { return isDone() ? state_->outcome.body : emptyText; }

std::span<const std::uint8_t> WebRequest::data() const {
    const std::string& body = text();
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

const std::string& WebRequest::error() const { return isDone() ? state_->outcome.error : emptyText; }

const std::optional<ImageData>& WebRequest::image() const { return isDone() ? state_->outcome.image : noImage; }

void WebRequest::abort() {
    state_->cancelled.store(true);
    if (!state_->finish({Result::ConnectionError, 0, {}, "Request aborted", {}})) return;
    if (const auto worker = state_->worker.lock()) worker->cancel(state_);
}

}  // namespace cf
