#pragma once
// Stand-in for the bot until it can play levels: walks the build list from scene 0, staying
// in each scene for a few seconds of unscaled time (or until the game moves on by itself), and
// reports where it is on the log.
#include <string>
#include <vector>

namespace cf {

class Engine;
struct Options;

class Autoplay {
public:
    static constexpr double secondsPerScene = 5.0;

    Autoplay(Engine& engine, const std::vector<std::string>& buildList, const Options& options);
    void beforeFrame(long framesRun, double elapsed);
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }

private:
    Engine& engine_;
    const std::vector<std::string>& buildList_;
    int level_ = 0;  // 0: whatever the store holds
    int sceneIndex_ = -2;
    const void* scene_ = nullptr;
    double enteredAt_ = 0.0;
    double nextReport_ = 0.0;
    bool loadRequested_ = false;
    bool finished_ = false;
    bool failed_ = false;
};

}  // namespace cf
