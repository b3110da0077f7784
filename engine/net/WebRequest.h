#pragma once
// HTTP GET for the game and the suite: the transfer runs on the network thread, the caller
// only ever looks at a finished result on the main thread.
//
//   auto req = WebRequest::get(url);
//   co_await *req;                       // inside a Routine; the frame loop keeps running
//   if (req->isHttpError()) ... else if (req->isNetworkError()) ... else use(req->text());
//
// Only http and https are fetched, TLS peers are verified, redirects are followed at most 5
// times and only within the same scheme and host or on to https (never from https down to
// http), and bodies are capped while they arrive.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/net/ImageData.h"

namespace cf {

namespace net {
struct RequestState;
}

inline constexpr std::size_t documentMaxBytes = std::size_t{1} << 20;
inline constexpr std::size_t imageMaxBytes = std::size_t{4} << 20;

struct RequestOptions {
    std::size_t maxBytes = documentMaxBytes;  // a larger body is a network failure
    // Unset: 10 s to connect and 30 s in all, or what setTimeoutsForTesting chose.
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> totalTimeout;
    bool decodeImage = false;  // decode the body on the network thread (see image())
    std::int64_t maxImagePixels = cf::maxImagePixels;  // a larger picture is a decoding failure

    RequestOptions& setMaxBytes(std::size_t n) {
        maxBytes = n;
        return *this;
    }
};

class WebRequest {
public:
    enum class Result {
        InProgress,
        Success,
        ConnectionError,      // no usable response: refused, timeout, TLS, scheme, size limit, aborted
        ProtocolError,        // the server answered with a status of 400 or more
        DataProcessingError,  // the body arrived but could not be decoded as asked
    };

    // Starts the transfer at once. Never blocks and never throws for a bad address: that
    // request simply finishes as a network error without any connection.
    static std::shared_ptr<WebRequest> get(std::string url, RequestOptions options = {});
    // A picture: up to imageMaxBytes, decoded off the main thread.
    static std::shared_ptr<WebRequest> getImage(std::string url, std::int64_t maxPixels = maxImagePixels);

    // Shortens the default timeouts for every later request; 0 restores the defaults.
    static void setTimeoutsForTesting(int connectMs, int totalMs);

    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
    ~WebRequest();  // a request nobody holds any more is aborted

    const std::string& url() const;
    bool isDone() const;
    Result result() const;  // InProgress until done
    bool succeeded() const { return result() == Result::Success; }
    bool isNetworkError() const { return result() == Result::ConnectionError; }
    bool isHttpError() const { return result() == Result::ProtocolError; }
    long responseCode() const;       // 0 until a status line arrived
    const std::string& text() const;  // the body; empty until done
    std::span<const std::uint8_t> data() const;
    const std::string& error() const;  // empty on success; "HTTP/1.1 404 Not Found" or the failure
    const std::optional<ImageData>& image() const;  // getImage or decodeImage: the picture on success

    // Ends the transfer now; the request is done with a network error.
    void abort();

private:
    struct Passkey {};

public:
    WebRequest(Passkey, std::shared_ptr<net::RequestState> state);

private:
    std::shared_ptr<net::RequestState> state_;
};

const char* toString(WebRequest::Result r);

}  // namespace cf
