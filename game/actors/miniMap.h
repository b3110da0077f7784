#pragma once
// The small map in a corner of the HUD: the city's roads seen from above, the way the guide
// shows drawn over them, the marker and the player. It draws the guide's own route, so the map
// and the arrow never disagree. It shows only while the guide has a way to show.
//
// North up, it shows the whole city and the roads are bars laid out once. Heading up
// (`headingUp`), it shows `span` metres round the player and turns with them: the player's dot
// sits in the middle pointing up, what lies ahead is above it, an "N" on the rim says where
// north is. The roads are then one picture, drawn once when the map is built, that the frame
// shows turned (its corners' picture coordinates move each frame); the way is a line of dots
// and a marker off the map waits on its rim, on the side it lies.
#include <memory>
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
class Sprite;
class Text;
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
    bool headingUp = false;
    float span = 240.f;      // metres across a heading-up map
    float turnTime = 0.12f;  // seconds a heading-up map takes to follow a turn, about
    Color northColor{1.f, 0.4f, 0.35f, 1.f};

    void start() override;
    void lateUpdate() override;
    void snapshot(json::Value& out) const override;

    // Where a world point (x, z) lies on the map, in layout units from its lower left corner
    // (heading up: as the map was turned this frame; it may lie beyond the map's edges).
    glm::vec2 toMap(glm::vec2 world) const;
    // Heading up: the world point at the map's middle and the heading that points up (degrees
    // clockwise from north), and where the "N" sits; the picture of the roads.
    glm::vec2 middle() const { return middle_; }
    float mapYaw() const { return yaw_; }
    std::optional<glm::vec2> northMark() const;
    const Image* roadPicture() const;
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
    void buildPicture(const routeGuide& g, float scale);
    void turnWith(const GameObject* player);
    void drawRouteDots(const std::vector<glm::vec2>& points);
    glm::vec2 keepOnMap(glm::vec2 at, float inset) const;
    bool onMap(glm::vec2 at, float inset) const;

    bool built_ = false;
    Ref<GameObject> content_;  // every piece of the map hangs under it
    glm::vec2 worldMin_{-250.f}, worldMax_{250.f};
    glm::vec2 mapSize_{200.f};
    std::vector<Piece> roads_, route_;
    void drawPlayer(const GameObject* player);

    std::vector<Piece> markerPool_, playerPool_, headingPool_;
    std::vector<glm::vec2> points_;  // the way drawn this frame, kept to spare its allocation
    int shownPieces_ = 0;
    // Heading up.
    std::shared_ptr<const Sprite> roadSprite_;  // kept: the renderer knows the picture by it
    Ref<Image> roadImage_;
    Ref<RectTransform> northRect_;
    glm::vec2 middle_{0.f};
    float yaw_ = 0.f;
    float yawVelocity_ = 0.f;
    bool turned_ = false;
};

}  // namespace cf
