#pragma once
// The fire phase's controls: two extinguisher nozzles, each with a spray button (held) and a
// refill button (tapped), over the fire bar. While a nozzle sprays the bar falls, otherwise the
// fire grows; both rates apply once per frame, scaled by `constRate`. An extinguisher empties
// after `limit_gallon` seconds of spraying and is pumped back in steps of 2 %; the tap after
// 100 % makes it usable again. The level passes at 0.01 or less and fails above 0.98.
// The virtual buttons "Fire1" and "Fire2" (space and left shift on a keyboard) hold nozzles 0
// and 1 like their spray buttons, once the instruction panel is put away.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class GameObject;
class Image;

class extinguisherControls : public Behaviour {
public:
    // The frame the fire rates are tuned for: one 60 Hz step.
    static constexpr float kTunedFrame = static_cast<float>(1.0 / 60.0);
    static constexpr float kFailAbove = 0.98f;
    static constexpr float kPassAtOrBelow = 0.01f;
    static constexpr int kRefillStep = 2;
    static constexpr int kTimerSeconds = 400;

    std::vector<Ref<GameObject>> sprayButtons;   // child 0 the refill percentage, child 1 a hand hint
    std::vector<Ref<GameObject>> refillButtons;  // child 1 a hand hint
    AssetRef<Sprite> sprEmpty;
    float limit_gallon = 5.f;
    Ref<GameObject> totalBar;
    Ref<Image> fireBar;
    float fBar_startValue = 0.5f;
    float fBar_reduceRate = 5.f;
    float fBar_IncRate = 5.f;
    std::vector<Ref<GameObject>> sprayGParts;
    Ref<AudioSource> soundSpl;
    float constRate = 0.f;
    // Optional: the fire phase's instruction panel, put away when its confirmation is pressed.
    Ref<GameObject> instructionPanel;
    // Optional: the controls' own interface (bar and buttons); hidden while a level panel (pause,
    // continue offer, pass, fail) is up or the level is over, so nothing is drawn over a panel.
    Ref<GameObject> controlsUI;

    void start() override;
    void update() override;

    void sprayFuncDown(int i);
    void sprayFuncUp(int i);
    void refillFunc(int i);
    void ButtonOkConfirm();
    void sprayOn(int i);
    void sprayOff(int i);
    void checkPress(int i);
    void fireProgress();
    void refreshIndications1();
    void refreshIndications2(int i);

    // The selected extinguisher's spraying time and its bonus on the extinguishing rate.
    struct extinguisher {
        float sprayTime;
        float bonus;
    };
    static extinguisher extinguisherFor(int item, float defaultSprayTime);
    // Rates as the log shows them ("5", "5.4").
    static std::string formatRate(float v);

    bool empty(int i) const { return valid(i) && emptiedTank[static_cast<std::size_t>(i)]; }
    bool spraying(int i) const { return valid(i) && sprBool[static_cast<std::size_t>(i)]; }
    bool sprayingInProgress() const { return fBar_IncBool; }
    float sprayedSeconds(int i) const { return valid(i) ? currentDurSpray[static_cast<std::size_t>(i)] : 0.f; }
    int refillPercent(int i) const { return valid(i) ? percentageRefill[static_cast<std::size_t>(i)] : 0; }

    static void reflect(Reflector<extinguisherControls>& r);

private:
    bool valid(int i) const { return i == 0 || i == 1; }
    bool checkNozzle(int i, const char* what) const;
    GameObject* child(const std::vector<Ref<GameObject>>& buttons, int i, int k) const;
    void showPercent(int i, bool shown);
    void setEmptyLook(const std::vector<Ref<GameObject>>& buttons, int i, bool emptyLook);
    void readNozzleButtons();
    void hideUnderPanels();

    std::array<bool, 2> emptiedTank{};
    std::array<bool, 2> sprayPressed{};  // by the on-screen button
    std::array<bool, 2> buttonHeld{};    // by the virtual button (a key)
    std::array<float, 2> currentDurSpray{};
    std::array<int, 2> percentageRefill{};
    bool fBar_IncBool = false;
    std::array<bool, 2> sprBool{};
    std::string handInd = "handIndi";
    std::string handIndRefill = "handIndiRefill";
};

}  // namespace cf
