#include "game/actors/miniMap.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/actors/routeGuide.h"

namespace cf {

namespace {
glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }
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
    std::size_t i = 0;
    for (const RoadBox& b : g->roads().boxes())
        place(piece(roads_, i++, "Road", roadColor), toMap(b.centre), glm::max(b.extent * scale, glm::vec2(2.f)));
    built_ = true;
}

glm::vec2 miniMap::toMap(glm::vec2 world) const {
    const glm::vec2 t = (world - worldMin_) / (worldMax_ - worldMin_);
    return glm::clamp(t, 0.f, 1.f) * mapSize_;
}

miniMap::Piece& miniMap::piece(std::vector<Piece>& pool, std::size_t i, const char* name, Color color) {
    while (pool.size() <= i) {
        GameObject& go = GameObject::create(name, &content_->transform());
        auto* rect = go.addComponent<RectTransform>();
        rect->place({0.f, 0.f}, {0.f, 0.f}, {1.f, 1.f});
        auto* image = go.addComponent<Image>();
        image->raycastTarget = false;
        pool.push_back({Ref<Image>(image), Ref<RectTransform>(rect)});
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
    points_.clear();
    if (g != nullptr && g->guiding() && player != nullptr) {
        points_.push_back(flat(player->transform().position()));
        points_.insert(points_.end(), g->route().begin(), g->route().end());
    }
    drawRoute(points_);
    // The marker over the route, the player over everything.
    if (marker != nullptr) place(piece(markerPool_, 0, "Marker", markerColor), toMap(flat(marker->transform().position())), glm::vec2(dotSize));
    else hide(markerPool_, 0);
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

void miniMap::showMap(bool on) {
    if (frame && frame->activeSelf() != on) frame->setActive(on);
    if (content_ && content_->activeSelf() != on) content_->setActive(on);
}

void miniMap::snapshot(json::Value& out) const {
    out.set("roads", static_cast<int>(roads_.size()));
    out.set("routePieces", shownPieces_);
    out.set("shown", content_ && content_->activeSelf());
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
        .field("headingColor", &miniMap::headingColor);
}

}  // namespace cf
