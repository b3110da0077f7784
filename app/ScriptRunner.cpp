/*
 * Carries out a parsed script against the live engine. beforeFrame picks the steps that are due,
 * run dispatches on the type of the action, and resolve turns paths into objects; failures go
 * through fail, which logs a line and raises the count. A scene load is judged later than it is
 * requested: run records it as pending, and the next beforeFrame or finish compares the active
 * scene with it. finish belongs after the last frame, since it reports each step not yet marked
 * done.
 */
#include "app/ScriptRunner.h"

#include <stdexcept>
#include <type_traits>

#include "app/Snapshot.h"
#include "app/UiActions.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderSystem.h"

namespace cf {

namespace {
// Whether a reflected method can take this argument; int widens to float and to an enum.
bool accepts(ArgKind kind, const Arg& arg) {
    switch (kind) {
    // A method without a parameter matches only a send without "arg". The kinds do not narrow
    // either: 2 suits a Float method, but 0.5 does not suit an Int one.
    case ArgKind::None: return std::holds_alternative<std::monostate>(arg);
    case ArgKind::Int:
    case ArgKind::Enum: return std::holds_alternative<int>(arg);
    case ArgKind::Float: return std::holds_alternative<float>(arg) || std::holds_alternative<int>(arg);
    case ArgKind::Bool: return std::holds_alternative<bool>(arg);
    case ArgKind::String: return std::holds_alternative<std::string>(arg);
    case ArgKind::Object: return std::holds_alternative<Ref<GameObject>>(arg);
    }
    return false;
}
}  // namespace

// done_ takes its size from script_, as the parameter has been moved from by then; this needs
// script_ to stay declared before done_ in the class. The engine, the input source and the build
// list are held by reference and must outlive the runner.
ScriptRunner::ScriptRunner(Script script, Engine& engine, ScriptInputSource& input,
                           const std::vector<std::string>& buildList)
    : script_(std::move(script)), done_(script_.steps.size(), false), engine_(engine), input_(input),
      buildList_(buildList) {
    // Steps the parser refused count as failures before the first frame, so a run cannot report
    // zero failures when part of its script was dropped.
    for (const std::string& error : script_.errors) {
        Log::error("script: " + error);
        ++failures_;
    }
}

void ScriptRunner::beforeFrame(long framesRun, double elapsed) {
    // Judged before any step runs, because a load step due now would replace the record of the
    // earlier one.
    checkPendingLoad();
    // The whole list is scanned each time, as steps need not be sorted and frame and time triggers
    // may be mixed: a step at 1 s listed after one at 2 s still runs at 1 s.
    for (std::size_t i = 0; i < script_.steps.size(); ++i) {
        if (done_[i]) continue;
        const ScriptStep& step = script_.steps[i];
        // Reached or passed, not equal, because a time can fall between two frames: with frames of
        // 1/60 s, a step at 0.99 s runs once 60 frames have gone by.
        const bool due = step.frame ? framesRun >= *step.frame : elapsed >= *step.time;
        if (!due) continue;
        // Marked before it runs and whatever the outcome, so a failing step is not tried again
        // next frame and finish does not report it a second time.
        done_[i] = true;
        run(step);
    }
}

void ScriptRunner::finish(long framesRun, double elapsed) {
    // A load requested before the last frame has no later beforeFrame to judge it.
    checkPendingLoad();
    for (std::size_t i = 0; i < script_.steps.size(); ++i) {
        if (done_[i]) continue;
        fail(script_.steps[i], "never ran: the run ended after " + std::to_string(framesRun) + " frames (" +
                                   std::to_string(elapsed) + " s)");
    }
}

void ScriptRunner::fail(const ScriptStep& step, const std::string& why) {
    Log::error("script: step " + std::to_string(step.number) + " " + step.text + ": " + why);
    ++failures_;
}

// Null means the failure has already been reported, so callers just return. Exactly one match is
// required: with two objects of the same name the step is refused rather than the first one taken.
GameObject* ScriptRunner::resolve(const ScriptStep& step, const std::string& path) {
    // Inactive objects count, so that a click on a hidden button says so instead of "not found".
    const std::vector<GameObject*> found = GameObject::findAllByName(path, true);
    if (found.empty()) {
        fail(step, "\"" + path + "\" names no object");
        return nullptr;
    }
    if (found.size() > 1) {
        fail(step, "\"" + path + "\" names " + std::to_string(found.size()) + " objects; give its path from the root");
        return nullptr;
    }
    return found.front();
}

void ScriptRunner::checkPendingLoad() {
    if (!pendingLoad_) return;
    // A load passes only if its scene is the active one at this check. The record is cleared
    // either way, so a failed load is reported once.
    const int now = engine_.scenes().activeScene().buildIndex();
    if (now != pendingLoad_->buildIndex)
        fail(*pendingLoad_->step, "scene " + std::to_string(pendingLoad_->buildIndex) +
                                      " did not load (the active scene is " + std::to_string(now) + ")");
    pendingLoad_.reset();
}

void ScriptRunner::run(const ScriptStep& step) {
    std::visit(
        [&](const auto& action) {
            using A = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<A, script::Click> || std::is_same_v<A, script::PointerDown> ||
                          std::is_same_v<A, script::PointerUp>) {
                GameObject* go = resolve(step, action.path);
                if (go == nullptr) return;
                // The UI helpers answer with the reason for a refusal; an empty answer counts as
                // done.
                std::string refused;
                if constexpr (std::is_same_v<A, script::Click>) refused = clickButton(*go);
                else if constexpr (std::is_same_v<A, script::PointerDown>) refused = pointerDown(*go);
                else refused = pointerUp(*go);
                if (!refused.empty()) fail(step, "\"" + action.path + "\" " + refused);
            } else if constexpr (std::is_same_v<A, script::Hold>) {
                // An exception from the input source becomes a failure of this step, and the steps
                // after it still get their turn.
                try {
                    input_.hold(action.control, static_cast<float>(action.seconds));
                } catch (const std::exception& e) {
                    fail(step, e.what());
                }
            } else if constexpr (std::is_same_v<A, script::Axis>) {
                try {
                    input_.holdAxis(action.axis, action.value, static_cast<float>(action.seconds));
                } catch (const std::exception& e) {
                    fail(step, e.what());
                }
            } else if constexpr (std::is_same_v<A, script::Send>) {
                GameObject* go = resolve(step, action.path);
                if (go == nullptr) return;
                Arg arg = action.arg;
                if (action.objectArg) {
                    GameObject* target = resolve(step, *action.objectArg);
                    if (target == nullptr) return;
                    arg = Ref<GameObject>(target);
                }
                if (!go->activeInHierarchy()) {
                    fail(step, "\"" + action.path + "\" is inactive and receives no messages");
                    return;
                }
                // Two flags let the messages tell a missing method from an argument of the wrong
                // kind. One fitting overload on one component is enough, even if another component
                // has the same method with a different parameter.
                bool named = false, answered = false;
                for (const auto& c : go->components()) {
                    const auto* overloads = c->typeInfo().methodOverloads(action.method);
                    if (overloads == nullptr) continue;
                    named = true;
                    for (const MethodInfo& m : *overloads) answered = answered || accepts(m.kind, arg);
                }
                if (!named) {
                    fail(step, "no component of \"" + action.path + "\" has a method \"" + action.method + "\"");
                    return;
                }
                if (!answered) {
                    fail(step, "\"" + action.method + "\" of \"" + action.path + "\" takes no " + describeArg(arg));
                    return;
                }
                go->sendMessage(action.method, arg, false);
            } else if constexpr (std::is_same_v<A, script::Load>) {
                // The parser refuses negative indices, so only the upper end is tested: with three
                // scenes on the list, 2 is the last to pass.
                if (action.buildIndex >= static_cast<int>(buildList_.size())) {
                    fail(step, "no scene with build index " + std::to_string(action.buildIndex));
                    return;
                }
                engine_.scenes().loadScene(action.buildIndex);
                // The pointer leads into script_.steps, which does not change after construction,
                // so it still holds when the next check reads it.
                pendingLoad_ = PendingLoad{action.buildIndex, &step};
            } else if constexpr (std::is_same_v<A, script::Snapshot>) {
                if (!writeSnapshot(engine_, buildList_, action.file)) fail(step, "cannot write " + action.file);
            } else if constexpr (std::is_same_v<A, script::Screenshot>) {
                std::string why;
                if (!RenderSystem::get().screenshotNow(action.file, &why)) fail(step, "no picture: " + why);
                else Log::info("screenshot " + action.file);
            } else {
                // Only raises the flag: other steps due in the same call still run, and whoever
                // drives the frames has to ask quitRequested.
                quit_ = true;
            }
        },
        step.action);
}

}  // namespace cf
