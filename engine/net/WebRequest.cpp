/*
 * Holds the caller's side of an HTTP GET. get() fills a shared RequestState, then either finishes
 * it on the spot for a refused address or submits it to the HttpWorker. The accessors read the
 * outcome only after isDone() and give empty defaults until then. Aborting, by hand or from the
 * destructor, ends the request through the same finish() as a refusal, so only the first outcome
 * counts.
 */
#include "engine/net/WebRequest.h"

#include <atomic>

#include "engine/net/HttpWorker.h"
#include "engine/net/RequestState.h"

namespace cf {
namespace {

// Process-wide overrides read once per get(); zero means none, and requests already started keep
// their timeouts.
std::atomic<int> testConnectMs{0};
std::atomic<int> testTotalMs{0};

// The accessors return references, so the values for an unfinished request must outlive the call.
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
    // The request's own option wins, then the test override, then the default.
    state->connectTimeout = options.connectTimeout.value_or(connectMs > 0 ? milliseconds(connectMs) : milliseconds(10000));
    state->totalTimeout = options.totalTimeout.value_or(totalMs > 0 ? milliseconds(totalMs) : milliseconds(30000));

    // Started before anything else of the network, so its global set-up happens exactly once.
    const auto worker = net::HttpWorker::instance();
    auto request = std::make_shared<WebRequest>(Passkey{}, state);
    if (const auto why = net::HttpWorker::refusedAddress(state->url)) {
        // The request is returned already done, and its `worker` stays unset, so a later abort has
        // nothing to cancel.
        state->finish({Result::ConnectionError, 0, {}, *why, {}});
    } else {
        // Set before submit, after which the network thread may be using the state.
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

// Pairs with the release store in finish(): once `done` reads true, the outcome can be read
// without the lock.
bool WebRequest::isDone() const { return state_->done.load(std::memory_order_acquire); }

WebRequest::Result WebRequest::result() const { return isDone() ? state_->outcome.result : Result::InProgress; }

long WebRequest::responseCode() const { return isDone() ? state_->outcome.responseCode : 0; }

const std::string& WebRequest::text() const { return isDone() ? state_->outcome.body : emptyText; }

// The view must not outlive the request; one taken before it is done stays empty.
std::span<const std::uint8_t> WebRequest::data() const {
    const std::string& body = text();
    return {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()};
}

const std::string& WebRequest::error() const { return isDone() ? state_->outcome.error : emptyText; }

const std::optional<ImageData>& WebRequest::image() const { return isDone() ? state_->outcome.image : noImage; }

void WebRequest::abort() {
    state_->cancelled.store(true);
    // If the transfer finished first, its outcome stands and there is nothing left to cancel.
    if (!state_->finish({Result::ConnectionError, 0, {}, "Request aborted", {}})) return;
    if (const auto worker = state_->worker.lock()) worker->cancel(state_);
}

}  // namespace cf
