#pragma once
// A run's timeline: steps at a frame or at an unscaled time, read from a JSON array.
//
//   [ {"t": 0.5, "click": "Canvas/PauseButton"}, {"frame": 200, "send": "LevelPassed", "to": "GC"},
//     {"t": 1.0, "hold": "Fire1", "for": 2.0}, {"t": 1.0, "axis": "Vertical", "value": 1, "for": 3},
//     {"t": 2, "down": "Stick"}, {"t": 2.5, "up": "Stick"}, {"t": 3, "load": 1},
//     {"t": 9.0, "snapshot": "out/mid.json"}, {"t": 9.0, "screenshot": "out/mid.png"},
//     {"t": 10.0, "quit": true} ]
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Arg.h"

namespace cf {

namespace script {
struct Click { std::string path; };
struct PointerDown { std::string path; };
struct PointerUp { std::string path; };
struct Hold { std::string control; double seconds = 0.0; };
struct Axis { std::string axis; float value = 0.f; double seconds = 0.0; };
// An argument naming an object ({"object": path}) is resolved when the step runs.
struct Send { std::string method; std::string path; Arg arg; std::optional<std::string> objectArg; };
struct Load { int buildIndex = 0; };
struct Snapshot { std::string file; };
struct Screenshot { std::string file; };  // a PNG of the frame drawn now
struct Quit {};
using Action = std::variant<Click, PointerDown, PointerUp, Hold, Axis, Send, Load, Snapshot, Screenshot, Quit>;
}  // namespace script

struct ScriptStep {
    std::optional<long> frame;  // due once this many frames have run
    std::optional<double> time; // due once this much unscaled time has passed
    script::Action action;
    int number = 0;             // 1-based position in the file, for messages
    std::string text;           // the step as written, for messages
};

struct Script {
    std::vector<ScriptStep> steps;
    // One line per refused step ("step 3: unknown step ..."); the good steps still run.
    std::vector<std::string> errors;
};

// Never throws. A document that is not a JSON array is one error and no steps.
Script parseScript(std::string_view json);

}  // namespace cf
