#pragma once
// The city's road network as the map draws it: every straight road is a flat box, junctions are
// where centrelines meet, and a route is the shortest way along the centrelines. The guide uses
// it to show the way; the autopilot's driver reads the same map.
#include <cstddef>
#include <vector>

#include <glm/vec2.hpp>

namespace cf {

// A straight road: an axis-aligned flat box seen from above (centre and extent on x and z).
struct RoadBox {
    glm::vec2 centre{0.f};  // x, z
    glm::vec2 extent{0.f};  // along x, along z
};

class RoadGraph {
public:
    // The road boxes of the loaded scenes: objects under "City/Roads" whose names start with
    // "Road". An empty graph when there are none.
    static RoadGraph fromScene();
    explicit RoadGraph(const std::vector<RoadBox>& roads = {});

    bool empty() const { return segments_.empty(); }
    std::size_t nodeCount() const { return nodes_.size(); }
    // The roads as they were given, for drawing the map.
    const std::vector<RoadBox>& boxes() const { return boxes_; }

    // The nearest point on any road's centreline.
    glm::vec2 nearestOnRoad(glm::vec2 p) const;
    // The points to drive through from `from` to `to` (both x, z), shortest along the roads:
    // onto the nearest road, over the junctions, and off at the road point nearest `to`; the
    // last point is `to` itself. Without roads, just `to`.
    std::vector<glm::vec2> route(glm::vec2 from, glm::vec2 to) const;

private:
    struct Segment {
        glm::vec2 a, b;  // centreline ends, a < b along the road
        float halfWidth;
        std::vector<int> nodes;  // junctions and ends on it, in order from a to b
    };
    struct Edge {
        int to;
        float length;
    };
    struct OnRoad {
        int segment;
        glm::vec2 point;
    };

    int nodeAt(glm::vec2 p);
    OnRoad project(glm::vec2 p) const;
    float along(const Segment& s, glm::vec2 p) const;

    std::vector<RoadBox> boxes_;
    std::vector<Segment> segments_;
    std::vector<glm::vec2> nodes_;
    std::vector<std::vector<Edge>> edges_;
};

}  // namespace cf
