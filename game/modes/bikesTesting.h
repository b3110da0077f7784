#pragma once
// Shared by the bike levels' tests: the level spine's small gameplay scene plus the bike mode: a
// ten-level table (odd levels untimed, health 1 in levels 1 to 5 and 2 after, speed 3 + level),
// eight two-point paths far apart, the controller with its two inactive enemy bikes (each with a
// health bar on the HUD and a stand-in fall tween) and the enemy counter.
#include <string>

#include "engine/core/Time.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/registerMotionTypes.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/registerPhysicsTypes.h"
#include "engine/platform/Handheld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/registerRenderTypes.h"
#include "engine/ui/Image.h"
#include "game/modes/controllerBikes.h"
#include "game/modes/healthScript.h"
#include "game/modes/levelDesignBikes.h"
#include "game/modes/registerBikeTypes.h"
#include "game/play/playTesting.h"

namespace cf::biketest {

// Stands in for the scene effects' generic tween: the bike levels only switch it on.
class FallTween : public Behaviour {
public:
    static void reflect(Reflector<FallTween>&) {}
};

inline std::string levelRows() {
    std::string rows;
    for (int level = 1; level <= 10; ++level) {
        if (!rows.empty()) rows += ", ";
        rows += R"({ "useTime": )" + std::string(level % 2 == 0 ? "true" : "false") + R"(, "time": )" +
                std::to_string(30 + level) + R"(, "health": )" + std::to_string(level <= 5 ? 1 : 2) +
                R"(, "speed": )" + std::to_string(3 + level) + " }";
    }
    return rows;
}

inline std::string paths() {
    std::string out;
    for (int p = 0; p < 8; ++p) {
        const std::string n = std::to_string(p), x = std::to_string(p * 100);
        if (!out.empty()) out += ", ";
        out += R"({ "name": "Path)" + n + R"(", "children": [ { "name": "P)" + n + R"(a", "position": [)" + x +
               R"(, 0, 0] }, { "name": "P)" + n + R"(b", "position": [)" + x + R"(, 0, 400] } ] })";
    }
    return out;
}

inline std::string enemy(int i) {
    const std::string n = std::to_string(i);
    return R"({ "name": "Enemy)" + n + R"(", "active": false, "components": [
        { "type": "PathFollower" }, { "type": "Rigidbody", "isKinematic": true }, { "type": "BoxCollider", "size": [1, 1.5, 2] },
        { "type": "tweenGeneric", "enabled": false },
        { "type": "healthScript", "hp_bar": { "ref": "fill)" + n + R"(", "component": "Image" },
          "bc": { "playerHBody": { "ref": "rider)" + n + R"(" }, "body": { "ref": "body)" + n + R"(" },
                  "wheel1": { "ref": "wheelA)" + n + R"(" }, "wheel2": { "ref": "wheelB)" + n + R"(" } } } ],
      "children": [
        { "id": "rider)" + n + R"(", "name": "Rider)" + n + R"(", "components": [ { "type": "MeshRenderer", "mesh": "capsule",
            "materials": [ { "color": [0.1, 0.1, 0.1] } ] } ] },
        { "id": "body)" + n + R"(", "name": "Body)" + n + R"(", "components": [ { "type": "MeshRenderer", "mesh": "cube",
            "materials": [ { "color": [0.2, 0.2, 0.2] }, { "color": [0.9, 0.9, 0.9] } ] } ] },
        { "id": "wheelA)" + n + R"(", "name": "WheelA)" + n + R"(", "components": [ { "type": "MeshRenderer", "mesh": "cylinder",
            "materials": [ { "color": [0, 0, 0] }, { "color": [0.3, 0.3, 0.3] }, { "color": [0.5, 0.5, 0.5] } ] } ] },
        { "id": "wheelB)" + n + R"(", "name": "WheelB)" + n + R"(", "components": [ { "type": "MeshRenderer", "mesh": "cylinder",
            "materials": [ { "color": [0, 0, 0] }, { "color": [0.3, 0.3, 0.3] }, { "color": [0.5, 0.5, 0.5] } ] } ] } ] })";
}

inline std::string bar(int i) {
    const std::string n = std::to_string(i);
    return R"({ "name": "Bar)" + n + R"(", "children": [ { "name": "Back)" + n + R"(", "children": [
        { "id": "fill)" + n + R"(", "name": "Fill)" + n + R"(", "components": [ { "type": "Image" } ] } ] } ] })";
}

inline std::string bikeObjects() {
    return R"(,
  { "id": "designer", "name": "BikeLevels", "components": [ { "type": "levelDesignBikes",
      "levelData": [ )" + levelRows() + R"( ], "tc": { "ref": "timer", "component": "timeController" } } ] },
  { "id": "paths", "name": "Paths", "children": [ )" + paths() + R"( ] },
  { "name": "Bikes", "components": [ { "type": "controllerBikes", "parentWayps": { "ref": "paths" },
      "lDesigner": { "ref": "designer", "component": "levelDesignBikes" }, "veh": { "ref": "count", "component": "Text" } } ],
    "children": [ )" + enemy(0) + ", " + enemy(1) + R"( ] },
  { "name": "EnemyBars", "children": [ )" + bar(0) + ", " + bar(1) + R"( ] },
  { "id": "count", "name": "EnemyCount", "components": [ { "type": "Text" } ] })";
}

class BikeTest : public playtest::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        physics::registerTypes();
        motion::registerTypes();
        render::registerTypes();
        modes::registerBikeTypes();
        TypeRegistry::add<FallTween>("tweenGeneric");
    }
    // Loads level `level` and confirms its objective: the enemies ride at time scale 1.
    void playBikes(int level) {
        loadLevel(level, bikeObjects());
        ui().OK_gameplayStart();
        frames(1);
    }

    GameObject& enemyObject(int i) { return obj("Enemy" + std::to_string(i)); }
    healthScript& enemy(int i) { return *enemyObject(i).getComponent<healthScript>(); }
    PathFollower& follower(int i) { return *enemyObject(i).getComponent<PathFollower>(); }
    // The index of the path enemy `i` rides, -1 for none.
    int pathOf(int i) {
        GameObject* path = follower(i).path.get();
        for (int p = 0; p < 8; ++p)
            if (path == &obj("Path" + std::to_string(p))) return p;
        return -1;
    }
    bool falling(int i) { return enemyObject(i).getComponent<FallTween>()->enabled(); }
    std::string counter() { return text("EnemyCount"); }

    // A collision with an object on `layer`, as physics reports it to the enemy.
    void bump(int i, int layer = healthScript::kHitLayer) {
        if (rammer == nullptr) {
            rammer = &GameObject::create("Rammer");
            rammer->transform().setPosition({0, 0, -500});
            rammer->addComponent<BoxCollider>();
        }
        rammer->setLayer(layer);
        Collision c;
        c.collider = rammer->getComponent<Collider>();
        enemy(i).onCollisionEnter(c);
    }
    // Hits enemy `i` `n` times, each after its immunity has worn off.
    void hitTimes(int i, int n) {
        for (int k = 0; k < n; ++k) {
            bump(i);
            gameSeconds(1.1);
        }
    }

    GameObject* rammer = nullptr;
};

}  // namespace cf::biketest
