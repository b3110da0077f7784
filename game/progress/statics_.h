#pragma once
// Process-wide globals: they live in memory only and start from the same defaults at every launch,
// so music and sound are both on again whenever the game starts. The few that describe the level
// being played (its player object, its objective, whether play has begun) live in the active
// scene's context instead: they read their defaults again in every new level. The opening
// cutscene's flag stays process-wide on purpose: once seen, it is not shown again until the
// game is launched anew.
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

class GameObject;
class Transform;

class statics_ {
public:
    static inline SceneSingleton<GameObject> currentPlayer;
    static inline int totalLevels = 10;
    static inline int scene_number_mainMenu = 1;
    static inline int scene_number_levelSelection = 2;
    static inline int scene_number_gamePlay = 3;
    static inline int currentWeaponList = 1;
    static inline bool music = true;
    static inline bool sound = true;
    static inline float UNI_VOLUME = 0.5f;
    static inline bool AUTO_FIRE = false;
    static inline SceneValue<std::string> levelObjective;
    static inline bool startCutscene1 = false;
    static inline int _currentWeaponDamage = 4;
    static inline int _currentWeaponStaminaCost = 1;
    static inline glm::vec3 playerlastPosition{0.f};
    static inline glm::quat playerlastRotation{0.f, 0.f, 0.f, 0.f};
    static inline SceneValue<bool> GAMEPLAY_STARTED{false};

    // Copies the world position, then the world rotation, of d onto s.
    static void posRotSet(Transform& s, const Transform& d);
    // Activates child `ind` of p and deactivates every other child.
    static void oneTrueAmongAll(const Transform& p, int ind);
    static void oneTrueAmongAll(const std::vector<GameObject*>& p, int ind);
    static void oneTrueAmongAll(const std::vector<Ref<GameObject>>& p, int ind);

    // The shared rate-us action of the pass panel and the main menu. The plug-in suite owns what
    // it does (analytics event, store page or native dialog) and installs it at start-up; the
    // game only knows that there is one.
    static void rateUsS();
    static void setRateUsAction(std::function<void()> action);
};

}  // namespace cf
