#pragma once
// The autopilot: plays the game from its first screen the way a person would. It waits out
// the splash, presses play in the menu, picks the level on the level selection (and goes on
// through the shop panels), confirms the objective, lets the mode's bot play the level, and on
// the pass panel presses next until it has played the levels it was asked for. It only presses
// what is on screen and reads what the screen shows.
//
// On the log: a progress line now and then while a level is played, and one summary line per
// level ("level 4  passed  time 312.4 s  cash +600  sim/wall 287x"). A run ends as failed when
// a level fails, or when nothing moves on for too long (it says what it waited for), never by
// hanging.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/autopilot/ModeBot.h"
#include "app/autopilot/Screen.h"
#include "app/autopilot/ScreenHands.h"
#include "game/progress/gameGlobals.h"

namespace cf {
class Engine;
class Scene;
class ScriptInputSource;
struct Options;
}  // namespace cf

namespace cf::autopilot {

class Autopilot {
public:
    // A screen on which nothing changes for this long (unscaled seconds) stops the run.
    static constexpr double screenPatience = 30.0;
    // The analytics settings come over the network on their own clock: this long in wall time.
    static constexpr double settingsPatience = 60.0;
    // A person needs a moment to see a new screen before pressing on it.
    static constexpr double reactionSeconds = 0.4;
    // No level takes longer than this (game seconds): a bot that neither wins nor loses stops.
    static constexpr double longestLevel = 1800.0;
    // Progress lines come at most this often (game seconds).
    static constexpr double progressEvery = 5.0;
    // After asking for the continue video: how long to give it to start before asking again
    // (game seconds, and wall seconds since ads load in real time), and how long (wall seconds)
    // to keep asking.
    static constexpr double videoRetrySeconds = 3.0;
    static constexpr double videoRetryWall = 0.5;
    static constexpr double videoPatienceWall = 6.0;

    Autopilot(Engine& engine, ScriptInputSource& input, const Options& options);
    ~Autopilot();

    // Why the run asked for cannot be played from this store, or empty: a level that is not
    // open (or does not exist), a mode without a bot. Checked before anything starts.
    static std::string refusal(const Options& options);

    // Before each frame; `elapsed` is the unscaled time since the run began.
    void beforeFrame(double elapsed);
    bool finished() const { return finished_; }
    // A level is being played (its objective confirmed, no end panel yet).
    bool inLevel() const { return stage_ == Stage::Playing && sceneIndex_ == gameGlobals::scene_number_gamePlay; }
    // 0 when every level played passed, 1 otherwise (a failed level, a stuck bot).
    int exitCode() const { return exitCode_; }

private:
    enum class Stage { Objective, Playing, Over };

    void sceneEntered(const Scene& scene);
    void menu();
    void levelSelection();
    void gameplay();
    void playing();
    void continueOffer();
    void endLevel(bool passed);
    bool press(Widget& widget);
    bool closeAnAdThatWaits();
    // Closes a full-screen panel in front of the widget with the panel's own close button, as a
    // player would; false when nothing closable covers it.
    bool closeWhatCovers(const GameObject& widget);
    // The run's last line: the tally, and whether the store kept it.
    void finish(int code, const std::string& tally);
    bool ready() const { return now_ >= readyAt_; }
    void moved() { lastMove_ = now_; }
    void stop(int code, const std::string& why);
    Frame frame();
    double gameNow() const;

    Engine& engine_;
    ScreenHands hands_;
    std::unique_ptr<ModeBot> bot_;
    std::string mode_;
    int level_ = 0;        // the level being chosen or played
    int toPlay_ = 0;       // levels still to play, counting the current one
    int played_ = 0, passed_ = 0;

    const Scene* scene_ = nullptr;
    int sceneIndex_ = -1;
    double now_ = 0.0;
    double readyAt_ = 0.0;
    double lastMove_ = 0.0;
    std::optional<std::chrono::steady_clock::time_point> settingsWaitSince_;
    std::string waitingFor_ = "the first screen";
    std::string blocked_;  // why the last press did not go in
    bool levelChosen_ = false;
    bool menuPressed_ = false;
    bool objectivePressed_ = false;

    Stage stage_ = Stage::Objective;
    double levelStart_ = 0.0;  // game time
    std::chrono::steady_clock::time_point levelWallStart_;
    int cashBefore_ = 0;
    int continueOffers_ = 0;
    bool offerShowing_ = false;
    double offerAnsweredAt_ = -1.0;
    std::chrono::steady_clock::time_point firstAskAt_, lastAskAt_;
    bool wantsVideo_ = false;
    bool videoSeen_ = false;
    int continuesTaken_ = 0;  // completed continue videos in this level
    std::string lastProgress_, lastStage_;
    double lastProgressAt_ = -1e9;

    // The gameplay scene's panels, found once per scene.
    Widget objectiveOk_{"ObjectiveOK"}, passPanel_{"PassPanel"}, failPanel_{"FailPanel"},
        textFailPanel_{"TextFailPanel"}, continuePanel_{"ContinuePanel"}, watchVideo_{"WatchVideoButton"},
        noThanks_{"NoThanksButton"}, nextButton_{"NextButton"}, pausePanel_{"PausePanel"}, resume_{"ResumeButton"};

    bool finished_ = false;
    int exitCode_ = 0;
};

}  // namespace cf::autopilot
