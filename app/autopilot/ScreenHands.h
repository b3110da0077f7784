#pragma once
// The bot's hands on a touch screen: presses go in as pointer events at the middle of a
// widget's rectangle, through the same input path as a finger, so whatever covers the widget
// takes the press just as it would from a person. Each held press has its own finger.
#include <map>
#include <string>

#include "app/autopilot/ModeBot.h"
#include "engine/core/Ref.h"

namespace cf::autopilot {

class ScreenHands : public Hands {
public:
    explicit ScreenHands(ScriptInputSource& input) : input_(input) {}

    ScriptInputSource& input() override { return input_; }
    bool click(const GameObject& widget) override;
    bool pointerDown(const GameObject& widget) override;
    bool pointerUp(const GameObject& widget) override;

    // Whether a press at the middle of the widget would reach it: it is showing, nothing in
    // front of it takes the press, and a button on it is interactable.
    static bool reachable(const GameObject& widget) { return whyNot(widget).empty(); }
    // Why a press at the middle of the widget would not reach it ("covered by LoadingPanel"),
    // or empty when it would.
    static std::string whyNot(const GameObject& widget);
    // What takes a press at the middle of a showing widget instead of it, or null.
    static const GameObject* coverOf(const GameObject& widget);

    // Lifts every finger still down (the level ended, the scene changed).
    void releaseAll();

private:
    static constexpr int clickFinger = 0;
    ScriptInputSource& input_;
    std::map<const GameObject*, int> held_;  // widget -> finger
    int nextFinger_ = 1;
};

}  // namespace cf::autopilot
