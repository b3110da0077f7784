#pragma once
// Helpers for the scene tests: a private assets folder with files written by the test, the
// lines the core logs, and a few components with fields of each kind.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/CoreLog.h"
#include "engine/core/CoreTesting.h"
#include "engine/core/Reflection.h"
#include "engine/platform/Paths.h"

namespace cf::testing {

class TempAssets {
public:
    TempAssets() : dir_(std::filesystem::temp_directory_path() / ("cf_scene_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Paths::setAssetsDir(dir_);
    }
    ~TempAssets() { std::filesystem::remove_all(dir_); }
    void write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((dir_ / path).parent_path());
        std::ofstream(dir_ / path) << text;
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

// Captures the core's log lines for the lifetime of the guard.
class LogCapture {
public:
    LogCapture() {
        detail::setCoreLogSink([this](char level, std::string_view text) {
            (level == 'E' ? errors : infos).emplace_back(text);
        });
    }
    ~LogCapture() { detail::setCoreLogSink({}); }
    std::vector<std::string> errors, infos;
};

// A configurable component: a number, a reference, a component reference and an event list,
// and a journal entry at awake that shows what the awake saw.
class sceneProbe : public Behaviour {
public:
    int orderPass = 0;
    float speed = 0.f;
    std::string label;
    Ref<GameObject> other;
    Ref<sceneProbe> peer;
    EventList onHit;
    std::vector<std::string> heard;

    void awake() override {
        journal().push_back(name() + ".awake other=" + (other ? other->name() : "-") +
                            " peer=" + (peer ? peer->name() : "-"));
    }
    void start() override { journal().push_back(name() + ".start"); }
    void onDestroy() override { journal().push_back(name() + ".onDestroy"); }
    void pauseButton() { heard.push_back("pauseButton"); }
    void setLevel(int i) { heard.push_back("setLevel " + std::to_string(i)); }
    void greet(const std::string& s) { heard.push_back("greet " + s); }
    void point(Ref<GameObject> go) { heard.push_back("point " + (go ? go->name() : std::string("-"))); }

    static void reflect(Reflector<sceneProbe>& r) {
        r.field("orderPass", &sceneProbe::orderPass)
            .field("speed", &sceneProbe::speed)
            .field("label", &sceneProbe::label)
            .field("other", &sceneProbe::other)
            .field("peer", &sceneProbe::peer)
            .field("onHit", &sceneProbe::onHit)
            .method("pauseButton", &sceneProbe::pauseButton)
            .method("setLevel", &sceneProbe::setLevel)
            .method("greet", &sceneProbe::greet)
            .method("point", &sceneProbe::point);
    }
};

// Looks for another object by name at awake (finds must work across the roots of a load).
class finderProbe : public Behaviour {
public:
    std::string lookFor;
    void awake() override {
        journal().push_back(name() + ".awake found=" + (GameObject::find(lookFor) ? "yes" : "no"));
    }
    static void reflect(Reflector<finderProbe>& r) { r.field("lookFor", &finderProbe::lookFor); }
};

inline void registerProbes() {
    TypeRegistry::add<sceneProbe>("sceneProbe");
    TypeRegistry::add<finderProbe>("finderProbe");
}

}  // namespace cf::testing
