#include "app/Runner.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "app/Autoplay.h"
#include "app/BuildList.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/Snapshot.h"
#include "app/registerTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/SceneError.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/UiSystem.h"

namespace cf {

namespace {

constexpr float frameSeconds = 1.f / 60.f;  // the engine's step; elapsed time counts frames / 60 exactly

// Feeds the script's holds and presses to the input state at the frame's input step.
class ScriptInputPump : public EngineSystem {
public:
    explicit ScriptInputPump(ScriptInputSource& source) : source_(source) {}
    void pollInput() override {
        InputState state;
        source_.sample(Time::unscaledDeltaTime(), state);
        Input::applyFrame(std::move(state));
    }

private:
    ScriptInputSource& source_;
};

std::optional<std::string> readTextFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool setUpServices(const Options& o) {
    if (!o.logFile.empty() && !Log::toFile(o.logFile)) return false;
    if (const auto platform = runtimePlatformFromName(o.platform)) Application::setPlatform(*platform);
    if (!o.dataDir.empty()) Paths::setDataDir(o.dataDir);
    PlayerPrefs::open(Paths::dataDir());
    registerAllTypes();
    if (!o.headless) Log::info("cityfire: this build has no window yet; running headless");
    return true;
}

bool loadStartScene(Engine& engine, const Options& o) {
    const auto start = resolveStartScene(o.autoplay && o.scene.empty() ? "0" : o.scene, Paths::assetsDir());
    if (const auto* error = std::get_if<StartSceneError>(&start)) {
        Log::error(error->message);
        return false;
    }
    const auto& scene = std::get<StartScene>(start);
    // A scene on the build list goes by its list entry, so the loaded scene knows its index.
    const std::string path =
        scene.buildIndex >= 0 ? buildList()[static_cast<std::size_t>(scene.buildIndex)] : scene.file.string();
    try {
        engine.scenes().loadSceneFileNow(path);
    } catch (const SceneError& e) {
        Log::error(e.what());
        return false;
    } catch (const std::exception& e) {
        Log::error("cannot load " + scene.file.string() + ": " + e.what());
        return false;
    }
    return true;
}

class Run {
public:
    explicit Run(const Options& o) : options_(o) {}

    int operator()() {
        engine_.addSystem(std::make_unique<ScriptInputPump>(input_));
        engine_.addSystem(std::make_unique<UiSystem>());
        engine_.scenes().setBuildList(buildList());
        if (!options_.scriptFile.empty() && !startScript()) return 1;
        if (!loadStartScene(engine_, options_)) return 1;
        if (options_.autoplay) autoplay_ = std::make_unique<Autoplay>(engine_, buildList(), options_);
        loop();
        return finish();
    }

private:
    bool startScript() {
        const auto text = readTextFile(options_.scriptFile);
        if (!text) {
            Log::error("script: cannot read " + options_.scriptFile);
            return false;
        }
        script_ = std::make_unique<ScriptRunner>(parseScript(*text), engine_, input_, buildList());
        return true;
    }

    double elapsed() const { return static_cast<double>(frames_) / 60.0; }

    bool bounded() const {
        if (options_.frames && frames_ >= *options_.frames) return true;
        // A hair of slack: 60 frames of 1/60 s make one second even in floating point.
        if (options_.seconds && elapsed() >= *options_.seconds - 1e-9) return true;
        return false;
    }

    void loop() {
        const auto began = std::chrono::steady_clock::now();
        while (true) {
            if (script_) script_->beforeFrame(frames_, elapsed());
            if (autoplay_) autoplay_->beforeFrame(frames_, elapsed());
            if (bounded() || Application::quitRequested() || (script_ && script_->quitRequested()) ||
                (autoplay_ && autoplay_->finished()))
                break;
            engine_.tick(frameSeconds);
            ++frames_;
            // Without a window to pace it, the fallback of window mode keeps to the wall clock too.
            if (options_.realtime || !options_.headless)
                std::this_thread::sleep_until(began + std::chrono::duration<double>(elapsed()));
        }
    }

    int finish() {
        int failures = 0;
        if (script_) {
            script_->finish(frames_, elapsed());
            failures += script_->failures();
        }
        if (autoplay_ && autoplay_->failed()) ++failures;
        if (!options_.snapshotFile.empty() && !writeSnapshot(engine_, buildList(), options_.snapshotFile)) ++failures;
        if (!options_.screenshotFile.empty()) {
            Log::error("--screenshot: this build cannot draw yet; no picture written");
            ++failures;
        }
        engine_.applicationQuit();
        return failures == 0 ? 0 : 1;
    }

    const Options& options_;
    ScriptInputSource input_;  // before the engine: its input system holds on to it
    Engine engine_;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<Autoplay> autoplay_;
    long frames_ = 0;
};

}  // namespace

int runGame(const Options& options) {
    if (!setUpServices(options)) return 2;
    int code = 1;
    {
        Run run(options);
        code = run();
    }
    PlayerPrefs::save();
    PlayerPrefs::close();
    Log::toStdout();
    return code;
}

}  // namespace cf
