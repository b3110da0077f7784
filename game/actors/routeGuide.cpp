#include "game/actors/routeGuide.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/actors/avatarWalker.h"

namespace cf {

namespace {

// Markers are parked this far under the city between their uses.
constexpr float kParkedBelow = -20.f;
constexpr float kFlashAlpha = 0.45f;
constexpr float kPi = 3.14159265f;
constexpr float kReplanEvery = 1.f;  // metres

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// Whether the player steers this object now; null answer for an object without controls.
int controlledNow(const GameObject& go) {
    if (const auto* walker = go.getComponent<avatarWalker>()) return walker->enabled() ? 1 : 0;
    if (const auto* car = go.getComponent<VehicleController>()) return car->isPlayerControlled() ? 2 : 0;
    return -1;
}

}  // namespace

void routeGuide::awake() { instance = Ref<routeGuide>(this); }

void routeGuide::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void routeGuide::start() {
    if (!roadsRead_) roads_ = RoadGraph::fromScene();
    roadsRead_ = true;
    show(false);
    if (flash) flash->gameObject().setActive(false);
}

GameObject* routeGuide::currentMarker() const {
    for (const Ref<GameObject>& m : markers) {
        GameObject* go = m.get();
        if (go == nullptr || !go->activeInHierarchy() || go->transform().position().y <= kParkedBelow) continue;
        if (std::any_of(done_.begin(), done_.end(), [go](const Ref<GameObject>& d) { return d.get() == go; })) continue;
        return go;
    }
    return nullptr;
}

void routeGuide::markerDone(GameObject& marker) {
    markerOpen(marker);
    done_.push_back(Ref<GameObject>(&marker));
}

void routeGuide::markerOpen(GameObject& marker) {
    std::erase_if(done_, [&marker](const Ref<GameObject>& d) { return !d || d.get() == &marker; });
}

GameObject* routeGuide::currentPlayer() const {
    // A walker in play comes first: the vehicle they are walking to may already be running.
    GameObject* vehicle = nullptr;
    auto consider = [&](GameObject& go) -> GameObject* {
        if (!go.activeInHierarchy()) return nullptr;
        const int kind = controlledNow(go);
        if (kind == 1) return &go;
        if (kind == 2 && vehicle == nullptr) vehicle = &go;
        return nullptr;
    };
    for (const Ref<Transform>& p : players) {
        Transform* t = p.get();
        if (t == nullptr || !t->gameObject().activeInHierarchy()) continue;
        if (controlledNow(t->gameObject()) >= 0) {
            if (GameObject* w = consider(t->gameObject())) return w;
            continue;
        }
        for (Transform* child : t->children())
            if (GameObject* w = consider(child->gameObject())) return w;
    }
    return vehicle;
}

void routeGuide::lateUpdate() {
    GameObject* marker = currentMarker();
    GameObject* player = currentPlayer();
    notePass(marker, marker != nullptr ? marker->transform().position() : glm::vec3(0.f));
    fadeFlash();
    if (marker == nullptr || player == nullptr) {
        route_.clear();
        distance_ = 0.f;
        guiding_ = false;
        show(false);
        return;
    }
    const glm::vec3 at = player->transform().position();
    const glm::vec2 from = flat(at), to = flat(marker->transform().position());
    lastDirect_ = std::min(lastDirect_, glm::length(to - from));
    const bool walking = player->getComponent<avatarWalker>() != nullptr;
    // How fast the player goes over the ground, once for the look ahead, the hint and the
    // speedometer: what rides on a body has a speed, anyone else none.
    const auto* body = player->getComponent<Rigidbody>();
    const std::optional<float> groundSpeed =
        body != nullptr ? std::optional<float>(glm::length(flat(body->velocity()))) : std::nullopt;
    const float ahead = lookAheadFor(groundSpeed.value_or(0.f));
    // The way is worked out again once the player has gone a metre, or the marker or who is
    // followed has changed: in between, the last one is as good.
    const bool stale = !guiding_ || walking != plannedWalking_ || glm::length(from - plannedFrom_) >= kReplanEvery ||
                       glm::length(to - plannedTo_) > 1e-3f;
    if (stale) {
        plan(from, to, walking);
        plannedFrom_ = from;
        plannedTo_ = to;
        plannedWalking_ = walking;
    }
    if (stale || std::abs(ahead - lookAhead_) >= kReplanEvery) {
        lookAhead_ = ahead;
        aimAlong(plannedFrom_, walking);
    }
    guiding_ = true;
    show(true);
    const glm::vec2 d = aim_ - from;
    const float yaw = glm::length(d) > 1e-3f ? std::atan2(d.x, d.y) * 180.f / kPi : 0.f;
    transform().setPosition(at + glm::vec3(0.f, walking ? walkerHeight : height, 0.f));
    transform().setRotation(math::fromEuler({0.f, yaw, 0.f}));
    faceTheView(glm::vec3(std::sin(yaw * kPi / 180.f), 0.f, std::cos(yaw * kPi / 180.f)), walking,
                walking ? nullptr : &player->transform());
    showDistance(std::lround(distance_));
    showHint(walking ? nullptr : player, walking ? 0.f : groundSpeed.value_or(0.f));
    showSpeed(walking ? std::nullopt : groundSpeed);
}

void routeGuide::plan(glm::vec2 from, glm::vec2 to, bool walking) {
    if (walking && glm::length(to - from) < walkStraight) route_ = {to};
    else route_ = roads_.route(from, to);
    distance_ = 0.f;
    glm::vec2 last = from;
    for (const glm::vec2& p : route_) {
        distance_ += glm::length(p - last);
        last = p;
    }
}

float routeGuide::lookAheadFor(float metresPerSecond) const {
    // A walker keeps to the shortest look; what rides on a body looks as far as it goes.
    return std::max(turnAhead, metresPerSecond * turnAheadTime);
}

void routeGuide::aimAlong(glm::vec2 from, bool walking) {
    // The arrow shows the spot `lookAhead_` metres along the road's centreline from where the
    // player is: it leads a player who drifted to the kerb back to the middle, and swings
    // round a corner as the junction comes near rather than on top of it.
    glm::vec2 prev = walking && route_.size() == 1 ? from : roads_.empty() ? from : roads_.nearestOnRoad(from);
    aim_ = route_.empty() ? prev : route_.back();
    findNextTurn(prev);
    float left = lookAhead_;
    for (const glm::vec2& next : route_) {
        const float piece = glm::length(next - prev);
        if (piece >= left) {
            aim_ = prev + (next - prev) * (left / piece);
            break;
        }
        left -= piece;
        prev = next;
    }
}

// A corner of the route where the way bends by more than a lane change would; a last short
// piece (a marker at the kerb beside the road) is no turn.
void routeGuide::findNextTurn(glm::vec2 start) {
    constexpr float kTurnSine = 0.5f;     // 30 degrees
    constexpr float kShortestLeg = 12.f;  // metres
    nextTurnIn_ = 0.f;
    nextTurnSide_ = 0;
    float along = 0.f;
    glm::vec2 a = start;
    for (std::size_t i = 0; i + 1 < route_.size(); ++i) {
        const glm::vec2 b = route_[i], c = route_[i + 1];
        const float in = glm::length(b - a), out = glm::length(c - b);
        along += in;
        if (in < 1e-3f) continue;
        if (out < kShortestLeg) break;
        const glm::vec2 u = (b - a) / in, v = (c - b) / out;
        const float cross = u.x * v.y - u.y * v.x;  // x east, y north: positive bends left
        if (std::abs(cross) > kTurnSine && glm::dot(u, v) < 0.9f) {
            nextTurnIn_ = along;
            nextTurnSide_ = cross > 0.f ? -1 : 1;
            nextTurnFrom_ = u;
            return;
        }
        a = b;
    }
}

// Written when what it says changes: the metres to a turn go in steps of ten.
void routeGuide::showHint(const GameObject* vehicle, float v) {
    Text* text = hintText.get();
    if (text == nullptr) return;
    enum Kind { kNothing, kStop, kTurnLeft, kTurnRight, kLeftNow, kRightNow, kTurnAround, kStand };
    int kind = kNothing;
    long metres = 0;
    // The turns are the route's; a vehicle that faces away from the way (one that rolled past a
    // junction) has to turn round first, whatever the route does next.
    // Far off the way (more than 60 degrees), it has to turn to it now, the way the arrow shows.
    const glm::vec2 way = aim_ - flat(transform().position());
    const glm::vec2 facing = vehicle != nullptr ? flat(vehicle->transform().forward()) : glm::vec2(0.f);
    float ahead = 1.f, toLeft = 0.f;
    if (glm::length(way) > 1e-3f && glm::length(facing) > 1e-3f) {
        const glm::vec2 w = glm::normalize(way), f = glm::normalize(facing);
        ahead = glm::dot(w, f);
        toLeft = f.x * w.y - f.y * w.x;  // x east, y north: positive when the way is to the left
    }
    // How far this vehicle goes before it is down to `speed`: the look, then a steady brake.
    const auto slowingFrom = [&](float speed) {
        if (stopHintBraking <= 0.f || v <= speed) return 0.f;
        return v * stopHintTime + (v * v - speed * speed) / (2.f * stopHintBraking);
    };
    float stopFrom = stopHintFrom;
    if (vehicle != nullptr && !(nextTurnSide_ != 0 && nextTurnIn_ < distance_)) stopFrom = std::max(stopFrom, slowingFrom(0.f));
    bool slowDown = false;
    if (vehicle != nullptr && distance_ <= stopFrom) {
        kind = kStop;
    } else if (vehicle == nullptr && distance_ <= standHintFrom) {
        kind = kStand;
    } else if (ahead < -0.5f) {
        kind = kTurnAround;
    } else if (ahead < 0.5f) {
        kind = toLeft > 0.f ? kLeftNow : kRightNow;
    } else if (nextTurnSide_ != 0 && nextTurnIn_ <= turnHintFrom &&
               (vehicle == nullptr || glm::dot(nextTurnFrom_, glm::normalize(facing)) > 0.8f)) {
        // A vehicle hears of a turn it comes to by going on ahead, not of one at the end of a
        // leg it is not driving along yet (the way back onto the road from the pavement).
        metres = std::lround(nextTurnIn_ / 10.f) * 10;
        const bool now = metres <= 10;
        kind = nextTurnSide_ < 0 ? (now ? kLeftNow : kTurnLeft) : (now ? kRightNow : kTurnRight);
        if (now) metres = 0;
        // Too fast for the corner: a long vehicle that takes it at speed runs wide onto the
        // pavement.
        slowDown = vehicle != nullptr && nextTurnIn_ <= slowingFrom(cornerSpeed);
    }
    const int shown = kind * 100000 + (slowDown ? 50000 : 0) + static_cast<int>(metres);
    if (shown == shownHint_) return;
    shownHint_ = shown;
    switch (kind) {
    case kStop: text->setText("Stop on the marker"); break;
    case kTurnLeft: text->setText(std::string(slowDown ? "Slow down\n" : "") + "Turn left in " + std::to_string(metres) + " m"); break;
    case kTurnRight: text->setText(std::string(slowDown ? "Slow down\n" : "") + "Turn right in " + std::to_string(metres) + " m"); break;
    case kLeftNow: text->setText(slowDown ? "Slow down\nTurn left now" : "Turn left now"); break;
    case kRightNow: text->setText(slowDown ? "Slow down\nTurn right now" : "Turn right now"); break;
    case kTurnAround: text->setText("Turn around"); break;
    case kStand: text->setText("Stand on the marker"); break;
    default: text->setText(""); break;
    }
}

void routeGuide::faceTheView(glm::vec3 heading, bool keepAbove, const Transform* steered) {
    if (!arrowFace) return;
    // The view on screen is the camera drawn last.
    const Camera* camera = Camera::drawnLast();
    glm::quat local{1.f, 0.f, 0.f, 0.f};
    keepItsSizeOnScreen(camera != nullptr ? glm::length(camera->transform().position() - arrowFace->position()) : fullSizeFrom,
                        keepAbove ? walkerScale : 1.f);
    if (camera != nullptr) {
        // The shape's face (its up) looks at the camera, and it points on the screen the way a
        // compass needle would: up for straight on, to the side by as many degrees as the way
        // turns from straight on. The heading seen in perspective from a low camera behind would
        // make a way ten degrees off look like forty, and a player steers too far. Straight on
        // is where the camera looks for a walker, whose keys go the camera's way, and where the
        // vehicle points for a driver, whose keys turn the wheels: the chase camera trails the
        // heading through a bend, and an arrow read against it would say "straight" to a
        // vehicle already turning off the road.
        const glm::vec3 at = arrowFace->position();
        const glm::vec3 toCamera = camera->transform().position() - at;
        const Transform& eye = camera->transform();
        const glm::vec2 look = flat(steered != nullptr ? steered->forward() : eye.forward());
        const glm::vec2 side = steered != nullptr ? glm::vec2(look.y, -look.x) : flat(eye.right());
        if (glm::length(toCamera) > 1e-3f && glm::length(look) > 1e-3f && glm::length(side) > 1e-3f) {
            const glm::vec3 up = glm::normalize(toCamera);
            const glm::vec2 way = flat(heading);
            const float turn = std::atan2(glm::dot(way, glm::normalize(side)), glm::dot(way, glm::normalize(look)));
            const glm::vec3 onScreen = eye.up() * std::cos(turn) + eye.right() * std::sin(turn);
            const glm::vec3 along = onScreen - glm::dot(onScreen, up) * up;
            if (glm::length(along) > 1e-4f) {
                const glm::vec3 forward = glm::normalize(along);
                const glm::vec3 right = glm::cross(up, forward);
                const glm::quat world = glm::quat_cast(glm::mat3(right, up, forward));
                local = glm::inverse(transform().rotation()) * world;
            }
        }
    }
    arrowFace->setLocalRotation(glm::normalize(local));
    arrowFace->setLocalPosition(glm::vec3(0.f));
    if (keepAbove && camera != nullptr) liftOverTheWalker(camera->transform().up());
}

// Seen from behind, an arrow that points on up the screen runs its tail down the screen, and
// on foot that tail lies over the walker: the shape is moved up the screen until all of it is
// above the point it hangs from, which is over the walker's head.
void routeGuide::liftOverTheWalker(glm::vec3 screenUp) {
    const glm::vec3 anchor = arrowFace->position();
    const glm::mat4 face = arrowFace->localToWorldMatrix();
    float lowest = 0.f;
    for (const Transform* part : arrowFace->children()) {
        const glm::vec3 c = part->localPosition(), h = part->localScale() * 0.5f;
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner = c + glm::vec3(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z);
            lowest = std::min(lowest, glm::dot(glm::vec3(face * glm::vec4(corner, 1.f)) - anchor, screenUp));
        }
    }
    if (lowest < 0.f) arrowFace->setPosition(anchor - screenUp * lowest);
}

// The HUD's text is written when the whole metres change, not every frame.
void routeGuide::showDistance(long metres) {
    Text* text = distanceText.get();
    if (text == nullptr || (text == shownOn_.get() && metres == shownMetres_)) return;
    text->setText(std::to_string(metres) + " m");
    shownOn_ = Ref<Text>(text);
    shownMetres_ = metres;
}

void routeGuide::showSpeed(std::optional<float> metresPerSecond) {
    Text* text = speedText.get();
    if (text == nullptr) return;
    const bool on = metresPerSecond.has_value();
    if (text->gameObject().activeSelf() != on) text->gameObject().setActive(on);
    if (!on) return;
    const long kmh = std::lround(*metresPerSecond * 3.6f);
    if (kmh == shownKmh_) return;
    text->setText(std::to_string(kmh) + " km/h");
    shownKmh_ = kmh;
}

void routeGuide::keepItsSizeOnScreen(float cameraDistance, float scale) {
    constexpr float kSmallest = 0.15f;  // still a shape, not a speck, right against the lens
    if (!faceScale_) faceScale_ = arrowFace->localScale();
    const float shrink = fullSizeFrom > 0.f ? std::clamp(cameraDistance / fullSizeFrom, kSmallest, 1.f) : 1.f;
    arrowFace->setLocalScale(*faceScale_ * shrink * std::max(scale, 0.05f));
}

void routeGuide::show(bool on) {
    if (arrow && arrow->gameObject().activeSelf() != on) arrow->gameObject().setActive(on);
    if (distanceText && distanceText->gameObject().activeSelf() != on) distanceText->gameObject().setActive(on);
    if (hintText && hintText->gameObject().activeSelf() != on) hintText->gameObject().setActive(on);
    if (!on && speedText && speedText->gameObject().activeSelf()) speedText->gameObject().setActive(false);
}

void routeGuide::notePass(GameObject* marker, glm::vec3 markerAt) {
    // A marker that rides along (a rider to chase) stays the same one; a marker put somewhere
    // new in one go (the next leg's) is another.
    constexpr float kJump = 5.f;  // metres in one frame
    const bool same = marker != nullptr && marker == lastMarker_.get() && glm::length(markerAt - lastMarkerAt_) < kJump;
    if (same) {
        lastMarkerAt_ = markerAt;
        return;
    }
    // The marker went or moved on: a pass when the player had come up to it.
    if (lastMarker_.get() != nullptr && lastDirect_ <= passRadius) {
        ++passes_;
        if (cue) cue->play();
        if (flash) {
            flash->gameObject().setActive(true);
            flashLeft_ = flashTime;
        }
    }
    lastMarker_ = Ref<GameObject>(marker);
    lastMarkerAt_ = markerAt;
    lastDirect_ = 1e9f;
}

void routeGuide::fadeFlash() {
    if (!flash || flashLeft_ <= 0.f) return;
    flashLeft_ = std::max(0.f, flashLeft_ - Time::unscaledDeltaTime());
    flash->color.a = kFlashAlpha * (flashTime > 0.f ? flashLeft_ / flashTime : 0.f);
    if (flashLeft_ <= 0.f) flash->gameObject().setActive(false);
}

void routeGuide::snapshot(json::Value& out) const {
    out.set("guiding", guiding_);
    out.set("distance", distance_);
    out.set("lookAhead", lookAhead_);
    out.set("nextTurnIn", nextTurnIn_);
    out.set("nextTurnSide", nextTurnSide_);
    out.set("passes", passes_);
    json::Value aim = json::Value::emptyArray();
    aim.push(aim_.x);
    aim.push(aim_.y);
    out.set("aim", std::move(aim));
    out.set("routePoints", static_cast<int>(route_.size()));
}

void routeGuide::reflect(Reflector<routeGuide>& r) {
    r.field("markers", &routeGuide::markers)
        .field("players", &routeGuide::players)
        .field("arrow", &routeGuide::arrow)
        .field("arrowFace", &routeGuide::arrowFace)
        .field("fullSizeFrom", &routeGuide::fullSizeFrom)
        .field("distanceText", &routeGuide::distanceText)
        .field("speedText", &routeGuide::speedText)
        .field("hintText", &routeGuide::hintText)
        .field("turnHintFrom", &routeGuide::turnHintFrom)
        .field("stopHintFrom", &routeGuide::stopHintFrom)
        .field("stopHintTime", &routeGuide::stopHintTime)
        .field("stopHintBraking", &routeGuide::stopHintBraking)
        .field("cornerSpeed", &routeGuide::cornerSpeed)
        .field("standHintFrom", &routeGuide::standHintFrom)
        .field("cue", &routeGuide::cue)
        .field("flash", &routeGuide::flash)
        .field("height", &routeGuide::height)
        .field("walkerHeight", &routeGuide::walkerHeight)
        .field("walkerScale", &routeGuide::walkerScale)
        .field("turnAhead", &routeGuide::turnAhead)
        .field("turnAheadTime", &routeGuide::turnAheadTime)
        .field("walkStraight", &routeGuide::walkStraight)
        .field("passRadius", &routeGuide::passRadius)
        .field("flashTime", &routeGuide::flashTime);
}

}  // namespace cf
