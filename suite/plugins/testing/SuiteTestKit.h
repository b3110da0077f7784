#pragma once
// Shared by the suite's tests: a stand-in ads manager that holds the log gate's switch, a frame
// pump, and a publisher server on 127.0.0.1.
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "suite/plugins/TolmoAdsService.h"

namespace cf::testing {

// Registers itself at creation like the real ads manager, so the gate is exactly `tolmoLogs`.
class GateAdsManager : public TolmoAdsService {
public:
    void awake() override { registerInstance(*this); }
    void ShowInterstitial(PlaceholderName p) override { interstitials.push_back(p); }
    void ShowRewardedVideo(PlaceholderName p, OnRewardedComplete cb) override {
        rewarded.push_back(p);
        callback = std::move(cb);
    }
    void showBanner() override { ++bannerCalls; }
    void hideBanner() override { ++bannerCalls; }
    void destroyBanner() override { ++bannerCalls; }

    std::vector<PlaceholderName> interstitials, rewarded;
    OnRewardedComplete callback;
    int bannerCalls = 0;
};

inline void registerGateAdsManager() { TypeRegistry::add<GateAdsManager>("TolmoAdsManager"); }

// An ads manager with the gate set as asked, on an object of its own.
inline GateAdsManager& addAdsManager(bool logsOn) {
    registerGateAdsManager();
    GateAdsManager* ads = GameObject::create("AdsManager").addComponent<GateAdsManager>();
    ads->tolmoLogs = logsOn;
    return *ads;
}

// Ticks 60 Hz frames until `done` holds or `wallSeconds` of real time have passed; network
// answers arrive in real time, so the pump sleeps a little between frames.
inline bool pumpUntil(Engine& engine, const std::function<bool()>& done, double wallSeconds = 10.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        engine.tick(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A server on 127.0.0.1 on a free port; handlers are set before start().
class PublisherServer {
public:
    // One request per connection: a kept-alive connection would hold stop() for seconds.
    PublisherServer() { server_.set_keep_alive_max_count(1); }
    ~PublisherServer() { stop(); }
    PublisherServer(const PublisherServer&) = delete;
    PublisherServer& operator=(const PublisherServer&) = delete;

    httplib::Server& http() { return server_; }

    void start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        release();
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

    // A handler that never answers until the server stops (a stalled server).
    void stall(const std::string& path) {
        server_.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
            res.set_content("{}", "application/json");
        });
    }

private:
    void release() {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        released_.notify_all();
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
};

// A port on 127.0.0.1 where nothing listens.
inline int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);  // bound but never listening, and now free: connections are refused
    return ntohs(addr.sin_port);
}

}  // namespace cf::testing
