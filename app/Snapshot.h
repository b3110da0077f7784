#pragma once
// A JSON picture of the running game, for people and tests to inspect a scene from outside:
//   { "scene": {"index": 3, "name": "gameplay", "file": "..."}, "frame": 120, "time": 2.0,
//     "timeScale": 1, "objects": [ { "path": "Canvas/Pause", "activeSelf": true,
//       "activeInHierarchy": true, "position": [x, y, z], "components": ["Transform", "Button"],
//       <widget state, e.g. "interactable": true> } ],
//     "listener": {"volume": 1, "paused": false},
//     "mixers": [ {"name": "MainMixer", "parameters": {"vM": 0}} ] }
// Objects come in hierarchy order, the active scene's first, then the persistent set's (those
// carry "persistent": true).
#include <filesystem>
#include <string>
#include <vector>

namespace cf {

class Engine;
namespace json {
class Value;
}

// `buildList` lets a scene loaded from a file on the list report its index.
json::Value takeSnapshot(Engine& engine, const std::vector<std::string>& buildList);
// Writes the snapshot; false (and an error line) when the file cannot be written.
bool writeSnapshot(Engine& engine, const std::vector<std::string>& buildList, const std::filesystem::path& file);

// "Root/Child/Leaf" of an object.
class GameObject;
std::string objectPath(const GameObject& go);

}  // namespace cf
