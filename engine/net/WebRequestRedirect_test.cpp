// Redirects are followed only where the first address could have sent the game itself: the
// same scheme and host, or on to https. A server cannot bounce the game's requests to another
// host over plain http, nor down from https to http.
#include "engine/net/HttpWorker.h"
#include "engine/net/WebRequest.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace cf {
namespace {

TEST(RedirectRule, SameSchemeAndHostOrOnToHttpsOnly) {
    struct Case {
        const char* from;
        const char* to;
        bool followed;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8765/a/b.json", "/c.json", true},
        {"http://127.0.0.1:8765/a/b.json", "c.json", true},
        {"http://127.0.0.1:8765/a", "http://127.0.0.1:9999/a", true},
        {"http://Example.com/a", "http://example.COM/b", true},
        {"http://127.0.0.1:8765/a", "https://cdn.example.com/a", true},
        {"https://example.com/a", "https://other.example.net/a", true},
        {"http://127.0.0.1:8765/a", "http://localhost:8765/a", false},
        {"http://example.com/a", "http://evil.example.net/a", false},
        {"https://example.com/a", "http://example.com/a", false},
        {"https://example.com/a", "//evil.example.net/a", true},  // keeps https
        {"http://example.com/a", "//evil.example.net/a", false},
        {"http://example.com/a", "ftp://example.com/a", false},
        {"http://example.com/a", "file:///etc/passwd", false},
    };
    for (const Case& c : cases) {
        // Holds the reason for a refusal and is empty when the redirect may be followed, hence the
        // negation below.
        const auto refusal = net::refusedRedirect(c.from, c.to);
        EXPECT_EQ(!refusal.has_value(), c.followed) << c.from << " -> " << c.to << ": " << refusal.value_or("followed");
        if (refusal) {
            EXPECT_NE(refusal->find("refused"), std::string::npos) << *refusal;
        }
    }
}

// Runs a real HTTP server on the loopback address in its own thread, so the tests below cover the
// whole path from WebRequest::get to the finished result.
class RedirectServer : public ::testing::Test {
protected:
    void SetUp() override {
        // One request per connection, so each followed redirect has to connect again.
        server_.set_keep_alive_max_count(1);
        server_.Get("/target", [](const httplib::Request&, httplib::Response& res) { res.set_content("arrived", "text/plain"); });
        server_.Get("/same", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/target"); });
        server_.Get("/chain", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/same"); });
        // The port is known only after binding, so the address is built when the request arrives.
        // It leads back to this same server; only the host name differs, so the name alone causes
        // the refusal.
        server_.Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("http://localhost:" + std::to_string(port_) + "/target");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // Binding before the thread starts gives port_ its final value before a handler or a test
        // reads it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Both limits lie below the five seconds or more that fetch() waits, so a stuck transfer
        // should end with its own error first.
        WebRequest::setTimeoutsForTesting(1000, 3000);
    }
    void TearDown() override {
        // The timeouts are process-wide and would otherwise carry over into later tests.
        WebRequest::setTimeoutsForTesting(0, 0);
        // listen_after_bind() returns only once the server is stopped, so joining first would wait
        // forever.
        server_.stop();
        thread_.join();
    }
    // There is no frame loop here to await the request, so this polls until it is done or the wait
    // runs out.
    std::shared_ptr<WebRequest> fetch(const std::string& path) {
        auto request = WebRequest::get("http://127.0.0.1:" + std::to_string(port_) + path);
        for (int waited = 0; !request->isDone() && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(request->isDone()) << path;
        return request;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(RedirectServer, RedirectsOnTheSameHostAreFollowed) {
    // /chain goes through /same to /target, so it covers two hops in a row.
    for (const char* path : {"/same", "/chain"}) {
        const auto request = fetch(path);
        EXPECT_TRUE(request->succeeded()) << path << ": " << request->error();
        EXPECT_EQ(request->text(), "arrived") << path;
    }
}

TEST_F(RedirectServer, ARedirectToAnotherHostIsANetworkErrorThatSaysWhy) {
    const auto request = fetch("/elsewhere");
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_NE(request->error().find("refused"), std::string::npos) << request->error();
    EXPECT_NE(request->error().find("localhost"), std::string::npos) << request->error();
    // The target would have answered "arrived"; an empty body shows that nothing from it was
    // delivered.
    EXPECT_TRUE(request->text().empty());
}

// Each hop stays on the same scheme and host, so the redirect rule allows it and a limit has to
// end the loop.
TEST_F(RedirectServer, ARedirectLoopEndsAfterFiveHops) {
    const auto request = fetch("/loop");
    EXPECT_TRUE(request->isNetworkError());
    EXPECT_FALSE(request->error().empty());
}

}  // namespace
}  // namespace cf
