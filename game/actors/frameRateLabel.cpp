#include "game/actors/frameRateLabel.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace cf {

void frameRateLabel::rectangle::reflect(Reflector<rectangle>& r) {
    r.field("x", &rectangle::x).field("y", &rectangle::y).field("width", &rectangle::width).field("height", &rectangle::height);
}

void frameRateLabel::textStyle::reflect(Reflector<textStyle>& r) {
    r.field("fontSize", &textStyle::fontSize).field("textColor", &textStyle::textColor).field("alignment", &textStyle::alignment);
}

void frameRateLabel::start() {
    makeOverlay();
    startCoroutine(measure());
}

Routine frameRateLabel::measure() {
    depth = 2;
    // Every wait is in real time: a game-time wait taken at a time scale of 1 would last hours
    // once the game pauses at 0.0001 (and forever at 0), leaving the last rate on screen
    // through the pause, and one taken while paused would leave "Pause" up long after play
    // resumes. The readout follows the time scale within half a second either way.
    for (;;) {
        if (Time::timeScale() != 1.f) {
            label = "Pause";
            co_await waitRealtime(kRefresh);
            continue;
        }
        co_await waitRealtime(kSampleWait);
        // Paused during the sample: the scaled frame time says nothing about the rate.
        if (Time::timeScale() != 1.f) continue;
        const float dt = Time::deltaTime();
        if (dt > 0.f) {
            count = 1.f / dt;
            label = "FPS :" + std::to_string(static_cast<long long>(std::nearbyint(count)));
        }
        co_await waitRealtime(kRefresh);
    }
}

void frameRateLabel::makeOverlay() {
    GameObject& layer = GameObject::create("fps3 overlay", &transform());
    canvas = layer.addComponent<Canvas>();
    canvas->scaleWithScreenSize = false;
    GameObject& labelObject = GameObject::create("fps3 label", &layer.transform());
    place = labelObject.addComponent<RectTransform>();
    text = labelObject.addComponent<Text>();
    text->raycastTarget = false;
    overlay = &layer;
    draw();
}

void frameRateLabel::update() { draw(); }

void frameRateLabel::draw() {
    if (!text || !place || !canvas) return;
    canvas->sortingOrder = kFrontOrder - depth;
    place->anchorMin = place->anchorMax = place->pivot = {0.f, 1.f};
    place->anchoredPosition = {recc.x, -recc.y};
    place->sizeDelta = {recc.width, recc.height};
    text->fontSize = gui1.fontSize;
    text->color = gui1.textColor;
    text->alignment = gui1.alignment;
    if (text->text != label) text->setText(label);
}

void frameRateLabel::onDestroy() {
    if (overlay) GameObject::destroy(*overlay);
}

void frameRateLabel::reflect(Reflector<frameRateLabel>& r) { r.field("recc", &frameRateLabel::recc).field("gui1", &frameRateLabel::gui1); }

}  // namespace cf
