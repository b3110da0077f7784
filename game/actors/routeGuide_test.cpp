#include "game/actors/routeGuide.h"

#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/actors/avatarWalker.h"
#include "game/actors/actorsTesting.h"
#include "game/actors/miniMap.h"

namespace cf {
namespace {

// Two roads in an L: one along x through z = 0 from x = -100 to 100, one along z at x = 100 from
// z = 0 to 200. A walker stands on the first; the marker is up the second.
class RouteGuideTest : public testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        GameObject& players = GameObject::create("Players");
        walker = &GameObject::create("Walker", &players.transform());
        walker->addComponent<avatarWalker>();
        markerObject = &GameObject::create("Marker");
        markerObject->transform().setPosition({100, 0, 150});
        GameObject& hud = GameObject::create("GuideDistance");
        hud.addComponent<RectTransform>();
        text = hud.addComponent<Text>();
        GameObject& flashObject = GameObject::create("Flash");
        flash = flashObject.addComponent<Image>();

        GameObject& guideObject = GameObject::create("Guide");
        GameObject& body = GameObject::create("GuideArrow", &guideObject.transform());
        guide = guideObject.addComponent<routeGuide>();
        guide->setRoads(RoadGraph({RoadBox{{0.f, 0.f}, {210.f, 10.f}}, RoadBox{{100.f, 100.f}, {10.f, 200.f}}}));
        guide->markers = {Ref<GameObject>(markerObject)};
        guide->players = {Ref<Transform>(&players.transform())};
        guide->arrow = &body.transform();
        guide->distanceText = Ref<Text>(text);
        guide->flash = Ref<Image>(flash);
        guide->walkStraight = 0.f;  // the walker takes the roads like a car
    }

    // The arrow's heading, degrees clockwise from +z.
    float arrowYaw() const {
        const glm::vec3 f = guide->transform().forward();
        return std::atan2(f.x, f.z) * 180.f / 3.14159265f;
    }
    void standAt(float x, float z) {
        walker->transform().setPosition({x, 0.f, z});
        ticks(1);
    }

    GameObject* walker = nullptr;
    GameObject* markerObject = nullptr;
    Text* text = nullptr;
    Image* flash = nullptr;
    routeGuide* guide = nullptr;
};

TEST_F(RouteGuideTest, PointsAlongTheRoadAndShowsTheTurnJustBeforeTheJunction) {
    standAt(-50.f, 0.f);
    ASSERT_TRUE(guide->guiding());
    // Straight at the marker would be 45 degrees; the road goes east first.
    EXPECT_NEAR(arrowYaw(), 90.f, 0.5f);
    EXPECT_EQ(text->text, "300 m");
    EXPECT_TRUE(text->gameObject().activeSelf());
    EXPECT_NEAR(guide->transform().position().y, guide->walkerHeight, 1e-4f) << "it floats over the player";

    standAt(100.f - guide->turnAhead - 2.f, 0.f);
    EXPECT_NEAR(arrowYaw(), 90.f, 0.5f) << "farther from the junction than the arrow looks: still along the road";

    standAt(92.f, 0.f);
    // 8 m before the junction the arrow already swings up the second road.
    ASSERT_GT(guide->turnAhead, 8.f);
    EXPECT_NEAR(arrowYaw(), std::atan2(8.f, guide->turnAhead - 8.f) * 180.f / 3.14159265f, 0.5f);
    EXPECT_EQ(text->text, "158 m");

    standAt(100.f, 60.f);
    EXPECT_NEAR(arrowYaw(), 0.f, 0.5f);
    EXPECT_EQ(text->text, "90 m");

    standAt(104.f, 60.f);
    EXPECT_LT(arrowYaw(), -10.f) << "off to the kerb: back towards the middle of the road";
}

// A fast engine needs the corner shown earlier than a walker does: the arrow looks as far ahead
// as the vehicle goes in `turnAheadTime`, never less than `turnAhead`.
TEST_F(RouteGuideTest, AtSpeedTheArrowTurnsEarlierBeforeTheJunction) {
    GameObject& vehicles = GameObject::create("Vehicles");
    GameObject& car = GameObject::create("Engine", &vehicles.transform());
    car.addComponent<BoxCollider>()->setSize({2.f, 1.f, 4.f});
    auto* body = car.addComponent<Rigidbody>();
    body->setUseGravity(false);
    car.addComponent<VehicleController>()->setPlayerControl(true);
    walker->getComponent<avatarWalker>()->setEnabled(false);
    guide->players.push_back(Ref<Transform>(&vehicles.transform()));

    struct Case {
        float metresPerSecond;
        float lookAhead;
    };
    // 30 m before the junction, driving east towards it.
    for (const Case c : {Case{0.f, 18.f}, Case{8.f, 18.f}, Case{20.f, 30.f}, Case{30.f, 45.f}, Case{-30.f, 45.f}}) {
        SCOPED_TRACE(c.metresPerSecond);
        car.transform().setPosition({70.f, 0.f, 0.f});
        body->setVelocity({c.metresPerSecond, 0.f, 0.f});
        ticks(1);
        ASSERT_EQ(guide->currentPlayer(), &car);
        EXPECT_NEAR(guide->lookAhead(), c.lookAhead, 0.5f);
        const float toJunction = 100.f - car.transform().position().x;
        const float expected = c.lookAhead <= toJunction ? 90.f : std::atan2(toJunction, c.lookAhead - toJunction) * 180.f / 3.14159265f;
        EXPECT_NEAR(arrowYaw(), expected, 2.f);
    }
    // The same spot at speed and at rest: only the fast engine is already shown the turn north.
    car.transform().setPosition({70.f, 0.f, 0.f});
    body->setVelocity({30.f, 0.f, 0.f});
    ticks(1);
    EXPECT_LT(arrowYaw(), 70.f);
    car.transform().setPosition({72.f, 0.f, 0.f});
    body->setVelocity({0.f, 0.f, 0.f});
    ticks(1);
    EXPECT_NEAR(arrowYaw(), 90.f, 0.5f) << "braked to a stop: the arrow looks no farther than a walker's";
}

TEST_F(RouteGuideTest, TheHintSaysWhichWayTheNextTurnGoesAndWhereToStop) {
    GameObject& hintObject = GameObject::create("GuideHint");
    hintObject.addComponent<RectTransform>();
    auto* hint = hintObject.addComponent<Text>();
    guide->hintText = Ref<Text>(hint);
    struct Spot {
        glm::vec2 player, marker;
        const char* says;
    };
    const Spot spots[] = {
        {{-50, 0}, {100, 150}, ""},                   // 150 m before the turn: nothing yet
        {{20, 0}, {100, 150}, "Turn left in 80 m"},   // east, then north
        {{57, 0}, {100, 150}, "Turn left in 40 m"},   // in steps of ten
        {{95, 0}, {100, 150}, "Turn left now"},
        {{100, 60}, {100, 150}, ""},                  // on the last road
        {{100, 70}, {-50, 0}, "Turn right in 70 m"},  // south, then west
        {{100, 60}, {100, 70}, ""},                   // a walker 10 m off just walks on
        {{100, 66}, {100, 70}, "Stand on the marker"},  // and at the marker stays on it
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(std::to_string(s.player.x) + ", " + std::to_string(s.player.y));
        markerObject->transform().setPosition({s.marker.x, 0.f, s.marker.y});
        standAt(s.player.x, s.player.y);
        EXPECT_EQ(hint->text, s.says);
    }
    EXPECT_TRUE(hintObject.activeSelf());

    // In a vehicle near its marker: stop there, for the marker counts only after a stay.
    GameObject& car = GameObject::create("Engine", &walker->transform().parent()->gameObject().transform());
    car.addComponent<VehicleController>()->setPlayerControl(true);
    walker->getComponent<avatarWalker>()->setEnabled(false);
    markerObject->transform().setPosition({100.f, 0.f, 150.f});
    // Facing away from the way (west, with the road going east to the turn): round first.
    car.transform().setRotation(math::fromEuler({0.f, -90.f, 0.f}));
    car.transform().setPosition({40.f, 0.f, 0.f});
    ticks(1);
    EXPECT_EQ(hint->text, "Turn around");
    car.transform().setRotation(math::fromEuler({0.f, 0.f, 0.f}));
    ticks(1);
    EXPECT_EQ(hint->text, "Turn right now") << "facing north, with the way east";
    car.transform().setRotation(math::fromEuler({0.f, 180.f, 0.f}));
    ticks(1);
    EXPECT_EQ(hint->text, "Turn left now") << "facing south";
    car.transform().setRotation(math::fromEuler({0.f, 90.f, 0.f}));
    ticks(1);
    EXPECT_EQ(hint->text, "Turn left in 60 m") << "facing the way again";
    car.transform().setRotation(math::fromEuler({0.f, 40.f, 0.f}));
    ticks(1);
    EXPECT_EQ(hint->text, "") << "heading off north-east: the arrow leads it back, and the turn is not named yet";
    car.transform().setRotation(math::fromEuler({0.f, 0.f, 0.f}));

    struct Away {
        float metres;
        bool stop;
    };
    for (const Away a : {Away{50.f, false}, Away{25.f, true}, Away{5.f, true}}) {
        SCOPED_TRACE(a.metres);
        car.transform().setPosition({100.f, 0.f, 150.f - a.metres});
        ticks(1);
        EXPECT_EQ(hint->text == "Stop on the marker", a.stop) << hint->text;
    }
    // At 25 m/s the stop is called 100 m out (1.5 s on, then 4 m/s^2), not at 30 m where no
    // brake saves it; a turn before the marker is still named first.
    auto* body = car.addComponent<Rigidbody>();
    body->setUseGravity(false);
    for (const Away a : {Away{130.f, false}, Away{90.f, true}, Away{25.f, true}}) {
        SCOPED_TRACE(a.metres);
        car.transform().setPosition({100.f, 0.f, 150.f - a.metres});
        body->movePosition({100.f, 0.f, 150.f - a.metres});
        body->setVelocity({0.f, 0.f, 25.f});
        ticks(1);
        EXPECT_EQ(hint->text == "Stop on the marker", a.stop) << hint->text;
    }
    car.transform().setRotation(math::fromEuler({0.f, 90.f, 0.f}));
    car.transform().setPosition({40.f, 0.f, 0.f});
    body->movePosition({40.f, 0.f, 0.f});
    body->setVelocity({25.f, 0.f, 0.f});
    ticks(1);
    EXPECT_EQ(hint->text, "Slow down\nTurn left in 60 m") << "the turn at 60 m comes before the marker at 210, too fast";
    body->setVelocity({7.f, 0.f, 0.f});
    ticks(1);
    EXPECT_EQ(hint->text, "Turn left in 60 m") << "at a corner's speed";
    body->setVelocity({12.f, 0.f, 0.f});
    ticks(1);
    EXPECT_EQ(hint->text, "Turn left in 60 m") << "12 m/s is down to 8 within 28 m: not yet";
    car.transform().setPosition({74.f, 0.f, 0.f});
    body->movePosition({74.f, 0.f, 0.f});
    body->setVelocity({12.f, 0.f, 0.f});
    ticks(1);
    EXPECT_EQ(hint->text, "Slow down\nTurn left in 30 m");
    markerObject->setActive(false);
    ticks(1);
    EXPECT_FALSE(hintObject.activeSelf()) << "hidden with the arrow";
}

TEST_F(RouteGuideTest, TheSpeedShowsWhileDrivingAndNotOnFoot) {
    GameObject& speedObject = GameObject::create("GuideSpeed");
    speedObject.addComponent<RectTransform>();
    auto* speed = speedObject.addComponent<Text>();
    guide->speedText = Ref<Text>(speed);
    standAt(0.f, 0.f);
    EXPECT_FALSE(speedObject.activeSelf()) << "a walker has no speedometer";

    GameObject& car = GameObject::create("Engine", &walker->transform().parent()->gameObject().transform());
    car.addComponent<VehicleController>()->setPlayerControl(true);
    auto* body = car.addComponent<Rigidbody>();
    body->setUseGravity(false);
    walker->getComponent<avatarWalker>()->setEnabled(false);
    body->setVelocity({12.5f, -3.f, 0.f});  // the fall is no speed on the road
    ticks(1);
    EXPECT_TRUE(speedObject.activeSelf());
    EXPECT_EQ(speed->text, "45 km/h");
    body->setVelocity({0.f, 0.f, 0.f});
    ticks(1);
    EXPECT_EQ(speed->text, "0 km/h");

    markerObject->setActive(false);
    ticks(1);
    EXPECT_FALSE(speedObject.activeSelf()) << "hidden with the rest of the guide";
}

TEST_F(RouteGuideTest, TheDistanceFallsAsThePlayerNearsTheMarker) {
    const glm::vec2 along[] = {{-90, 0}, {-40, 0}, {20, 0}, {70, 0}, {99, 2}, {100, 40}, {100, 110}, {100, 148}};
    float last = 1e9f;
    for (const glm::vec2& p : along) {
        standAt(p.x, p.y);
        EXPECT_LT(guide->distance(), last) << "at " << p.x << ", " << p.y;
        last = guide->distance();
    }
    EXPECT_LT(last, 3.f);
}

TEST_F(RouteGuideTest, AMarkerReachedAndMovedOnIsAPassWithAFlash) {
    standAt(100.f, 145.f);
    ASSERT_EQ(guide->passes(), 0);
    EXPECT_FALSE(flash->gameObject().activeSelf());
    markerObject->transform().setPosition({100, 0, 10});
    ticks(1);
    EXPECT_EQ(guide->passes(), 1);
    EXPECT_TRUE(flash->gameObject().activeSelf());
    EXPECT_GT(flash->color.a, 0.f);
    gameSeconds(1.0);
    EXPECT_FALSE(flash->gameObject().activeSelf()) << "the flash fades";

    // Moved while the player was far away (a new level's set-up): no pass.
    standAt(-90.f, 0.f);
    markerObject->transform().setPosition({100, 0, 190});
    ticks(1);
    EXPECT_EQ(guide->passes(), 1);
}

TEST_F(RouteGuideTest, NothingIsShownWithoutAMarkerOrSomeoneInControl) {
    standAt(0.f, 0.f);
    ASSERT_TRUE(guide->arrow->gameObject().activeSelf());
    markerObject->setActive(false);
    ticks(1);
    EXPECT_FALSE(guide->guiding());
    EXPECT_FALSE(guide->arrow->gameObject().activeSelf());
    EXPECT_FALSE(text->gameObject().activeSelf());

    markerObject->setActive(true);
    markerObject->transform().setPosition({100, -60, 150});  // parked under the city
    ticks(1);
    EXPECT_FALSE(guide->guiding());

    markerObject->transform().setPosition({100, 0, 150});
    walker->getComponent<avatarWalker>()->setEnabled(false);
    ticks(1);
    EXPECT_FALSE(guide->guiding()) << "a walker out of play is not followed";
}

TEST_F(RouteGuideTest, TheMapDrawsTheRouteOverTheRoadsNorthUp) {
    GameObject& mapObject = GameObject::create("Minimap");
    mapObject.addComponent<RectTransform>()->place({1.f, 0.f}, {-120.f, 120.f}, {200.f, 200.f});
    GameObject& frame = GameObject::create("Frame", &mapObject.transform());
    auto* map = mapObject.addComponent<miniMap>();
    map->guide = Ref<routeGuide>(guide);
    map->frame = Ref<GameObject>(&frame);
    standAt(-50.f, 0.f);
    ticks(1);
    EXPECT_TRUE(frame.activeSelf());
    // One bar east to the junction, one north to the marker.
    EXPECT_EQ(map->routePieces(), 2);
    const glm::vec2 player = map->toMap({-50.f, 0.f}), marker = map->toMap({100.f, 150.f});
    EXPECT_GT(marker.y, player.y) << "north is up";
    EXPECT_GT(marker.x, player.x) << "east is right";
    EXPECT_GE(std::min(player.x, player.y), 0.f);
    EXPECT_LE(std::max(marker.x, marker.y), 200.f);

    standAt(100.f, 60.f);
    EXPECT_EQ(map->routePieces(), 1) << "on the last road: one bar left";

    markerObject->setActive(false);
    ticks(1);
    EXPECT_FALSE(frame.activeSelf()) << "no way to show: the map hides";
}

TEST_F(RouteGuideTest, TheMapsPlayerDotShowsWhichWayTheyFace) {
    GameObject& mapObject = GameObject::create("Minimap");
    mapObject.addComponent<RectTransform>()->place({1.f, 0.f}, {-120.f, 120.f}, {200.f, 200.f});
    auto* map = mapObject.addComponent<miniMap>();
    map->guide = Ref<routeGuide>(guide);
    struct Facing {
        float yaw;  // degrees clockwise from north (+z)
        glm::vec2 onMap;
    };
    for (const Facing f : {Facing{0.f, {0, 1}}, Facing{90.f, {1, 0}}, Facing{180.f, {0, -1}}, Facing{-90.f, {-1, 0}}}) {
        SCOPED_TRACE(f.yaw);
        walker->transform().setRotation(math::fromEuler({0.f, f.yaw, 0.f}));
        standAt(-50.f, 0.f);
        ticks(1);
        const std::optional<glm::vec2> nub = map->headingMark();
        ASSERT_TRUE(nub.has_value());
        const glm::vec2 off = *nub - map->toMap({-50.f, 0.f});
        EXPECT_GT(glm::length(off), map->dotSize * 0.4f) << "beside the dot, not hidden under it";
        EXPECT_GT(glm::dot(glm::normalize(off), f.onMap), 0.99f);
    }
    markerObject->setActive(false);
    ticks(1);
    EXPECT_FALSE(map->headingMark().has_value()) << "hidden with the map";
}

// Heading up, the map turns with the player: ahead is above the dot, their right is to its
// right, the "N" sits on the rim towards north, and the roads' picture is shown turned the same.
TEST_F(RouteGuideTest, AHeadingUpMapDrawsWhatLiesAheadAboveThePlayersDot) {
    GameObject& mapObject = GameObject::create("Minimap");
    mapObject.addComponent<RectTransform>()->place({1.f, 0.f}, {-140.f, 140.f}, {260.f, 260.f});
    auto* map = mapObject.addComponent<miniMap>();
    map->guide = Ref<routeGuide>(guide);
    map->headingUp = true;
    map->span = 200.f;
    constexpr float kHalf = 130.f;  // layout units from the middle to the rim
    struct Facing {
        float yaw;              // degrees clockwise from north (+z)
        glm::vec2 ahead, right;  // world directions
        glm::vec2 northOnMap;
    };
    for (const Facing f : {Facing{90.f, {1, 0}, {0, -1}, {-1, 0}}, Facing{0.f, {0, 1}, {1, 0}, {0, 1}},
                           Facing{180.f, {0, -1}, {-1, 0}, {0, -1}}, Facing{-90.f, {-1, 0}, {0, 1}, {1, 0}}}) {
        SCOPED_TRACE(f.yaw);
        walker->transform().setRotation(math::fromEuler({0.f, f.yaw, 0.f}));
        standAt(-50.f, 0.f);
        ticks(60);  // the map has eased round
        const glm::vec2 me{-50.f, 0.f}, mid{kHalf, kHalf};
        EXPECT_NEAR(glm::distance(map->toMap(me), mid), 0.f, 0.05f) << "the player in the middle";
        const glm::vec2 ahead = map->toMap(me + f.ahead * 40.f) - mid;
        EXPECT_GT(ahead.y, 50.f) << "40 m ahead is above the dot";
        EXPECT_NEAR(ahead.x, 0.f, 0.5f);
        const glm::vec2 right = map->toMap(me + f.right * 40.f) - mid;
        EXPECT_GT(right.x, 50.f) << "and their right to its right";
        EXPECT_NEAR(right.y, 0.f, 0.5f);
        const std::optional<glm::vec2> nub = map->headingMark();
        ASSERT_TRUE(nub.has_value());
        EXPECT_GT(glm::dot(glm::normalize(*nub - mid), glm::vec2(0, 1)), 0.999f) << "the dot points up";
        const std::optional<glm::vec2> north = map->northMark();
        ASSERT_TRUE(north.has_value());
        EXPECT_GT(glm::dot(glm::normalize(*north - mid), f.northOnMap), 0.999f);
        EXPECT_GT(glm::length(*north - mid), kHalf * 0.8f) << "on the rim";
        // The picture's corners: its top edge's middle shows the world 100 m ahead.
        ASSERT_NE(map->roadPicture(), nullptr);
        const auto& uv = map->roadPicture()->uvCorners();
        ASSERT_TRUE(uv.has_value());
        const glm::vec2 topMiddle = ((*uv)[2] + (*uv)[3]) / 2.f, bottomMiddle = ((*uv)[0] + (*uv)[1]) / 2.f;
        const glm::vec2 up = glm::normalize(topMiddle - bottomMiddle);
        EXPECT_GT(glm::dot(up, f.ahead), 0.999f) << "the picture turned with the player";
    }
    // The way: dots up the screen towards the junction (east of the player), none off the map.
    walker->transform().setRotation(math::fromEuler({0.f, 90.f, 0.f}));
    standAt(-50.f, 0.f);
    ticks(60);
    EXPECT_GT(map->routePieces(), 10);
    int above = 0;
    for (Transform* child : mapObject.transform().getChild(0)->children()) {
        if (child->gameObject().name() != "Route" || !child->gameObject().activeSelf()) continue;
        const glm::vec2 at = child->gameObject().getComponent<RectTransform>()->anchoredPosition;
        EXPECT_GE(std::min(at.x, at.y), 0.f);
        EXPECT_LE(std::max(at.x, at.y), 2.f * kHalf);
        if (at.y > kHalf + 10.f && std::abs(at.x - kHalf) < 2.f) ++above;
    }
    EXPECT_GT(above, 10) << "the road ahead is drawn straight up from the dot";
    // The marker, 150 m up the side road, is far off the map: it waits on the rim, to the left
    // (north, for a player facing east).
    glm::vec2 markerAt{-1.f};
    for (Transform* child : mapObject.transform().getChild(0)->children())
        if (child->gameObject().name() == "Marker") markerAt = child->gameObject().getComponent<RectTransform>()->anchoredPosition;
    const glm::vec2 d = markerAt - glm::vec2(kHalf);
    EXPECT_NEAR(std::max(std::abs(d.x), std::abs(d.y)), kHalf - map->dotSize / 2.f, 0.5f) << "on the rim";
    EXPECT_GT(glm::dot(glm::normalize(d), glm::normalize(glm::vec2(-1, 1))), 0.999f) << "ahead and to the left";
    // Drawn in their order: every dot of the way under the player's dot, however many came late.
    standAt(-90.f, 0.f);  // farther back: a longer way, more dots than before
    ticks(2);
    int lastRoute = -1, player = -1, index = 0;
    for (Transform* child : mapObject.transform().getChild(0)->children()) {
        if (child->gameObject().name() == "Route") lastRoute = index;
        if (child->gameObject().name() == "Player") player = index;
        ++index;
    }
    EXPECT_GT(player, lastRoute);
}

TEST_F(RouteGuideTest, TheArrowsShapeTurnsToTheCameraAndPointsTheWayOnScreen) {
    GameObject& face = GameObject::create("Face", &guide->arrow->gameObject().transform());
    guide->arrowFace = &face.transform();
    // A chase camera a little above the arrow, 10 m behind it on the first road (west of it).
    GameObject& eye = GameObject::create("Eye");
    eye.addComponent<Camera>();
    const auto faceUp = [&] { return face.transform().rotation() * glm::vec3(0, 1, 0); };
    const auto faceForward = [&] { return face.transform().forward(); };
    const auto toCamera = [&] { return glm::normalize(eye.transform().position() - face.transform().position()); };

    eye.transform().setPosition({-60.f, guide->walkerHeight + 2.f, 0.f});
    standAt(-50.f, 0.f);
    // The way is east, straight away from the camera: lying flat it would be seen nearly edge on.
    EXPECT_GT(glm::dot(faceUp(), toCamera()), 0.999f) << "the shape faces the camera";
    EXPECT_GT(faceForward().y, 0.95f) << "ahead of the camera reads as up the screen";
    EXPECT_NEAR(arrowYaw(), 90.f, 0.5f) << "the arrow's own heading stays the way to go";

    // From the side (camera south of the arrow, looking north) the way east reads as sideways.
    eye.transform().setPosition({-50.f, guide->walkerHeight + 3.f, -10.f});
    ticks(1);
    EXPECT_GT(glm::dot(faceUp(), toCamera()), 0.999f);
    EXPECT_GT(faceForward().x, 0.99f) << "east is to the camera's right";

    // A chase camera low behind, looking where the walker goes: a way a little to one side
    // shows on the screen by the same angle, not by the several times more that perspective
    // would make of it. The arrow shows the road ahead, so the walker stands just off it.
    struct Off { float metres, degrees; };
    for (const Off o : {Off{0.f, 0.f}, Off{-3.f, 10.f}, Off{3.f, -10.f}}) {
        SCOPED_TRACE(o.metres);
        standAt(-50.f, o.metres);
        const float way = 90.f - arrowYaw();  // degrees left of east
        eye.transform().setPosition({-61.f, 4.5f, o.metres});
        eye.transform().lookAt({-50.f, 1.5f, o.metres});
        ticks(1);
        const glm::vec3 f = faceForward();
        const float onScreen = std::atan2(glm::dot(f, eye.transform().right()), glm::dot(f, eye.transform().up())) * 57.2958f;
        EXPECT_NEAR(-onScreen, way, 1.f) << "screen angle for a way " << way << " degrees off";
        if (o.metres != 0.f) {
            EXPECT_GT(std::abs(way), 5.f) << "the case is off the road enough to show it";
        }
    }
}

// Driving, the arrow reads against where the vehicle points, not where the trailing chase
// camera looks: a vehicle already turned 12 degrees off the road is told to turn back by 12,
// though the camera still looks along the road.
TEST_F(RouteGuideTest, DrivingTheArrowShowsTheWayAgainstTheVehicle) {
    GameObject& face = GameObject::create("Face", &guide->arrow->gameObject().transform());
    guide->arrowFace = &face.transform();
    GameObject& car = GameObject::create("Engine", &walker->transform().parent()->gameObject().transform());
    car.addComponent<VehicleController>()->setPlayerControl(true);
    walker->getComponent<avatarWalker>()->setEnabled(false);
    GameObject& eye = GameObject::create("Eye");
    eye.addComponent<Camera>();
    struct Case { float carYaw, screen; };  // the way is east (yaw 90) along the first road
    for (const Case c : {Case{90.f, 0.f}, Case{78.f, 12.f}, Case{102.f, -12.f}}) {
        SCOPED_TRACE(c.carYaw);
        car.transform().setRotation(math::fromEuler({0.f, c.carYaw, 0.f}));
        car.transform().setPosition({-50.f, 0.f, 0.f});
        eye.transform().setPosition({-62.f, 5.f, 0.f});  // behind on the road, looking east
        eye.transform().lookAt({-50.f, 2.f, 0.f});
        ticks(1);
        ASSERT_NEAR(arrowYaw(), 90.f, 2.f);
        const glm::vec3 f = face.transform().forward();
        const float onScreen = std::atan2(glm::dot(f, eye.transform().right()), glm::dot(f, eye.transform().up())) * 57.2958f;
        EXPECT_NEAR(onScreen, c.screen, 1.5f) << "degrees to the right on the screen";
    }
}

// On foot the camera rides behind the walker and a little above: an arrow that points on up
// the screen must not run its tail down over the walker, whom the player is steering.
TEST_F(RouteGuideTest, OnFootTheArrowStaysAboveTheWalkerOnScreen) {
    GameObject& face = GameObject::create("Face", &guide->arrow->gameObject().transform());
    guide->arrow->setLocalScale({1.5f, 1.5f, 1.5f});
    guide->arrowFace = &face.transform();
    guide->walkerScale = 0.6f;
    // The scene's shape: a shaft behind the point and a bar across the head.
    GameObject& shaft = GameObject::create("Shaft", &face.transform());
    shaft.transform().setLocalPosition({0.f, 0.f, -0.75f});
    shaft.transform().setLocalScale({0.5f, 0.25f, 1.9f});
    GameObject& head = GameObject::create("Head", &face.transform());
    head.transform().setLocalPosition({0.f, 0.f, 0.25f});
    head.transform().setLocalScale({1.9f, 0.27f, 0.32f});
    GameObject& eye = GameObject::create("Eye");
    Camera* camera = eye.addComponent<Camera>();
    const glm::vec2 screen{1280.f, 720.f};
    const glm::vec3 walkerHead{-50.f, 1.8f, 0.f};
    struct View { const char* what; glm::vec3 from; };
    // Behind on the road (the way is east, straight on), behind and high, and from the side.
    for (const View v : {View{"behind", {-56.f, 4.f, 0.f}}, View{"high", {-54.f, 8.f, 0.f}}, View{"side", {-50.f, 3.5f, -7.f}}}) {
        SCOPED_TRACE(v.what);
        eye.transform().setPosition(v.from);
        eye.transform().lookAt(walkerHead);
        standAt(-50.f, 0.f);
        const float headOnScreen = camera->worldToScreenPoint(walkerHead, screen).y;
        float lowest = 1e9f;
        for (Transform* part : face.transform().children()) {
            const glm::vec3 h = part->localScale() * 0.5f;
            for (int k = 0; k < 8; ++k) {
                const glm::vec3 corner{k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z};
                const glm::vec3 world = glm::vec3(part->localToWorldMatrix() * glm::vec4(corner / part->localScale(), 1.f));
                lowest = std::min(lowest, camera->worldToScreenPoint(world, screen).y);
            }
        }
        EXPECT_GT(lowest, headOnScreen) << "the whole arrow is drawn above the walker's head";
        EXPECT_LT(glm::length(face.transform().position() - (walkerHead + glm::vec3(0.f, 0.4f, 0.f))), 3.5f)
            << "and still close over them";
        EXPECT_LE(face.transform().localScale().x, 0.6f + 1e-3f) << "drawn smaller over a walker (and smaller still close up)";
    }
}

// In a narrow bay the walls pull the on-foot camera in to the walker: the arrow over them must
// not fill the view, yet from the usual distance it keeps its full size.
TEST_F(RouteGuideTest, ACameraPulledInCloseSeesTheArrowAtItsUsualSize) {
    GameObject& face = GameObject::create("Face", &guide->arrow->gameObject().transform());
    face.transform().setLocalScale({2.f, 2.f, 2.f});
    guide->arrowFace = &face.transform();
    GameObject& eye = GameObject::create("Eye");
    eye.addComponent<Camera>();
    standAt(-50.f, 0.f);
    const glm::vec3 arrowAt = face.transform().position();
    struct View {
        float metres;  // from the camera to the arrow
        float scale;
    };
    for (const View v : {View{20.f, 2.f}, View{8.f, 2.f}, View{2.f, 0.5f}, View{0.1f, 0.3f}, View{12.f, 2.f}}) {
        SCOPED_TRACE(v.metres);
        eye.transform().setPosition(arrowAt + glm::vec3(-v.metres * 0.8f, v.metres * 0.6f, 0.f));
        ticks(1);
        EXPECT_NEAR(face.transform().localScale().x, v.scale, 1e-3f);
        EXPECT_NEAR(face.transform().localScale().z, v.scale, 1e-3f);
    }
}

}  // namespace
}  // namespace cf
