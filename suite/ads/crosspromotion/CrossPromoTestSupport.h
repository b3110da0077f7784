#pragma once
// Test helpers for cross promotion: a real HTTP server on 127.0.0.1, an open log gate, and a
// frame pump that never blocks on the network.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Sprite.h"
#include "sdk/analytics/ScriptedFlurry.h"
#include "suite/ads/crosspromotion/AppDetails.h"
#include "suite/analytics/TolmoAnalyticsManager.h"
#include "suite/plugins/TolmoAdsService.h"

namespace cf::cptest {

// Stands in for the ads manager: only its log switch matters here.
class GateOpener : public TolmoAdsService {
public:
    void ShowInterstitial(PlaceholderName) override {}
    void ShowRewardedVideo(PlaceholderName, OnRewardedComplete) override {}
    void showBanner() override {}
    void hideBanner() override {}
    void destroyBanner() override {}
};

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path publisherTree() {
    return std::filesystem::path(CITYFIRE_SOURCE_DIR) / "tools" / "publisher";
}

// A local publisher server. Routes are set before start(); every request path (with its query)
// is recorded.
class PublisherServer {
public:
    httplib::Server http;

    PublisherServer() = default;
    PublisherServer(const PublisherServer&) = delete;
    ~PublisherServer() { stop(); }

    void start() {
        http.set_logger([this](const httplib::Request& req, const httplib::Response&) {
            const std::lock_guard lock(mutex_);
            std::string target = req.path;
            if (!req.params.empty()) target += "?";
            requests_.push_back(target + queryOf(req));
        });
        http.set_keep_alive_max_count(1);  // no idle connections to wait for at stop()
        port_ = http.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http.listen_after_bind(); });
        while (!http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void stop() {
        release.store(true);
        if (thread_.joinable()) {
            http.stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::vector<std::string> requests() const {
        const std::lock_guard lock(mutex_);
        return requests_;
    }
    bool requested(const std::string& pathPrefix) const {
        for (const std::string& r : requests())
            if (r.rfind(pathPrefix, 0) == 0) return true;
        return false;
    }

    // Serves a text body (status 200 unless given).
    void text(const std::string& path, std::string body, int status = 200,
              std::string type = "text/plain") {
        http.Get(path, [body, status, type](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type);
        });
    }
    void file(const std::string& path, const std::filesystem::path& file, std::string type) {
        text(path, readFile(file), 200, std::move(type));
    }
    // Accepts the request and never answers (until the server stops).
    void hang(const std::string& path) {
        http.Get(path, [this](const httplib::Request&, httplib::Response& res) {
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.status = 200;
        });
    }

    std::atomic<bool> release{false};

private:
    static std::string queryOf(const httplib::Request& req) {
        std::string q;
        for (const auto& [k, v] : req.params) q += (q.empty() ? "" : "&") + k + "=" + v;
        return q;
    }
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

// Runs frames of 1/60 s until `done` holds or `seconds` of wall-clock time have passed.
inline bool pumpUntil(Engine& engine, const std::function<bool()>& done, double seconds = 5.0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        engine.tick(1.f / 60.f);
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// An analytics manager that passes every event on to a scripted service (which keeps what it
// was given even before a start), and an open log gate.
inline std::shared_ptr<ScriptedFlurry> addAnalyticsAndGate() {
    auto flurry = std::make_shared<ScriptedFlurry>();
    TolmoAnalyticsManager::setAnalyticsService(flurry);
    GameObject& suite = GameObject::create("TolmoAllPlugins");
    suite.addComponent<GateOpener>()->tolmoLogs = true;
    auto* analytics = suite.addComponent<TolmoAnalyticsManager>();
    analytics->analyticsEnabled = true;
    analytics->_adAnalyticsIDS.flurryID = "LOCALKEY";
    return flurry;
}

// The events of one prefix ("cp_"), in order, whether or not the service was started.
inline std::vector<std::string> eventsWithPrefix(const ScriptedFlurry& flurry, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& e : flurry.refused())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    for (const std::string& e : flurry.events())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

inline AppDetails game(const std::string& package) {
    return {"https://play.google.com/store/apps/details?id=" + package, package,
            Sprite::fromPixels(package, 2, 2, std::vector<std::uint8_t>(16, 255))};
}

inline void pumpFor(Engine& engine, double seconds) {
    pumpUntil(engine, [] { return false; }, seconds);
}

}  // namespace cf::cptest
