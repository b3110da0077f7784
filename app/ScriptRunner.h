#pragma once
// Plays a Script against the running engine: each step when its frame or unscaled time has
// come, in file order. A step that cannot be done is an error line and counts as a failure;
// nothing is skipped without a word.
#include <optional>
#include <string>
#include <vector>

#include "app/Script.h"

namespace cf {

class Engine;
class GameObject;
class ScriptInputSource;

class ScriptRunner {
public:
    ScriptRunner(Script script, Engine& engine, ScriptInputSource& input, const std::vector<std::string>& buildList);

    // Before each frame: runs every step that is due after `framesRun` frames and `elapsed`
    // seconds of unscaled time. Checks the outcome of the previous frame's loads first.
    void beforeFrame(long framesRun, double elapsed);
    // At the end of the run: any step that never came due is reported.
    void finish(long framesRun, double elapsed);

    bool quitRequested() const { return quit_; }
    int failures() const { return failures_; }

private:
    void run(const ScriptStep& step);
    void fail(const ScriptStep& step, const std::string& why);
    GameObject* resolve(const ScriptStep& step, const std::string& path);
    void checkPendingLoad();

    Script script_;
    std::vector<bool> done_;
    Engine& engine_;
    ScriptInputSource& input_;
    const std::vector<std::string>& buildList_;
    struct PendingLoad {
        int buildIndex;
        const ScriptStep* step;
    };
    std::optional<PendingLoad> pendingLoad_;
    bool quit_ = false;
    int failures_ = 0;
};

}  // namespace cf
