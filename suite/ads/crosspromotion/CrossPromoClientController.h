#pragma once
// The small rotating icon button of the menus: every 5 seconds it shows the next promoted game;
// pressing it opens that game's store page. Each screen has its own layout.
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "suite/ads/crosspromotion/AppDetails.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Button;
class Image;

class CrossPromoClientController : public Behaviour {
public:
    enum class ScreeName { MainMenu = 0, Loading = 1, GamePlay = 2, ItemSelection = 3 };
    enum class StatusOfCrossButtonShow { NO = 0, YES = 1 };
    enum class StatusOfDisplay { OFF = 0, ON = 1 };

    // The panel's layout on one screen, indexed by the screen's value.
    struct CrossPromoModel {
        ScreeName _screenName = ScreeName::MainMenu;
        StatusOfCrossButtonShow hideButtonShowstatus = StatusOfCrossButtonShow::NO;
        glm::vec3 iconPosition{0.f};  // x and y: the panel's anchored position
        glm::vec2 iconSize{0.f};      // the panel's size
        static void reflect(Reflector<CrossPromoModel>& r);
    };

    static CrossPromoClientController* Instance();

    std::vector<CrossPromoModel> _crossPromoModel;
    int currentIndex = 0;
    std::string currentURL;
    std::string currentPackage;
    Ref<Button> _crossPromoBtn;
    Ref<Image> badgeImage;
    Ref<GameObject> crossPromoPanel;
    Ref<GameObject> _hideButton;
    bool HideFlag = false;

    void ShowIcons(ScreeName screen);
    void HideIcons();
    void OnClick();
    void HideBtnClick();
    void ShowIconsAfterHiddenInterval();

    void awake() override;
    void start() override;
    void onDestroy() override;

    static void reflect(Reflector<CrossPromoClientController>& r);

private:
    void onCrossPromoIconLoaded(const std::vector<AppDetails>& list);
    Routine rotation(std::vector<AppDetails> games);

    static Ref<CrossPromoClientController> instance_;
    int iconSubscription_ = 0;
    bool registered_ = false;
    RoutineHandle rotation_;
};

}  // namespace cf
