#pragma once
// Every persisted progress key of the game lives here; other code reads and writes progress only
// through these operations. Numbered keys are the prefix followed by the decimal number with no
// separator ("GUNS" + 0 is "GUNS0"). Unlock flags store 10 (unlocked) or 0 (locked).
#include <string>

namespace cf {

class playerProgress {
public:
    static inline const std::string OpenLevels = "OPENLEVELS";
    static inline const std::string CurrentLevel = "CURRENTLEVEL";
    static inline const std::string Mode = "MODE";
    static inline const std::string Once = "initOnce";
    static inline const std::string GUNS = "GUNS";
    static inline const std::string CASH = "CASH";
    static inline const std::string ITEMS = "ITEMS";
    static inline const std::string currentSword = "currentSword";
    static inline const std::string Sessions = "sessions";
    static inline const std::string high_score = "high_score";
    // Declared for the sword and axe shop that never shipped; nothing reads them.
    static inline const std::string AllSwords = "AllSwords";
    static inline const std::string AllAxes = "AllAxes";
    static inline const std::string currentAxe = "currentAxe";

    static void onceInADevice();

    static int getOpenLevels();
    static void setOpenLevels(int num);
    static int getMode();
    static void setMode(int num);
    static int getCurrentLevel();
    static void setCurrentLevel(int num);
    static int getCurrentLevel(int mode);
    static void setCurrentLevel(int mode, int num);

    static bool gunIsUnlocked(int i);
    static void unlockThisGun(int i);
    static void lockThisGun(int i);
    static int getCurrentGun();
    static void setCurrentGun(int x);

    static bool ITEMIsUnlocked(int i);
    static void unlockThisITEM(int i);
    static void lockThisITEM(int i);
    static int getCurrentITEM();
    static void setCurrentITEM(int x);

    static int getCash();
    static void setCash(int cashi);
    static void addCash(int cashi);
    static bool deductCash(int ded);

    static int getCurrentSword();
    static void setCurrentSword(int x);

    static int getSession(int x);
    static void setSession(int x, int value);
    static void addSession(int x);

    static int getHIGHSCORE(int mode);
    static void setHIGHSCORE(int mode, int value);
    static float getHIGHSCOREf(int mode);
    static void setHIGHSCOREf(int mode, float value);

    // "GUNS" + 3 -> "GUNS3"; negative numbers keep their minus sign.
    static std::string numbered(const std::string& prefix, int n) { return prefix + std::to_string(n); }
};

}  // namespace cf
