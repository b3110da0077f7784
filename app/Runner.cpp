#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "app/BuildList.h"
#include "app/ExitWatch.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/SuiteSettings.h"
#include "app/Snapshot.h"
#include "app/autopilot/Autopilot.h"
#include "app/GameWindow.h"
#include "app/registerTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/SceneError.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/progress/unsavedProgressNotice.h"
#include "engine/render/OnScreenControls.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/actors/devAidsSwitch.h"

namespace cf {

namespace {

constexpr float frameSeconds = 1.f / 60.f;  // the engine's step; elapsed time counts frames / 60 exactly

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
    devAidsSwitch::wanted = o.devAids;
    registerAllTypes();
    return applySuiteSettings(o);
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

    // Sets the run up; an exit code when it cannot start.
    std::optional<int> start() {
        // Sources in this order: the on-screen controls take their presses out of what the
        // devices and the script reported before the interface sees the rest.
        InputSystem& inputs = engine_.addSystem(std::make_unique<InputSystem>());
        inputs.addSource(input_);
        if (!options_.headless) {
            try {
                window_ = std::make_unique<GameWindow>(engine_, devices_, Application::platform() == RuntimePlatform::Desktop);
            } catch (const std::exception& e) {
                Log::error(std::string("window: ") + e.what() + " (--headless runs without one)");
                return 1;
            }
            if (const auto problem = platform::storageProblem()) Log::error("store: " + *problem);
            inputs.addSource(devices_);
            onScreen_ = OnScreenControlsInput([this](int id) { return devices_.pointerPosition(id); });
        }
        inputs.addSource(onScreen_);
        engine_.addSystem(std::make_unique<UiSystem>());
        engine_.addSystem(std::make_unique<AudioSystem>());
        engine_.scenes().setBuildList(buildList());
        if (!options_.scriptFile.empty() && !startScript()) return 1;
        // A level the player could not choose is a mistake on the command line.
        if (options_.autoplay)
            if (const std::string why = autopilot::Autopilot::refusal(options_); !why.empty()) {
                Log::error(why);
                return 2;
            }
        if (!loadStartScene(engine_, options_)) return 1;
        if (options_.autoplay) autoplay_ = std::make_unique<autopilot::Autopilot>(engine_, input_, options_);
        return std::nullopt;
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

    double elapsed() const { return window_ ? windowSeconds_ : static_cast<double>(frames_) / 60.0; }

    bool bounded() const {
        if (options_.frames && frames_ >= *options_.frames) return true;
        // A hair of slack: 60 frames of 1/60 s make one second even in floating point.
        if (options_.seconds && elapsed() >= *options_.seconds - 1e-9) return true;
        return false;
    }

    bool over() const {
        return bounded() || Application::quitRequested() || (script_ && script_->quitRequested()) ||
               (autoplay_ && autoplay_->finished());
    }

public:
    // One displayed frame (or one headless step); false once the run is over.
    bool frame() {
        using Clock = std::chrono::steady_clock;
        if (frames_ == 0) began_ = last_ = Clock::now();
        if (window_) window_->pumpEvents();
        if (window_ && options_.speed > 0) return fastFrames();
        if (script_) script_->beforeFrame(frames_, elapsed());
        if (autoplay_) autoplay_->beforeFrame(elapsed());
        if (over()) return false;
        PlayerPrefs::retryUnsaved();
        unsavedProgressNotice::showWhenUnsaved();
        if (window_) {
            // The display paces a window (the swap waits for it); the frame time is what
            // really passed, and never more than 60 frames a second where it does not wait.
            const auto now = Clock::now();
            const double dt = frames_ == 0 ? frameSeconds : std::chrono::duration<double>(now - last_).count();
            last_ = now;
            const float step = static_cast<float>(std::min(dt, 1.0 / 3.0) / std::max(1, options_.slow));
            engine_.tick(step);
            windowSeconds_ += step;
            ++frames_;
            // Where the browser paces the frames it must get its thread back at once.
            if (!platform::framesRunLater())
                std::this_thread::sleep_until(now + std::chrono::duration<double>(frameSeconds));
            return true;
        }
        engine_.tick(frameSeconds);
        ++frames_;
        if (options_.realtime) std::this_thread::sleep_until(began_ + std::chrono::duration<double>(elapsed()));
        return true;
    }

    // --speed N in a window: N fixed steps, only the last one drawn.
    bool fastFrames() {
        for (int i = 0; i < options_.speed; ++i) {
            if (script_) script_->beforeFrame(frames_, elapsed());
            if (autoplay_) autoplay_->beforeFrame(elapsed());
            if (over()) return false;
            PlayerPrefs::retryUnsaved();
            unsavedProgressNotice::showWhenUnsaved();
            RenderSystem::get().setDrawing(i + 1 == options_.speed);
            engine_.tick(frameSeconds);
            windowSeconds_ += frameSeconds;
            ++frames_;
        }
        RenderSystem::get().setDrawing(true);
        return true;
    }

    // Why the loop stopped, for the log; a quit has said its own reason already.
    void logEnd() const {
        if (Application::quitRequested()) return;
        if (script_ && script_->quitRequested()) Log::info("run: the script ended it");
        else if (options_.frames && frames_ >= *options_.frames) Log::info("run: --frames " + std::to_string(*options_.frames) + " reached");
        else if (bounded()) Log::info("run: --seconds reached");
        else if (autoplay_ && autoplay_->finished()) Log::info("run: the bot is done");
    }

    int finish() {
        logEnd();
        int failures = 0;
        if (script_) {
            script_->finish(frames_, elapsed());
            failures += script_->failures();
        }
        // A bound the run was given (--frames, --seconds, a script's quit) may end it while the
        // bot plays: that is what was asked for. The game closing under the bot is a failure.
        int botCode = 0;
        if (autoplay_ && autoplay_->finished()) {
            botCode = autoplay_->exitCode();
        } else if (autoplay_ && (bounded() || (script_ && script_->quitRequested()))) {
            Log::info("autoplay: the run's bound ended it while the bot was playing");
        } else if (autoplay_) {
            Log::error("autoplay: the run ended before the bot was done");
            botCode = 1;
        }
        if (window_ && frames_ > 0) {
            // How the machine kept up, for anyone tuning scenes on it.
            const RenderStats& stats = RenderSystem::get().lastStats();
            char line[160];
            std::snprintf(line, sizeof line, "window: %ld frames in %.1f s (%.1f ms a frame), %d draw calls in the last",
                          frames_, windowSeconds_, 1000.0 * windowSeconds_ / static_cast<double>(frames_), stats.drawCalls);
            Log::info(line);
        }
        if (!options_.snapshotFile.empty() && !writeSnapshot(engine_, buildList(), options_.snapshotFile)) ++failures;
        if (!options_.screenshotFile.empty()) {
            std::string why;  // the renderer reports why on the log
            if (RenderSystem::get().screenshotNow(options_.screenshotFile, &why)) Log::info("screenshot " + options_.screenshotFile);
            else ++failures;
        }
        engine_.applicationQuit();
        if (botCode != 0) return botCode;
        return failures == 0 ? 0 : 1;
    }

private:
    const Options options_;  // a copy: in the browser the run outlives the caller's options
    // The sources come before the engine: its input system holds on to them.
    ScriptInputSource input_;
    SdlInputSource devices_;
    OnScreenControlsInput onScreen_;
    Engine engine_;
    std::unique_ptr<GameWindow> window_;  // goes before the engine and its renderer
    double windowSeconds_ = 0.0;
    std::unique_ptr<ScriptRunner> script_;
    std::unique_ptr<autopilot::Autopilot> autoplay_;
    long frames_ = 0;
    std::chrono::steady_clock::time_point began_, last_;
};

}  // namespace

void startGame(const Options& options, std::function<void(int)> ended) {
    if (!selectGameMode(options.mode)) {
        Log::error("--mode " + options.mode + ": no such mode");
        ended(2);
        return;
    }
    if (!setUpServices(options)) {
        ended(2);
        return;
    }
    auto run = std::make_shared<Run>(options);
    const auto wrapUp = [ended](std::shared_ptr<Run>& owned, int code) {
        exitWatch::endedInOrder();
        owned.reset();
        PlayerPrefs::save();
        if (PlayerPrefs::hasUnsaved()) {
            Log::error("prefs: progress could not be saved");
            if (code == 0) code = 1;
        }
        PlayerPrefs::close();
        Log::toStdout();
        ended(code);
    };
    if (const auto failed = run->start()) {
        wrapUp(run, *failed);
        return;
    }
    // After the window: SDL has taken the signals it turns into a quit by then.
    exitWatch::install();
    // The frames may run after this returns (the browser): the run lives in the callbacks.
    platform::runFrames([run] { return run->frame(); },
                        [run, wrapUp]() mutable {
                            const int code = run->finish();
                            wrapUp(run, code);
                        });
}

int runGame(const Options& options) {
    int code = 1;
    bool finished = false;
    startGame(options, [&code, &finished](int c) {
        code = c;
        finished = true;
    });
    // Where the frames run later, this process goes on after main returns; the end is logged.
    return finished ? code : 0;
}

}  // namespace cf
