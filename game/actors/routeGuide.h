#pragma once
// The way to the next marker for whoever the player controls now (a walker or a vehicle): an
// arrow floating over them that points along the roads, the distance left on the HUD
// ("206 m"), and a chime with a flash of the screen when a marker is passed. The route runs
// over the city's road map; a walker close to the marker is led straight to it.
//
// Markers are the listed objects: the first one that is shown (and not parked under the
// ground, and not marked done) is the one to reach. Players are the listed objects or, for a list's object that
// has no controls itself, its children.
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"
#include "game/play/roadGraph.h"

namespace cf {

template <class T>
class Reflector;
class AudioSource;
class GameObject;
class Image;
class Text;
class Transform;

class routeGuide : public Behaviour {
public:
    static inline SceneSingleton<routeGuide> instance;

    std::vector<Ref<GameObject>> markers;
    std::vector<Ref<Transform>> players;
    Ref<Transform> arrow;       // the arrow's body: shown only while there is a way to show
    // The arrow's shape, below `arrow`: turned towards the camera that shows it, so that the way
    // it points reads on screen even when the camera rides level with it. Empty: it lies flat.
    Ref<Transform> arrowFace;
    Ref<Text> distanceText;     // GuideDistance
    // GuideSpeed: how fast the vehicle goes ("42 km/h"), so that a driver can tell town pace
    // from a speed that will carry them past the marker. Hidden on foot.
    Ref<Text> speedText;
    // GuideHint: a line under the distance that says what to do next, as a co-driver would:
    // "Turn left in 60 m" from `turnHintFrom` metres before a turn, "Stop on the marker" once a
    // vehicle is within `stopHintFrom` of one (a vehicle marker counts only after a stay in it),
    // "Turn around" to a vehicle that faces away from the way.
    Ref<Text> hintText;
    float turnHintFrom = 100.f;
    float stopHintFrom = 30.f;
    // A fast vehicle hears it sooner: as far as it goes in `stopHintTime` seconds and then
    // brakes to a stop at `stopHintBraking` m/s^2, unless a turn comes first.
    float stopHintTime = 1.5f;
    float stopHintBraking = 4.f;
    // Faster than this (m/s) at a turn the hint puts "Slow down" over "Turn left in 40 m", from
    // as far out as the vehicle needs to brake to it.
    float cornerSpeed = 8.f;
    // A walker's marker counts after a stay too: "Stand on the marker" from this close.
    float standHintFrom = 5.f;
    Ref<AudioSource> cue;       // the chime when a marker is passed
    Ref<Image> flash;           // a full-screen tint that fades after a pass
    float height = 4.f;         // above a vehicle's position
    float walkerHeight = 2.2f;  // above a walker's: low enough for the on-foot camera to see
    float walkerScale = 1.f;    // the shape's size over a walker, against its size over a vehicle
    // The arrow shows the road this far ahead, so it turns before a junction: `turnAhead` metres,
    // or as far as a vehicle goes in `turnAheadTime` seconds when that is more, so that a fast
    // engine is shown the corner while there is still room to slow down for it.
    float turnAhead = 18.f;
    float turnAheadTime = 1.5f;
    float walkStraight = 45.f;  // a walker this close to the marker goes straight to it
    float passRadius = 14.f;    // a marker that goes while the player was this close was passed
    float flashTime = 0.5f;
    // A camera nearer the arrow than this (one pulled in by the walls of a narrow bay) sees it
    // shrunk to the size it has from here, instead of a shape that fills the view.
    float fullSizeFrom = 8.f;

    void awake() override;
    void start() override;
    void lateUpdate() override;
    void onDestroy() override;
    void snapshot(json::Value& out) const override;

    // The roads the route runs on; read from the scene at start, settable for tests.
    void setRoads(RoadGraph roads) {
        roads_ = std::move(roads);
        roadsRead_ = true;
    }
    const RoadGraph& roads() const { return roads_; }

    GameObject* currentMarker() const;
    // A marker that is still shown but needs no more reaching (a rider brought down lies where
    // he fell): the guide goes on to the next one at once. Put back by `markerOpen`.
    void markerDone(GameObject& marker);
    void markerOpen(GameObject& marker);
    GameObject* currentPlayer() const;
    // The route from the player to the marker (x, z), the point the arrow shows and the
    // distance along the route; empty, none and 0 while there is nothing to reach.
    const std::vector<glm::vec2>& route() const { return route_; }
    bool guiding() const { return guiding_; }
    glm::vec2 aim() const { return aim_; }
    float distance() const { return distance_; }
    // How far ahead along the road the arrow looks now (metres).
    float lookAhead() const { return lookAhead_; }
    int passes() const { return passes_; }
    // The next turn along the route: metres to it and which way (-1 left, 1 right); 0 without one.
    float nextTurnIn() const { return nextTurnIn_; }
    int nextTurnSide() const { return nextTurnSide_; }

    static void reflect(Reflector<routeGuide>& r);

private:
    void plan(glm::vec2 from, glm::vec2 to, bool walking);
    void aimAlong(glm::vec2 from, bool walking);
    float lookAheadFor(float metresPerSecond) const;
    void show(bool on);
    void showDistance(long metres);
    void findNextTurn(glm::vec2 start);
    void showHint(const GameObject* vehicle, float metresPerSecond);  // null for a walker
    void showSpeed(std::optional<float> metresPerSecond);        // none: not driving
    void faceTheView(glm::vec3 heading, bool keepAbove, const Transform* steered);
    void liftOverTheWalker(glm::vec3 screenUp);
    void keepItsSizeOnScreen(float cameraDistance, float scale);
    void notePass(GameObject* marker, glm::vec3 markerAt);
    void fadeFlash();

    RoadGraph roads_;
    bool roadsRead_ = false;
    std::vector<Ref<GameObject>> done_;
    std::vector<glm::vec2> route_;
    glm::vec2 aim_{0.f};
    float distance_ = 0.f;
    float lookAhead_ = 0.f;
    bool guiding_ = false;
    glm::vec2 plannedFrom_{0.f}, plannedTo_{0.f};
    bool plannedWalking_ = false;
    // The marker of the last frame, where it stood and how close the player came to it.
    Ref<GameObject> lastMarker_;
    glm::vec3 lastMarkerAt_{0.f};
    float lastDirect_ = 1e9f;
    int passes_ = 0;
    float flashLeft_ = 0.f;
    float nextTurnIn_ = 0.f;
    int nextTurnSide_ = 0;
    glm::vec2 nextTurnFrom_{0.f};  // the way the route runs into that turn
    int shownHint_ = -1;  // what the hint shows now: kind * 100000 + metres, -1 for nothing yet
    Ref<Text> shownOn_;  // the text that shows shownMetres_
    long shownKmh_ = -1;
    long shownMetres_ = 0;
    std::optional<glm::vec3> faceScale_;  // the shape's own scale, before any shrinking
};

}  // namespace cf
