#include "app/autopilot/Driving.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include <glm/geometric.hpp>

#include "app/autopilot/ModeBot.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/vehicle/VehicleController.h"

namespace cf::autopilot {

namespace {

constexpr float kSameNode = 1.0f;       // junctions closer than this are one
constexpr float kOnLine = 1.0f;         // a node this close to a centreline lies on it
constexpr float kEndReach = 8.0f;       // how far past a road's end its junctions may lie
constexpr float kPi = 3.14159265f;
constexpr float kDodge = 4.0f;          // how far to the side a blocked car passes (metres)

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// Degrees to turn from heading `from` to heading `to`, -180..180, positive to the right (+x
// when heading +z).
float turnDegrees(glm::vec2 from, glm::vec2 to) {
    const float a = std::atan2(from.x, from.y), b = std::atan2(to.x, to.y);
    float d = (b - a) * 180.f / kPi;
    while (d > 180.f) d -= 360.f;
    while (d < -180.f) d += 360.f;
    return d;
}

float speedOf(const GameObject& car) {
    if (const VehicleController* v = car.getComponent<VehicleController>()) return v->speed() / 3.6f;
    return 0.f;
}

glm::vec2 closestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= 0.f) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f);
}

}  // namespace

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

RoadGraph::RoadGraph(const std::vector<RoadBox>& roads) {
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
    // Dijkstra over the junctions plus the two road points: start = n, end = n + 1.
    const int n = static_cast<int>(nodes_.size()), S = n, T = n + 1;
    std::vector<std::vector<Edge>> edges = edges_;
    edges.resize(static_cast<std::size_t>(n + 2));
    auto link = [&](int a, int b, float d) {
        edges[static_cast<std::size_t>(a)].push_back({b, d});
        edges[static_cast<std::size_t>(b)].push_back({a, d});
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
    while (!open.empty()) {
        const auto [d, u] = open.top();
        open.pop();
        if (d > dist[static_cast<std::size_t>(u)]) continue;
        if (u == T) break;
        for (const Edge& e : edges[static_cast<std::size_t>(u)]) {
            const float nd = d + e.length;
            if (nd < dist[static_cast<std::size_t>(e.to)]) {
                dist[static_cast<std::size_t>(e.to)] = nd;
                prev[static_cast<std::size_t>(e.to)] = u;
                open.push({nd, e.to});
            }
        }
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

float Driver::steerToward(glm::vec2 forward, glm::vec2 toTarget) {
    if (glm::length(toTarget) < 1e-4f || glm::length(forward) < 1e-4f) return 0.f;
    // Full lock from 30 degrees off; gentle inside that, so the car does not weave.
    return std::clamp(turnDegrees(forward, toTarget) / 30.f, -1.f, 1.f);
}

float Driver::approachSpeed(float distance, float speedThere) {
    return std::sqrt(speedThere * speedThere + 2.f * braking * std::max(0.f, distance));
}

void Driver::plan(glm::vec2 from, glm::vec2 to, double now) {
    path_ = roads_.route(from, to);
    next_ = 0;
    plannedFor_ = to;
    plannedAt_ = now;
}

void Driver::release(Hands& hands) {
    hands.input().setAxis("Horizontal", 0.f);
    hands.input().setAxis("Vertical", 0.f);
}

void Driver::stop(Hands& hands, const GameObject* car) {
    const float v = car != nullptr ? speedOf(*car) : 0.f;
    hands.input().setAxis("Horizontal", 0.f);
    // Pulling back brakes while the car rolls forward; at a stand it would reverse.
    hands.input().setAxis("Vertical", v > 1.2f ? -1.f : 0.f);
    reverseUntil_ = -1.0;
    dodgeUntil_ = -1.0;
    stalledSince_ = -1.0;
}

void Driver::driveTo(Hands& hands, const GameObject& car, glm::vec3 target, double now) {
    const Transform& tr = car.transform();
    const glm::vec2 pos = flat(tr.position()), goal = flat(target);
    glm::vec2 fwd = flat(tr.forward());
    if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
    const float v = speedOf(car);
    direct_ = glm::length(goal - pos);

    if (!plannedFor_ || glm::length(*plannedFor_ - goal) > 2.f || now - plannedAt_ > 10.0) plan(pos, goal, now);
    // Off the planned way (a wrong turn, a shove): plan again from here.
    if (next_ > 0 && glm::length(closestOnSegment(path_[next_ - 1], path_[next_], pos) - pos) > 14.f) plan(pos, goal, now);
    const float reach = std::max(5.f, v * 0.5f);
    while (next_ + 1 < path_.size() && glm::length(path_[next_] - pos) < reach) ++next_;

    left_ = glm::length(path_[next_] - pos);
    for (std::size_t k = next_ + 1; k < path_.size(); ++k) left_ += glm::length(path_[k] - path_[k - 1]);

    // Aim a little ahead along the way, further the faster the car goes.
    const float lookahead = std::clamp(3.f + 0.5f * v, 5.f, 14.f);
    glm::vec2 aim = path_[next_];
    {
        glm::vec2 from = next_ > 0 ? closestOnSegment(path_[next_ - 1], path_[next_], pos) : pos;
        float budget = lookahead;
        std::size_t k = next_;
        while (k < path_.size()) {
            const float seg = glm::length(path_[k] - from);
            if (seg >= budget) {
                aim = from + (path_[k] - from) * (budget / std::max(seg, 1e-4f));
                break;
            }
            budget -= seg;
            from = path_[k];
            aim = path_[k];
            ++k;
        }
    }
    // Passing something that blocked the way: keep to one side of the line for a while.
    if (now >= reverseUntil_ && now < dodgeUntil_ && glm::length(aim - pos) > 1e-3f) {
        const glm::vec2 ahead = glm::normalize(aim - pos), right{ahead.y, -ahead.x};
        aim += right * (dodgeSide_ * kDodge);
    }
    float steer = steerToward(fwd, aim - pos);

    // How fast: slow for the next corner and come to a stand on the target.
    float allowed = cruise;
    float toCorner = glm::length(path_[next_] - pos);
    for (std::size_t k = next_; k + 1 < path_.size() && toCorner < 80.f; ++k) {
        const glm::vec2 in = k > 0 ? path_[k] - path_[k - 1] : path_[k] - pos, out = path_[k + 1] - path_[k];
        const float turn = std::min(90.f, std::abs(turnDegrees(in, out)));
        const float there = cornerSpeed + (cruise - cornerSpeed) * (1.f - turn / 90.f);
        allowed = std::min(allowed, approachSpeed(toCorner - 2.f, there));
        toCorner += glm::length(out);
    }
    allowed = std::min(allowed, approachSpeed(left_ - 1.5f, 0.f) - 0.5f);
    const float heading = std::abs(turnDegrees(fwd, aim - pos));
    if (heading > 45.f) allowed = std::min(allowed, 5.f);

    float throttle = 0.f;
    const float err = allowed - v;
    if (err > 0.f) throttle = std::clamp(0.2f + 0.4f * err, 0.f, 1.f);
    else if (err < -1.f && v > 1.2f) throttle = std::clamp(0.3f * err, -1.f, 0.f);
    if (direct_ < 1.5f) throttle = v > 1.2f ? -1.f : 0.f;

    // Stuck against something: back off a little with the wheels the other way, then go on.
    if (now < reverseUntil_) {
        throttle = -1.f;
        steer = reverseSteer_;
    } else if (throttle > 0.3f && std::abs(v) < 0.8f) {
        if (stalledSince_ < 0.0) stalledSince_ = now;
        else if (now - stalledSince_ > 1.5) {
            // Backing up with the wheels to the left swings the nose to the right, and the
            // other way round: the nose comes round towards the side to pass on.
            dodgeSide_ = -dodgeSide_;
            reverseUntil_ = now + 1.5;
            reverseSteer_ = -dodgeSide_;
            dodgeUntil_ = reverseUntil_ + 4.0;
            stalledSince_ = -1.0;
        }
    } else {
        stalledSince_ = -1.0;
    }
    hands.input().setAxis("Horizontal", steer);
    hands.input().setAxis("Vertical", throttle);
}

}  // namespace cf::autopilot
