#pragma once
// The small map in a corner of the HUD: the city's roads seen from above (north up), the way the
// guide shows drawn over them, the marker and the player. It draws the guide's own route, so the
// map and the arrow never disagree. It shows only while the guide has a way to show.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Image;
class RectTransform;
class routeGuide;

class miniMap : public Behaviour {
public:
    Ref<routeGuide> guide;
    Ref<GameObject> frame;     // the map's background: shown with the map
    float margin = 12.f;       // metres of world shown beyond the outermost roads
    float routeWidth = 5.f;    // layout units
    float dotSize = 12.f;
    Color roadColor{0.55f, 0.57f, 0.6f, 1.f};
    Color routeColor{1.f, 0.85f, 0.1f, 1.f};
    Color markerColor{0.2f, 0.9f, 0.3f, 1.f};
    Color playerColor{0.95f, 0.2f, 0.15f, 1.f};
    Color headingColor{1.f, 1.f, 1.f, 1.f};  // the nub on the player's dot, on the side they face

    void start() override;
    void lateUpdate() override;
    void snapshot(json::Value& out) const override;

    // Where a world point (x, z) lies on the map, in layout units from its lower left corner.
    glm::vec2 toMap(glm::vec2 world) const;
    int routePieces() const { return shownPieces_; }
    // Where the heading nub sits on the map now (layout units); none while it is hidden.
    std::optional<glm::vec2> headingMark() const;

    static void reflect(Reflector<miniMap>& r);

private:
    // One bar or dot of the map, with its rectangle at hand: the map moves them every frame.
    struct Piece {
        Ref<Image> image;
        Ref<RectTransform> rect;
    };
    Piece& piece(std::vector<Piece>& pool, std::size_t i, const char* name, Color color);
    static void place(Piece& piece, glm::vec2 centre, glm::vec2 size);
    static void hide(std::vector<Piece>& pool, std::size_t from);
    void drawRoute(const std::vector<glm::vec2>& points);
    void showMap(bool on);
    void build();

    bool built_ = false;
    Ref<GameObject> content_;  // every piece of the map hangs under it
    glm::vec2 worldMin_{-250.f}, worldMax_{250.f};
    glm::vec2 mapSize_{200.f};
    std::vector<Piece> roads_, route_;
    void drawPlayer(const GameObject* player);

    std::vector<Piece> markerPool_, playerPool_, headingPool_;
    std::vector<glm::vec2> points_;  // the way drawn this frame, kept to spare its allocation
    int shownPieces_ = 0;
};

}  // namespace cf
