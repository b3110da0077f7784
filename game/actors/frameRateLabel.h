#pragma once
// Development aid: "FPS :<n>" in the top-left corner, refreshed twice a second, or "Pause"
// while the game runs at any time scale other than 1.
//
// The label is drawn like an immediate-mode screen label: at `recc` (pixels from the top-left
// corner of the screen) in the style `gui1`, on an overlay of its own above the game's
// interface (a lower drawing depth is nearer the front).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace cf {

template <class T>
class Reflector;
class Canvas;
class RectTransform;

class frameRateLabel : public Behaviour {
public:
    struct rectangle {
        float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
        static void reflect(Reflector<rectangle>& r);
    };
    struct textStyle {
        int fontSize = 14;
        Color textColor = Color::white();
        TextAnchor alignment = TextAnchor::UpperLeft;
        static void reflect(Reflector<textStyle>& r);
    };

    // Overlays at drawing depth d sort at kFrontOrder - d, in front of every game canvas.
    static constexpr int kFrontOrder = 1000;
    static constexpr float kRefresh = 0.5f;
    static constexpr float kSampleWait = 0.1f;

    rectangle recc{5.f, 40.f, 100.f, 25.f};
    textStyle gui1;

    void start() override;
    void update() override;
    void onDestroy() override;

    const std::string& shown() const { return label; }
    int drawingDepth() const { return depth; }
    Text* drawnText() const { return text.get(); }

    static void reflect(Reflector<frameRateLabel>& r);

private:
    Routine measure();
    void makeOverlay();
    void draw();

    std::string label;
    float count = 0.f;
    int depth = 0;
    Ref<GameObject> overlay;
    Ref<Canvas> canvas;
    Ref<RectTransform> place;
    Ref<Text> text;
};

}  // namespace cf
