#pragma once
// A mode's player. The autopilot plays everything around a level (the menus, the objective panel,
// the pass, fail and continue panels, the summaries); a mode bot plays the level itself, and only
// as a person could: it reads what the screen shows (where the marker is, how full a bar is, what
// a text says) and works the controls through the input layer.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cf {
class Engine;
class GameObject;
class ScriptInputSource;
}  // namespace cf

namespace cf::autopilot {

// The bot's hands: the virtual axes, buttons and keys, and pointer presses on what is on screen.
class Hands {
public:
    virtual ~Hands() = default;
    virtual ScriptInputSource& input() = 0;
    // A press and release (or just one of them) at the middle of a user-interface object's
    // rectangle on screen. False, and nothing pressed, when the object is not showing.
    virtual bool click(const GameObject& widget) = 0;
    virtual bool pointerDown(const GameObject& widget) = 0;
    virtual bool pointerUp(const GameObject& widget) = 0;
};

struct Frame {
    Engine& engine;
    Hands& hands;
    int level = 0;           // the level being played
    double levelTime = 0.0;  // game seconds since the level's play began
    double runTime = 0.0;    // unscaled seconds since the run began
};

class ModeBot {
public:
    virtual ~ModeBot() = default;
    // A level of this mode begins: the objective has been confirmed and play is running.
    virtual void begin(Frame& frame) { (void)frame; }
    // Every frame while the level is being played.
    virtual void play(Frame& frame) = 0;
    // Where the bot stands, without the level number, as a person would say it
    // ("leg 3/5  driving  212 m to marker", "fire 37%"). The autopilot prints it when it changes
    // and not more often than every few seconds of game time.
    virtual std::string progress() const = 0;
    // The part of the progress that marks a new step ("leg 3/5  driving", "fire"): a change of
    // it is printed at once, however recent the last line. Empty: only the time limit applies.
    virtual std::string stage() const { return {}; }
    // Further fields of the level's summary line ("distance 1234 m"); empty for none.
    virtual std::string summary() const { return {}; }
    // Whether to take the rewarded-video continue when it is offered for the n-th time in a level
    // (n counts from 1).
    virtual bool takeContinue(int offer) const { return offer == 1; }
    // Whether this mode's levels end only in failure (a run for distance or score): then a run
    // that reaches its final fail panel after one continue has gone as it should.
    virtual bool endsInFailure() const { return false; }
    // The level ended (passed or failed for good): let go of every control.
    virtual void end(Frame& frame) { (void)frame; }
    // Why the bot cannot go on in this level ("no marker on screen for 60 s"); empty while it
    // can. The autopilot then stops the run as failed instead of waiting for ever.
    virtual std::string stuck() const { return {}; }
    // Which item to take in the level selection's item row, given the items that show no lock
    // (ascending; never empty). The best one owned by default: for the extinguishers the last.
    virtual int chooseItem(const std::vector<int>& owned) const { return owned.back(); }
};

// The bot of a mode ("fire", "tank", "bikes", "checkpoint", "switch"); null for another name.
// `kind` "guided" is a player who follows only the on-screen guide (the modes with markers);
// null where there is none.
std::unique_ptr<ModeBot> makeModeBot(std::string_view mode, std::string_view kind = "default");

}  // namespace cf::autopilot
