#include "game/play/roadGraph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace cf {

namespace {

constexpr float kSameNode = 1.0f;   // junctions closer than this are one
constexpr float kOnLine = 1.0f;     // a node this close to a centreline lies on it
constexpr float kEndReach = 8.0f;   // how far past a road's end its junctions may lie

}  // namespace

glm::vec2 closestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
}

RoadGraph RoadGraph::fromScene() {
    std::vector<RoadBox> boxes;
    for (GameObject* roads : GameObject::findAllByName("City/Roads", false)) {
        for (const Transform* child : roads->transform().children()) {
            if (!child->gameObject().name().starts_with("Road") || !child->gameObject().activeInHierarchy()) continue;
            const glm::vec3 c = child->position(), s = child->lossyScale();
            boxes.push_back(RoadBox{{c.x, c.z}, {std::abs(s.x), std::abs(s.z)}});
        }
    }
    return RoadGraph(boxes);
}

RoadGraph::RoadGraph(const std::vector<RoadBox>& roads) : boxes_(roads) {
    for (const RoadBox& r : roads) {
        Segment s;
        if (r.extent.x >= r.extent.y) {
            s.a = {r.centre.x - r.extent.x / 2, r.centre.y};
            s.b = {r.centre.x + r.extent.x / 2, r.centre.y};
            s.halfWidth = r.extent.y / 2;
        } else {
            s.a = {r.centre.x, r.centre.y - r.extent.y / 2};
            s.b = {r.centre.x, r.centre.y + r.extent.y / 2};
            s.halfWidth = r.extent.x / 2;
        }
        segments_.push_back(s);
    }
    // Junctions: two centrelines cross, or one ends on the other road (a T junction ends at
    // the other road's edge, so each line reaches as far as the other's half width).
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        nodeAt(segments_[i].a);
        nodeAt(segments_[i].b);
        for (std::size_t j = i + 1; j < segments_.size(); ++j) {
            const Segment& s = segments_[i];
            const Segment& t = segments_[j];
            const bool sAlongX = s.a.y == s.b.y, tAlongX = t.a.y == t.b.y;
            if (sAlongX == tAlongX) continue;  // parallel roads meet only at shared ends
            const Segment& h = sAlongX ? s : t;
            const Segment& v = sAlongX ? t : s;
            const float x = v.a.x, z = h.a.y;
            if (x >= h.a.x - v.halfWidth && x <= h.b.x + v.halfWidth && z >= v.a.y - h.halfWidth &&
                z <= v.b.y + h.halfWidth)
                nodeAt({x, z});
        }
    }
    edges_.assign(nodes_.size(), {});
    for (Segment& s : segments_) {
        const float length = glm::length(s.b - s.a);
        const glm::vec2 dir = length > 0.f ? (s.b - s.a) / length : glm::vec2{1.f, 0.f};
        for (int n = 0; n < static_cast<int>(nodes_.size()); ++n) {
            const glm::vec2 rel = nodes_[static_cast<std::size_t>(n)] - s.a;
            const float t = glm::dot(rel, dir), off = std::abs(rel.x * dir.y - rel.y * dir.x);
            // A junction may sit a crossing road's half width beyond this road's end.
            if (off <= kOnLine && t >= -kEndReach && t <= length + kEndReach) s.nodes.push_back(n);
        }
        std::sort(s.nodes.begin(), s.nodes.end(),
                  [&](int x, int y) { return along(s, nodes_[static_cast<std::size_t>(x)]) < along(s, nodes_[static_cast<std::size_t>(y)]); });
        for (std::size_t k = 1; k < s.nodes.size(); ++k) {
            const int a = s.nodes[k - 1], b = s.nodes[k];
            const float d = glm::length(nodes_[static_cast<std::size_t>(a)] - nodes_[static_cast<std::size_t>(b)]);
            edges_[static_cast<std::size_t>(a)].push_back({b, d});
            edges_[static_cast<std::size_t>(b)].push_back({a, d});
        }
    }
}

int RoadGraph::nodeAt(glm::vec2 p) {
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (glm::length(nodes_[i] - p) < kSameNode) return static_cast<int>(i);
    nodes_.push_back(p);
    return static_cast<int>(nodes_.size()) - 1;
}

float RoadGraph::along(const Segment& s, glm::vec2 p) const {
    const glm::vec2 ab = s.b - s.a;
    const float len = glm::length(ab);
    return len > 0.f ? glm::dot(p - s.a, ab) / len : 0.f;
}

RoadGraph::OnRoad RoadGraph::project(glm::vec2 p) const {
    OnRoad best{-1, p};
    float bestD = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const glm::vec2 q = closestOnSegment(segments_[i].a, segments_[i].b, p);
        const float d = glm::length(q - p);
        if (d < bestD) {
            bestD = d;
            best = {static_cast<int>(i), q};
        }
    }
    return best;
}

glm::vec2 RoadGraph::nearestOnRoad(glm::vec2 p) const { return project(p).point; }

std::vector<glm::vec2> RoadGraph::route(glm::vec2 from, glm::vec2 to) const {
    if (segments_.empty()) return {to};
    const OnRoad start = project(from), end = project(to);
    // Dijkstra over the junctions plus the two road points: start = n, end = n + 1. The links
    // to the two road points are the only edges a route adds; they are kept beside the graph's
    // own, and a node's links are visited after its own edges, in the order they were made.
    const int n = static_cast<int>(nodes_.size()), S = n, T = n + 1;
    struct Link {
        int from, to;
        float length;
    };
    std::array<Link, 10> links{};  // two per attached point and side, one between them
    std::size_t linkCount = 0;
    auto link = [&](int a, int b, float d) {
        links[linkCount++] = {a, b, d};
        links[linkCount++] = {b, a, d};
    };
    auto attach = [&](int virt, const OnRoad& at) {
        const Segment& s = segments_[static_cast<std::size_t>(at.segment)];
        const float t = along(s, at.point);
        int before = -1, after = -1;
        for (int node : s.nodes) {
            const float u = along(s, nodes_[static_cast<std::size_t>(node)]);
            if (u <= t) before = node;
            else if (after < 0) after = node;
        }
        for (int node : {before, after})
            if (node >= 0) link(virt, node, glm::length(nodes_[static_cast<std::size_t>(node)] - at.point));
    };
    attach(S, start);
    attach(T, end);
    if (start.segment == end.segment) link(S, T, glm::length(start.point - end.point));

    std::vector<float> dist(static_cast<std::size_t>(n + 2), std::numeric_limits<float>::max());
    std::vector<int> prev(static_cast<std::size_t>(n + 2), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    dist[static_cast<std::size_t>(S)] = 0.f;
    open.push({0.f, S});
    auto relax = [&](float d, int u, int to, float length) {
        const float nd = d + length;
        if (nd < dist[static_cast<std::size_t>(to)]) {
            dist[static_cast<std::size_t>(to)] = nd;
            prev[static_cast<std::size_t>(to)] = u;
            open.push({nd, to});
        }
    };
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(u)]) continue;
        if (u == T) break;
        if (u < n)
            for (const Edge& e : edges_[static_cast<std::size_t>(u)]) relax(d, u, e.to, e.length);
        for (std::size_t k = 0; k < linkCount; ++k)
            if (links[k].from == u) relax(d, u, links[k].to, links[k].length);
    }
    std::vector<glm::vec2> points;
    if (prev[static_cast<std::size_t>(T)] >= 0) {
        for (int u = T; u >= 0; u = prev[static_cast<std::size_t>(u)]) {
            const glm::vec2 p = u == S ? start.point : u == T ? end.point : nodes_[static_cast<std::size_t>(u)];
            points.push_back(p);
        }
        std::reverse(points.begin(), points.end());
    }
    points.push_back(to);
    // Onto the road only when off it; points on top of each other are one.
    if (!points.empty() && glm::length(points.front() - from) < 3.f && points.size() > 1) points.erase(points.begin());
    std::vector<glm::vec2> out;
    for (const glm::vec2& p : points)
        if (out.empty() || glm::length(out.back() - p) > 1.f) out.push_back(p);
    if (glm::length(out.back() - to) > 1e-3f) out.push_back(to);
    return out;
}

}  // namespace cf
