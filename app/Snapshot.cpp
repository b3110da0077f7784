/*
 * Builds a JSON picture of the running game and writes it to a file. takeSnapshot gathers the
 * active scene, the clock, the objects, the audio listener and the mixers; writeSnapshot adds the
 * file handling and returns false when the output fails. Objects come out as one flat list with
 * parents before their children, and the tree can be read from the paths.
 */
#include "app/Snapshot.h"

#include <fstream>
#include <system_error>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"

namespace cf {

namespace {

json::Value vec3(glm::vec3 v) {
    json::Value out = json::Value::emptyArray();
    out.push(v.x).push(v.y).push(v.z);
    return out;
}

// Adds the object and then its descendants, depth first. `persistent` is handed down unchanged, so
// the whole tree under a persistent root is marked; elsewhere the key is left out.
void addTree(const GameObject& go, bool persistent, json::Value& objects) {
    json::Value entry = json::Value::object();
    entry.set("path", objectPath(go));
    entry.set("activeSelf", go.activeSelf());
    entry.set("activeInHierarchy", go.activeInHierarchy());
    entry.set("position", vec3(go.transform().position()));
    if (persistent) entry.set("persistent", true);
    json::Value types = json::Value::emptyArray();
    for (const auto& c : go.components()) types.push(c->typeName());
    entry.set("components", std::move(types));
    // Components get the entry once the common members are in it. This has to stay ahead of the
    // push, which moves the entry away.
    for (const auto& c : go.components()) c->snapshot(entry);
    objects.push(std::move(entry));
    for (const Transform* child : go.transform().children()) addTree(child->gameObject(), persistent, objects);
}

// The scene's own index wins when it has one; otherwise its path is looked for on the list, and -1
// means it is not there.
int indexOnList(const Scene& scene, const std::vector<std::string>& buildList) {
    if (scene.buildIndex() >= 0) return scene.buildIndex();
    std::error_code ec;
    // With the error code this does not throw on a filesystem error but gives an empty path, and
    // then only the exact comparison below can match.
    const auto file = std::filesystem::weakly_canonical(scene.path(), ec);
    for (std::size_t i = 0; i < buildList.size(); ++i) {
        const std::string& entry = buildList[i];
        if (scene.path() == entry) return static_cast<int>(i);
        const std::string full = file.generic_string();
        // The slash makes the match begin at a directory boundary: "scenes/a.json" fits
        // "/game/scenes/a.json" but not "/game/myscenes/a.json".
        if (full.size() > entry.size() && full.ends_with("/" + entry)) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

std::string objectPath(const GameObject& go) {
    std::string path = go.name();
    // Each parent is put in front on the way up: "Button", then "Panel/Button", then
    // "Canvas/Panel/Button".
    for (const GameObject* p = go.parentObject(); p != nullptr; p = p->parentObject()) path = p->name() + "/" + path;
    return path;
}

json::Value takeSnapshot(Engine& engine, const std::vector<std::string>& buildList) {
    const Scene& active = engine.scenes().activeScene();
    json::Value out = json::Value::object();
    json::Value scene = json::Value::object();
    scene.set("index", indexOnList(active, buildList));
    scene.set("name", active.name());
    scene.set("file", active.path());
    out.set("scene", std::move(scene));
    out.set("frame", Time::frameCount());
    out.set("time", Time::unscaledTimeAsDouble());
    out.set("timeScale", Time::timeScale());

    json::Value objects = json::Value::emptyArray();
    for (const GameObject* root : active.rootObjects()) addTree(*root, false, objects);
    // Persistent objects are in a scene of their own, so walking the active scene alone would
    // leave them out.
    for (const GameObject* root : engine.scenes().persistentScene().rootObjects()) addTree(*root, true, objects);
    out.set("objects", std::move(objects));

    json::Value listener = json::Value::object();
    listener.set("volume", AudioDevice::listenerVolume());
    listener.set("paused", AudioDevice::listenerPaused());
    out.set("listener", std::move(listener));

    json::Value mixers = json::Value::emptyArray();
    for (const auto& mixer : AudioMixer::all()) {
        json::Value m = json::Value::object();
        m.set("name", mixer->name());
        json::Value parameters = json::Value::object();
        for (const auto& [name, dB] : mixer->parameters()) parameters.set(name, dB);
        m.set("parameters", std::move(parameters));
        mixers.push(std::move(m));
    }
    out.set("mixers", std::move(mixers));
    return out;
}

bool writeSnapshot(Engine& engine, const std::vector<std::string>& buildList, const std::filesystem::path& file) {
    std::error_code ec;
    // The error code is not looked at, since a directory that could not be made shows up as a
    // stream that fails to open.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << json::dump(takeSnapshot(engine, buildList), 2) << '\n';
    // Closed before the test, so that an error in writing out the last buffered bytes is noticed
    // too.
    stream.close();
    if (!stream) {
        Log::error("snapshot: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace cf
