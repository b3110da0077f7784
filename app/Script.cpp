/*
 * Turns the text of a script into checked steps, one array element at a time. Each element has its
 * trigger read first, then its action name found, then its other keys checked, and only after that
 * are the action's own values read. A refusal on that path is thrown as a StepError and caught in
 * the loop of parseScript, which makes one error line of it and goes on with the next element.
 * Nothing here touches the engine: object paths, control names and build indices are kept as
 * written for whoever plays the steps.
 */
#include "app/Script.h"

#include <cmath>
#include <cstdint>
#include <set>

#include "engine/json/Value.h"

namespace cf {

namespace {

using json::Value;

// Carries the reason only; parseScript puts the step's number and text in front of it. The loop
// there catches it around each parseStep call, so it does not leave this file.
struct StepError {
    std::string message;
};

// A key found here becomes the step's action. A name added here needs a branch in parseAction as
// well, since whatever falls through to the end there is read as "quit".
const std::set<std::string, std::less<>> actionNames = {"click", "down", "up", "hold", "axis",
                                                         "send", "load", "snapshot", "screenshot", "quit"};

// The members an action may have besides its trigger and its own name. An action without an entry
// gets the empty set, so {"t": 1, "click": "A", "for": 2} is refused. The sets are static because
// a reference to one is returned.
const std::set<std::string, std::less<>>& allowedWith(std::string_view action) {
    static const std::set<std::string, std::less<>> none;
    static const std::set<std::string, std::less<>> hold = {"for"};
    static const std::set<std::string, std::less<>> axis = {"value", "for"};
    static const std::set<std::string, std::less<>> send = {"to", "arg"};
    if (action == "hold") return hold;
    if (action == "axis") return axis;
    if (action == "send") return send;
    return none;
}

std::string stringMember(const Value& step, std::string_view key) {
    const Value* v = step.find(key);
    // A missing key and a value of the wrong type share one message, so a "send" without "to" is
    // told that "to" needs a non-empty string.
    if (v == nullptr || !v->isString() || v->asString().empty())
        throw StepError{"\"" + std::string(key) + "\" needs a non-empty string"};
    return v->asString();
}

// With `required` false a missing key gives 0, which is how a hold without "for" gets its zero
// span. A key that is present must be valid either way.
double seconds(const Value& step, std::string_view key, bool required) {
    const Value* v = step.find(key);
    if (v == nullptr) {
        if (required) throw StepError{"\"" + std::string(key) + "\" is missing"};
        return 0.0;
    }
    if (!v->isNumber() || !std::isfinite(v->asDouble()) || v->asDouble() < 0)
        throw StepError{"\"" + std::string(key) + "\" needs a number of seconds, 0 or more"};
    return v->asDouble();
}

void parseWhen(const Value& step, ScriptStep& out) {
    const Value* frame = step.find("frame");
    const Value* t = step.find("t");
    // Equal means both were given or neither. Exactly one of frame and time is set from here on,
    // and ScriptRunner::beforeFrame relies on that: it reads time unchecked when frame is empty.
    if ((frame != nullptr) == (t != nullptr)) throw StepError{"a step needs exactly one of \"frame\" and \"t\""};
    if (frame != nullptr) {
        if (!frame->isInteger() || frame->asInt() < 0 || frame->asInt() > (1LL << 40))
            throw StepError{"\"frame\" needs a whole number, 0 or more"};
        out.frame = static_cast<long>(frame->asInt());
    } else {
        out.time = seconds(step, "t", true);
    }
}

void parseArg(const Value& v, script::Send& send) {
    switch (v.type()) {
    case json::Type::Bool: send.arg = v.asBool(); return;
    case json::Type::String: send.arg = v.asString(); return;
    case json::Type::Number:
        // A whole number stays an int so that it can match int and enum parameters, while 0.25
        // becomes a float. The range is tested before the cast, which could not keep a value such
        // as 3000000000.
        if (v.isInteger()) {
            if (v.asInt() < INT32_MIN || v.asInt() > INT32_MAX) throw StepError{"\"arg\" is out of the int range"};
            send.arg = static_cast<int>(v.asInt());
        } else {
            send.arg = static_cast<float>(v.asDouble());
        }
        return;
    case json::Type::Object:
        // Only the path is kept here and send.arg stays empty. The object must have this one
        // member: {"object": "A", "x": 1} ends in the error below.
        if (v.size() == 1 && v.find("object") != nullptr && v.find("object")->isString()) {
            send.objectArg = v.find("object")->asString();
            return;
        }
        break;
    default: break;
    }
    throw StepError{"\"arg\" must be an int, a number, a bool, a string or {\"object\": path}"};
}

// Expects `name` to be a key of the step, as parseStep has made sure; "load" and "quit" are
// therefore looked up without a null check.
script::Action parseAction(const Value& step, std::string_view name) {
    if (name == "click") return script::Click{stringMember(step, name)};
    if (name == "down") return script::PointerDown{stringMember(step, name)};
    if (name == "up") return script::PointerUp{stringMember(step, name)};
    if (name == "hold") return script::Hold{stringMember(step, name), seconds(step, "for", false)};
    if (name == "axis") {
        const Value* value = step.find("value");
        if (value == nullptr || !value->isNumber() || !std::isfinite(value->asDouble()))
            throw StepError{"\"value\" needs a number"};
        return script::Axis{stringMember(step, name), static_cast<float>(value->asDouble()), seconds(step, "for", false)};
    }
    if (name == "send") {
        script::Send send{stringMember(step, name), stringMember(step, "to"), {}, std::nullopt};
        if (const Value* arg = step.find("arg")) parseArg(*arg, send);
        return send;
    }
    if (name == "load") {
        const Value* index = step.find("load");
        if (!index->isInteger() || index->asInt() < 0 || index->asInt() > INT32_MAX)
            throw StepError{"\"load\" needs a build index"};
        return script::Load{static_cast<int>(index->asInt())};
    }
    if (name == "snapshot") return script::Snapshot{stringMember(step, name)};
    if (name == "screenshot") return script::Screenshot{stringMember(step, name)};
    const Value* quit = step.find("quit");
    if (!quit->isBool() || !quit->asBool()) throw StepError{"\"quit\" needs true"};
    return script::Quit{};
}

ScriptStep parseStep(const Value& step) {
    if (!step.isObject()) throw StepError{"a step must be an object"};
    ScriptStep out;
    parseWhen(step, out);
    std::string action;
    // The members are walked twice, because the action must be known before the second pass can
    // tell which other keys belong to it. Unknown keys are passed over for now.
    for (const auto& [key, value] : step.members()) {
        if (key == "frame" || key == "t") continue;
        if (actionNames.count(key)) {
            if (!action.empty()) throw StepError{"two actions in one step: \"" + action + "\" and \"" + key + "\""};
            action = key;
        }
    }
    // Without an action the first stray key is named, so {"t": 1, "clik": "A"} reports the
    // misspelt "clik". A step with nothing but its trigger gets the plainer message.
    if (action.empty()) {
        for (const auto& [key, value] : step.members())
            if (key != "frame" && key != "t") throw StepError{"unknown step \"" + key + "\""};
        throw StepError{"a step needs an action"};
    }
    for (const auto& [key, value] : step.members()) {
        if (key == "frame" || key == "t" || key == action) continue;
        if (!allowedWith(action).count(key))
            throw StepError{"unknown member \"" + key + "\" in a \"" + action + "\" step"};
    }
    out.action = parseAction(step, action);
    return out;
}

}  // namespace

Script parseScript(std::string_view text) {
    Script script;
    const json::ParseResult parsed = json::parse(text);
    if (!parsed.value) {
        script.errors.push_back("not JSON: " + parsed.error);
        return script;
    }
    if (!parsed.value->isArray()) {
        script.errors.push_back("a script is a JSON array of steps");
        return script;
    }
    int number = 0;
    for (const Value& step : parsed.value->array()) {
        // Counted before parsing, so that a refused step uses up its number too: if the second of
        // three is refused, the kept ones are 1 and 3.
        ++number;
        try {
            ScriptStep s = parseStep(step);
            s.number = number;
            s.text = json::dump(step);
            script.steps.push_back(std::move(s));
        } catch (const StepError& e) {
            script.errors.push_back("step " + std::to_string(number) + " " + json::dump(step) + ": " + e.message);
        }
    }
    return script;
}

}  // namespace cf
