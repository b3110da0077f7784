#include "game/actors/miniMap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/actors/followMath.h"
#include "game/actors/routeGuide.h"

namespace cf {

namespace {
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }
// The heading-up roads' picture: about a metre a pixel for the city.
constexpr int kPicturePixels = 512;
constexpr std::size_t kMostDots = 400;
glm::vec2 ahead(float yawDegrees) { return {std::sin(glm::radians(yawDegrees)), std::cos(glm::radians(yawDegrees))}; }
glm::vec2 rightOf(float yawDegrees) { return {std::cos(glm::radians(yawDegrees)), -std::sin(glm::radians(yawDegrees))}; }
std::uint8_t byte(float channel) { return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.f, 1.f) * 255.f)); }
}  // namespace

void miniMap::start() { showMap(false); }

// The roads come from the guide, which reads them when it starts.
void miniMap::build() {
    if (const RectTransform* own = gameObject().getComponent<RectTransform>()) mapSize_ = own->sizeDelta;
    const routeGuide* g = guide.get();
    if (g == nullptr || g->roads().boxes().empty()) return;
    glm::vec2 lo{1e9f}, hi{-1e9f};
    for (const RoadBox& b : g->roads().boxes()) {
        lo = glm::min(lo, b.centre - b.extent / 2.f);
        hi = glm::max(hi, b.centre + b.extent / 2.f);
    }
    // A square piece of the world, so the map keeps the city's shape.
    const glm::vec2 mid = (lo + hi) / 2.f;
    const float half = std::max(hi.x - lo.x, hi.y - lo.y) / 2.f + margin;
    worldMin_ = mid - glm::vec2(half);
    worldMax_ = mid + glm::vec2(half);
    GameObject& content = GameObject::create("Content", &transform());
    auto* rect = content.addComponent<RectTransform>();
    rect->anchorMin = {0.f, 0.f};
    rect->anchorMax = {1.f, 1.f};
    rect->sizeDelta = {0.f, 0.f};
    content_ = Ref<GameObject>(&content);
    const float scale = mapSize_.x / (worldMax_.x - worldMin_.x);
    if (headingUp) {
        buildPicture(*g, scale);
    } else {
        std::size_t i = 0;
        for (const RoadBox& b : g->roads().boxes())
            place(piece(roads_, i++, "Road", roadColor), toMap(b.centre), glm::max(b.extent * scale, glm::vec2(2.f)));
    }
    built_ = true;
}

// The roads in one picture of the city's square, north at the top, drawn once; its outermost
// pixels stay clear, so a map that reaches past the city shows nothing there.
void miniMap::buildPicture(const routeGuide& g, float) {
    const int n = kPicturePixels;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(n) * n * 4, 0);
    // The clear pixels keep the road's colour, so the filtered edge does not darken.
    const std::uint8_t r = byte(roadColor.r), gr = byte(roadColor.g), b = byte(roadColor.b), a = byte(roadColor.a);
    for (std::size_t k = 0; k < rgba.size(); k += 4) {
        rgba[k] = r;
        rgba[k + 1] = gr;
        rgba[k + 2] = b;
    }
    const glm::vec2 size = worldMax_ - worldMin_;
    for (const RoadBox& box : g.roads().boxes()) {
        const glm::vec2 lo = (box.centre - box.extent / 2.f - worldMin_) / size * float(n);
        const glm::vec2 hi = (box.centre + box.extent / 2.f - worldMin_) / size * float(n);
        const int x0 = std::clamp(static_cast<int>(std::floor(lo.x)), 1, n - 2), x1 = std::clamp(static_cast<int>(std::ceil(hi.x)), 1, n - 1);
        const int y0 = std::clamp(static_cast<int>(std::floor(lo.y)), 1, n - 2), y1 = std::clamp(static_cast<int>(std::ceil(hi.y)), 1, n - 1);
        for (int y = y0; y < y1; ++y) {
            const int row = n - 1 - y;  // rows run from the top (north)
            for (int x = x0; x < x1; ++x) rgba[(static_cast<std::size_t>(row) * n + x) * 4 + 3] = a;
        }
    }
    roadSprite_ = Sprite::fromPixels("minimap roads", n, n, std::move(rgba));
    GameObject& roads = GameObject::create("Roads", &content_->transform());
    auto* rect = roads.addComponent<RectTransform>();
    rect->anchorMin = {0.f, 0.f};
    rect->anchorMax = {1.f, 1.f};
    rect->sizeDelta = {0.f, 0.f};
    auto* image = roads.addComponent<Image>();
    image->raycastTarget = false;
    image->setSprite(roadSprite_);
    roadImage_ = Ref<Image>(image);

    GameObject& north = GameObject::create("North", &content_->transform());
    auto* northRect = north.addComponent<RectTransform>();
    northRect->place({0.f, 0.f}, mapSize_ / 2.f, glm::vec2(dotSize * 1.8f));
    auto* letter = north.addComponent<Text>();
    letter->text = "N";
    letter->fontSize = static_cast<int>(std::lround(dotSize * 1.5f));
    letter->alignment = TextAnchor::MiddleCenter;
    letter->color = northColor;
    letter->raycastTarget = false;
    northRect_ = Ref<RectTransform>(northRect);
}

glm::vec2 miniMap::toMap(glm::vec2 world) const {
    if (headingUp) {
        const glm::vec2 d = world - middle_;
        return mapSize_ / 2.f + glm::vec2(glm::dot(d, rightOf(yaw_)), glm::dot(d, ahead(yaw_))) * (mapSize_.x / span);
    }
    const glm::vec2 t = (world - worldMin_) / (worldMax_ - worldMin_);
    return glm::clamp(t, 0.f, 1.f) * mapSize_;
}

bool miniMap::onMap(glm::vec2 at, float inset) const {
    return at.x >= inset && at.y >= inset && at.x <= mapSize_.x - inset && at.y <= mapSize_.y - inset;
}

glm::vec2 miniMap::keepOnMap(glm::vec2 at, float inset) const {
    if (onMap(at, inset)) return at;
    // Along the line from the middle, to the rim: it stays on the side it lies.
    const glm::vec2 mid = mapSize_ / 2.f, d = at - mid;
    const float reach = std::max(std::abs(d.x) / (mid.x - inset), std::abs(d.y) / (mid.y - inset));
    return reach > 0.f ? mid + d / reach : mid;
}

// Centres the map on the player and turns it after their heading; the roads' picture is shown
// through the frame's corners.
void miniMap::turnWith(const GameObject* player) {
    if (player == nullptr) return;
    middle_ = flat(player->transform().position());
    const glm::vec2 facing = flat(player->transform().forward());
    if (glm::length(facing) > 1e-3f) {
        const float heading = glm::degrees(std::atan2(facing.x, facing.y));
        if (!turned_) {
            yaw_ = heading;
            yawVelocity_ = 0.f;
        } else {
            yaw_ = follow::smoothDampAngle(yaw_, heading, yawVelocity_, turnTime, Time::deltaTime());
        }
        turned_ = true;
    }
    if (Image* image = roadImage_.get()) {
        const float half = span / 2.f;
        const glm::vec2 r = rightOf(yaw_) * half, f = ahead(yaw_) * half, size = worldMax_ - worldMin_;
        const auto uv = [&](glm::vec2 world) { return (world - worldMin_) / size; };
        image->setUvCorners({uv(middle_ - r - f), uv(middle_ + r - f), uv(middle_ + r + f), uv(middle_ - r + f)});
    }
    if (RectTransform* n = northRect_.get()) {
        const glm::vec2 up = toMap(middle_ + glm::vec2(0.f, span)) - mapSize_ / 2.f;
        n->anchoredPosition = keepOnMap(mapSize_ / 2.f + up, dotSize * 1.1f);
    }
}

const Image* miniMap::roadPicture() const { return roadImage_.get(); }

std::optional<glm::vec2> miniMap::northMark() const {
    if (!northRect_ || !northRect_->gameObject().activeInHierarchy()) return std::nullopt;
    return northRect_->anchoredPosition;
}

miniMap::Piece& miniMap::piece(std::vector<Piece>& pool, std::size_t i, const char* name, Color color) {
    while (pool.size() <= i) {
        GameObject& go = GameObject::create(name, &content_->transform());
        auto* rect = go.addComponent<RectTransform>();
        rect->place({0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f});
        auto* image = go.addComponent<Image>();
        image->raycastTarget = false;
        pool.push_back({Ref<Image>(image), Ref<RectTransform>(rect)});
        // A longer way needs more dots than before: they go under the marker and the player.
        if (&pool == &route_)
            for (std::vector<Piece>* over : {&markerPool_, &playerPool_, &headingPool_})
                for (Piece& p : *over)
                    if (p.rect) p.rect->transform().setAsLastSibling();
    }
    Piece& p = pool[i];
    Image& image = *p.image;
    image.color = color;
    if (!image.gameObject().activeSelf()) image.gameObject().setActive(true);
    return p;
}

void miniMap::place(Piece& piece, glm::vec2 centre, glm::vec2 size) {
    if (RectTransform* rect = piece.rect.get()) rect->place({0.f, 0.f}, centre, size);
}

void miniMap::hide(std::vector<Piece>& pool, std::size_t from) {
    for (std::size_t i = from; i < pool.size(); ++i)
        if (pool[i].image && pool[i].image->gameObject().activeSelf()) pool[i].image->gameObject().setActive(false);
}

void miniMap::lateUpdate() {
    if (!built_) build();
    routeGuide* g = guide.get();
    showMap(built_ && g != nullptr && g->guiding());
    if (!built_ || !content_->activeSelf()) return;
    GameObject* player = g != nullptr ? g->currentPlayer() : nullptr;
    GameObject* marker = g != nullptr ? g->currentMarker() : nullptr;
    if (headingUp) turnWith(player);
    points_.clear();
    if (g != nullptr && g->guiding() && player != nullptr) {
        points_.push_back(flat(player->transform().position()));
        points_.insert(points_.end(), g->route().begin(), g->route().end());
    }
    if (headingUp) drawRouteDots(points_);
    else drawRoute(points_);
    // The marker over the route, the player over everything.
    if (marker != nullptr) {
        const glm::vec2 at = toMap(flat(marker->transform().position()));
        place(piece(markerPool_, 0, "Marker", markerColor), headingUp ? keepOnMap(at, dotSize / 2.f) : at, glm::vec2(dotSize));
    } else {
        hide(markerPool_, 0);
    }
    drawPlayer(player);
}

// The player's dot with a smaller one on the side they face, so the map says which way is ahead
// as well as where they are.
void miniMap::drawPlayer(const GameObject* player) {
    if (player == nullptr) {
        hide(playerPool_, 0);
        hide(headingPool_, 0);
        return;
    }
    const glm::vec2 at = toMap(flat(player->transform().position()));
    place(piece(playerPool_, 0, "Player", playerColor), at, glm::vec2(dotSize));
    if (headingUp) {
        // The map turns, not the dot: ahead is up, give or take the map's easing into a turn.
        const glm::vec2 up = toMap(flat(player->transform().position() + player->transform().forward())) - at;
        place(piece(headingPool_, 0, "Heading", headingColor), at + (glm::length(up) > 1e-4f ? glm::normalize(up) : glm::vec2(0.f, 1.f)) * (dotSize * 0.95f),
              glm::vec2(dotSize * 0.65f));
        return;
    }
    const glm::vec2 facing = flat(player->transform().forward());
    if (glm::length(facing) < 1e-3f) {
        hide(headingPool_, 0);
        return;
    }
    place(piece(headingPool_, 0, "Heading", headingColor), at + glm::normalize(facing) * (dotSize * 0.95f), glm::vec2(dotSize * 0.65f));
}

std::optional<glm::vec2> miniMap::headingMark() const {
    if (headingPool_.empty() || !headingPool_[0].rect || !headingPool_[0].image->gameObject().activeInHierarchy()) return std::nullopt;
    return headingPool_[0].rect->anchoredPosition;
}

// The roads run along x or z, so each leg of the way is drawn as one bar along x and one
// along z: the turn shows where the road turns.
void miniMap::drawRoute(const std::vector<glm::vec2>& points) {
    std::size_t used = 0;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const glm::vec2 a = toMap(points[k - 1]), b = toMap(points[k]);
        const glm::vec2 corner{b.x, a.y};
        if (std::abs(b.x - a.x) > 0.5f)
            place(piece(route_, used++, "Route", routeColor), (a + corner) / 2.f, {std::abs(b.x - a.x) + routeWidth, routeWidth});
        if (std::abs(b.y - a.y) > 0.5f)
            place(piece(route_, used++, "Route", routeColor), (corner + b) / 2.f, {routeWidth, std::abs(b.y - a.y) + routeWidth});
    }
    hide(route_, used);
    shownPieces_ = static_cast<int>(used);
}

// Heading up the legs run any way, so the way is a line of dots, each close to the last; only
// those on the map are shown.
void miniMap::drawRouteDots(const std::vector<glm::vec2>& points) {
    std::size_t used = 0;
    const float step = std::max(1.f, routeWidth * 0.6f), inset = routeWidth / 2.f;
    float carried = 0.f;  // how far into the next leg the next dot falls
    for (std::size_t k = 1; k < points.size() && used < kMostDots; ++k) {
        const glm::vec2 a = toMap(points[k - 1]), b = toMap(points[k]);
        const float length = glm::length(b - a);
        float t = carried;
        for (; t <= length && used < kMostDots; t += step) {
            const glm::vec2 at = length > 0.f ? a + (b - a) * (t / length) : a;
            if (onMap(at, inset)) place(piece(route_, used++, "Route", routeColor), at, glm::vec2(routeWidth));
        }
        carried = t - length;
    }
    hide(route_, used);
    shownPieces_ = static_cast<int>(used);
}

void miniMap::showMap(bool on) {
    if (frame && frame->activeSelf() != on) frame->setActive(on);
    if (content_ && content_->activeSelf() != on) content_->setActive(on);
}

void miniMap::snapshot(json::Value& out) const {
    out.set("roads", static_cast<int>(roads_.size()));
    out.set("routePieces", shownPieces_);
    out.set("shown", content_ && content_->activeSelf());
    out.set("headingUp", headingUp);
    if (headingUp) out.set("yaw", static_cast<double>(std::lround(yaw_)));
}

void miniMap::reflect(Reflector<miniMap>& r) {
    r.field("guide", &miniMap::guide)
        .field("frame", &miniMap::frame)
        .field("margin", &miniMap::margin)
        .field("routeWidth", &miniMap::routeWidth)
        .field("dotSize", &miniMap::dotSize)
        .field("roadColor", &miniMap::roadColor)
        .field("routeColor", &miniMap::routeColor)
        .field("markerColor", &miniMap::markerColor)
        .field("playerColor", &miniMap::playerColor)
        .field("headingColor", &miniMap::headingColor)
        .field("headingUp", &miniMap::headingUp)
        .field("span", &miniMap::span)
        .field("turnTime", &miniMap::turnTime)
        .field("northColor", &miniMap::northColor);
}

}  // namespace cf
