/*
 * Shows a joystick and buttons on the screen and turns pointer presses on them into game input.
 * build() makes or reuses the widgets under the object's canvas, and onEnable() puts the object in
 * the list that live() returns. OnScreenControlsInput::sample() goes through that list: it takes
 * presses on a control out of the pointer events, keeps each as a claim until the pointer lifts,
 * offers axes and buttons from the claims and passes the result back through setState(). update()
 * then shows that state as brightness and knob position.
 */
#include "engine/render/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace cf {
namespace {

constexpr std::string_view knobName = "Knob";

struct Placement {
    glm::vec2 anchor;
    glm::vec2 position;  // layout units from the anchor (the canvas is 1280 x 720 units)
    float size;
};

// Thumbs rest at the bottom corners of a phone held sideways: the stick and the steering
// buttons on the left, the action buttons on the right.
Placement placementOf(std::string_view control, bool withJoystick) {
    if (control == OnScreenControls::joystickName) return {{0, 0}, {190, 190}, 240};
    // With a joystick in the corner the steering buttons move further right and shrink from 170 to
    // 130 units.
    if (control == "left") return withJoystick ? Placement{{0, 0}, {415, 90}, 130} : Placement{{0, 0}, {130, 130}, 170};
    if (control == "right") return withJoystick ? Placement{{0, 0}, {560, 90}, 130} : Placement{{0, 0}, {330, 130}, 170};
    if (control == "Fire1") return {{1, 0}, {-180, 180}, 220};
    // Above the first at the screen's edge, not beside it: there it stood over the right lane of
    // a road seen from behind the vehicle, where the tank run's tank drives.
    if (control == "Fire2") return {{1, 0}, {-180, 440}, 150};
    return {{1, 0}, {-420, 150}, 130};  // any other button name a scene asks for
}

// A soft-edged disc; `ring` leaves the middle faint, for the stick's base.
std::shared_ptr<const Sprite> discSprite(bool ring) {
    constexpr int n = 128;
    // Every byte starts at 255, so the picture is white throughout and the loop only has to write
    // the alpha.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2.f - 1.f;
            const float dy = (static_cast<float>(y) + 0.5f) / n * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // r is 1 at the rim, and (1 - r) * 64 is the distance from it in pixels: half a pixel
            // inside gives an alpha of 0.5, one pixel or more gives 1.
            float a = std::clamp((1.f - r) * n * 0.5f, 0.f, 1.f);  // one pixel of soft edge
            if (ring && r < 0.86f) a *= 0.35f;
            rgba[static_cast<std::size_t>((y * n + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(a * 255.f));
        }
    return Sprite::fromPixels(ring ? "onscreen-ring" : "onscreen-disc", n, n, std::move(rgba));
}

const std::shared_ptr<const Sprite>& sprite(bool ring) {
    static const std::shared_ptr<const Sprite> disc = discSprite(false), base = discSprite(true);
    return ring ? base : disc;
}

std::vector<OnScreenControls*>& liveList() {
    static std::vector<OnScreenControls*> list;
    return list;
}

template <class T>
T& need(GameObject& go) {
    if (T* t = go.getComponent<T>()) return *t;
    return *go.addComponent<T>();
}

GameObject& childNamed(GameObject& parent, std::string_view name) {
    if (Transform* t = parent.transform().find(name)) return t->gameObject();
    return GameObject::create(std::string(name), &parent.transform());
}

Image& picture(GameObject& go, bool ring) {
    Image& img = need<Image>(go);
    img.setSprite(sprite(ring));
    img.raycastTarget = false;  // presses go to the input source, not to the interface
    return img;
}

std::string labelOf(std::string_view button) {
    if (button == "left") return "<";
    if (button == "right") return ">";
    return std::string(button);
}

}  // namespace

const std::vector<OnScreenControls*>& OnScreenControls::live() { return liveList(); }

void OnScreenControls::awake() { build(); }

void OnScreenControls::build() {
    GameObject& root = gameObject();
    Canvas& canvas = need<Canvas>(root);
    canvas.sortingOrder = sortingOrder;

    // A copy of an object that had them already carries the widgets: reuse them by name.
    std::vector<std::string> controls;
    if (joystick) controls.emplace_back(joystickName);
    controls.insert(controls.end(), buttons.begin(), buttons.end());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const std::string& name = controls[i];
        GameObject& go = childNamed(root, name);
        const Placement p = placementOf(name, joystick);
        need<RectTransform>(go).place(p.anchor, p.position, {p.size, p.size});
        picture(go, name == joystickName);
        if (name == joystickName) {
            GameObject& knob = childNamed(go, knobName);
            // The knob sits in the middle at 0.45 of the base, 108 of 240 units; update() uses the
            // same ratio for its travel, so the two must change together.
            need<RectTransform>(knob).place({0.5f, 0.5f}, {0, 0}, {p.size * 0.45f, p.size * 0.45f});
            picture(knob, false);
            continue;
        }
        GameObject& label = childNamed(go, "Label");
        need<RectTransform>(label).place({0.5f, 0.5f}, {0, 0}, {p.size, p.size});
        Text& text = need<Text>(label);
        // labels runs parallel to buttons, but controls has the joystick in front: with it, i = 2
        // is buttons[1]. A missing or empty label falls back to labelOf().
        const std::size_t button = joystick ? i - 1 : i;
        const bool named = button < labels.size() && !labels[button].empty();
        text.text = named ? labels[button] : labelOf(name);
        text.fontSize = text.text.size() > 2 ? 26 : 48;
        text.alignment = TextAnchor::MiddleCenter;
        text.color = Color(1.f, 1.f, 1.f, 0.9f);
        text.raycastTarget = false;
    }
    update();
}

void OnScreenControls::onEnable() {
    auto& list = liveList();
    // The search keeps a second call from listing the object twice.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    if (Canvas* canvas = gameObject().getComponent<Canvas>()) canvas->setEnabled(true);
}

void OnScreenControls::onDisable() {
    std::erase(liveList(), this);
    // Clears the press as well, so that the controls do not come back with a button lit or the
    // knob off centre.
    setState({0.f, 0.f}, {});
    // Switched off, the controls are not shown either.
    if (Canvas* canvas = gameObject().getComponent<Canvas>()) canvas->setEnabled(false);
}

GameObject* OnScreenControls::control(std::string_view name) const {
    Transform* t = gameObject().transform().find(name);
    if (t == nullptr || !t->gameObject().activeInHierarchy()) return nullptr;
    // A widget can still be in the tree after its name was taken out of buttons or joystick was
    // switched off, so being found is not enough to count as a control.
    if (name != joystickName && std::find(buttons.begin(), buttons.end(), name) == buttons.end()) return nullptr;
    if (name == joystickName && !joystick) return nullptr;
    return &t->gameObject();
}

std::string OnScreenControls::controlAt(glm::vec2 point) const {
    // Buttons come before the joystick, so a button wins where the two overlap.
    std::vector<std::string> names(buttons.begin(), buttons.end());
    if (joystick) names.emplace_back(joystickName);
    for (const std::string& name : names) {
        const GameObject* go = control(name);
        if (go == nullptr) continue;
        const UiRect r = ui::screenRectOf(*go);
        // The pressed area is the largest circle that fits the rectangle, in line with the round
        // pictures: a press in a corner misses.
        const float radius = std::min(r.size().x, r.size().y) * 0.5f;
        const glm::vec2 d = point - r.center();
        if (radius > 0.f && d.x * d.x + d.y * d.y <= radius * radius) return name;
    }
    return {};
}

// Gives the stick's offset as a vector of length 1 at most. With a radius of 100, a point (30, 40)
// from the centre gives (0.3, 0.4), and a finger dragged out to (300, 400) is pulled back to (0.6,
// 0.8).
glm::vec2 OnScreenControls::deflection(glm::vec2 point) const {
    const GameObject* go = control(joystickName);
    if (go == nullptr) return {0.f, 0.f};
    const UiRect r = ui::screenRectOf(*go);
    const float radius = std::min(r.size().x, r.size().y) * 0.5f;
    if (radius <= 0.f) return {0.f, 0.f};
    glm::vec2 d = (point - r.center()) / radius;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 1.f) d /= length;
    return d;
}

void OnScreenControls::setState(glm::vec2 stick, std::set<std::string, std::less<>> held) {
    stick_ = stick;
    held_ = std::move(held);
}

void OnScreenControls::update() {
    const float rest = std::clamp(opacity, 0.f, 1.f);
    // A held control is brighter by 0.35, capped at 1: an opacity of 0.5 rises to 0.85.
    const float pressed = std::min(1.f, rest + 0.35f);
    for (const auto& child : gameObject().transform().children()) {
        GameObject& go = child->gameObject();
        if (Image* img = go.getComponent<Image>()) img->color.a = held(go.name()) ? pressed : rest;
        if (go.name() != joystickName) continue;
        if (Transform* k = go.transform().find(knobName)) {
            // The knob's travel is the base's radius less its own, 120 - 54 = 66 units, so at full
            // deflection it touches the rim from inside.
            const Placement p = placementOf(joystickName, true);
            if (auto* rt = k->gameObject().getComponent<RectTransform>())
                rt->anchoredPosition = stick_ * (p.size * 0.5f - p.size * 0.45f * 0.5f);
            if (Image* img = k->gameObject().getComponent<Image>()) img->color.a = held(joystickName) ? pressed : rest;
        }
    }
}

void OnScreenControls::reflect(Reflector<OnScreenControls>& r) {
    r.field("joystick", &OnScreenControls::joystick)
        .field("buttons", &OnScreenControls::buttons)
        .field("labels", &OnScreenControls::labels)
        .field("opacity", &OnScreenControls::opacity)
        .field("sortingOrder", &OnScreenControls::sortingOrder);
}

OnScreenControlsInput::OnScreenControlsInput(PointerPosition positions) : positions_(std::move(positions)) {}

void OnScreenControlsInput::sample(float, InputState& into) {
    // Presses on a control are taken out of the frame's events; the rest go on to the interface.
    std::vector<PointerEvent> passOn;
    for (const PointerEvent& e : into.pointerEvents) {
        auto claim = std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.pointerId == e.pointerId; });
        // A press that began in an earlier frame ends here, before the buttons are held below. One
        // that began in this same batch of events is only marked lifted, so a quick tap still
        // counts for one frame. The release of an unclaimed pointer goes on to the interface.
        if (e.phase == PointerEvent::Phase::Up) {
            if (claim == claims_.end()) passOn.push_back(e);
            else if (claim->fresh) claim->lifted = true;
            else claims_.erase(claim);
            continue;
        }
        if (claim != claims_.end()) claims_.erase(claim);  // a finger down again: its old press ended unseen
        bool taken = false;
        // Goes backwards so that the controls enabled last get the press first.
        for (auto it = OnScreenControls::live().rbegin(); it != OnScreenControls::live().rend() && !taken; ++it) {
            std::string name = (*it)->controlAt(e.position);
            if (name.empty()) continue;
            claims_.push_back(Claim{e.pointerId, Ref<OnScreenControls>(*it), std::move(name), e.position, false, true});
            taken = true;
        }
        if (!taken) passOn.push_back(e);
    }
    into.pointerEvents = std::move(passOn);

    struct State {
        glm::vec2 stick{0.f};
        std::set<std::string, std::less<>> held;
    };
    std::vector<std::pair<OnScreenControls*, State>> states;
    // Every live object starts with an empty state, so one without a claim is released by
    // setState() at the end.
    for (OnScreenControls* c : OnScreenControls::live()) states.push_back({c, State{}});
    for (Claim& claim : claims_) {
        OnScreenControls* owner = claim.owner.get();
        // The owner is looked up among the live ones before it is used, which also ends a claim
        // whose controls were disabled during the press.
        auto state = std::find_if(states.begin(), states.end(), [&](const auto& s) { return s.first == owner; });
        if (state == states.end()) {
            claim.lifted = true;  // hidden or gone: the press ends
            continue;
        }
        // A lifted claim keeps the place where it went down. For the others positions_ is asked,
        // and a pointer it has no answer for stays where it was; without that function only
        // pointer 0 can follow the mouse.
        if (!claim.lifted) {
            if (positions_) {
                if (const auto at = positions_(claim.pointerId)) claim.at = *at;
            } else if (claim.pointerId == 0 && into.mousePosition) {
                claim.at = *into.mousePosition;
            }
        }
        state->second.held.insert(claim.control);
        if (claim.control == OnScreenControls::joystickName) {
            state->second.stick = owner->deflection(claim.at);
            into.offerAxis("Horizontal", state->second.stick.x);
            into.offerAxis("Vertical", state->second.stick.y);
        } else {
            into.holdButton(claim.control);
        }
    }
    // Removed only after the loop, so that a tap has been handed on once. The claims that stay are
    // no longer fresh, and their release in a later frame ends them at once.
    std::erase_if(claims_, [](const Claim& c) { return c.lifted; });
    for (Claim& c : claims_) c.fresh = false;
    for (auto& [controls, state] : states) controls->setState(state.stick, std::move(state.held));
}

namespace render {
void registerOnScreenControls() { TypeRegistry::add<OnScreenControls>("OnScreenControls"); }
}  // namespace render

}  // namespace cf
