#pragma once
// Globals of the game. Process-wide, in memory only, and back at the same defaults at every
// launch: the scene build indices and level count (fixed facts of the build), the music and sound
// switches and the menu music volume (settings the player sets in the menus; music and sound are
// on again whenever the game starts), the auto-fire switch (a control setting the player keeps
// from level to level) and the opening cutscene's flag (once seen, it is not shown again until the
// game is launched anew).
// Everything that describes the level being played (its player object and last pose, its
// objective, whether play has begun, the weapon in hand) lives in the active scene's context
// instead: it reads its default again in every new level and goes with the level.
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

class gameGlobals {
public:
    static inline SceneSingleton<GameObject> currentPlayer;
    static inline int totalLevels = 10;
    static inline int scene_number_mainMenu = 1;
    static inline int scene_number_levelSelection = 2;
    static inline int scene_number_gamePlay = 3;
    static inline SceneValue<int> currentWeaponList{1};
    static inline bool music = true;
    static inline bool sound = true;
    static inline float UNI_VOLUME = 0.5f;
    static inline bool AUTO_FIRE = false;
    static inline SceneValue<std::string> levelObjective;
    static inline bool startCutscene1 = false;
    static inline SceneValue<int> _currentWeaponDamage{4};
    static inline SceneValue<int> _currentWeaponStaminaCost{1};
    static inline SceneValue<glm::vec3> playerlastPosition{glm::vec3(0.f)};
    static inline SceneValue<glm::quat> playerlastRotation{glm::quat(0.f, 0.f, 0.f, 0.f)};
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
