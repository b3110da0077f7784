#include "game/actors/viewStops.h"

#include <cmath>
#include <random>

#include <glm/geometric.hpp>

#include "game/actors/actorsTesting.h"

namespace cf {
namespace {

class ViewStopsTest : public testing::ActorTest {};

// What every ball says, one by one: the reach the filed look-up must agree with.
float everyBall(const std::vector<glm::vec4>& balls, glm::vec3 from, glm::vec3 direction, float distance) {
    direction = glm::normalize(direction);
    float best = distance;
    for (const glm::vec4& ball : balls) {
        const glm::vec3 toCentre = glm::vec3(ball) - from;
        const float c = glm::dot(toCentre, toCentre) - ball.w * ball.w;
        const float b = glm::dot(toCentre, direction);
        if (c <= 0.f || b <= 0.f || b * b - c < 0.f) continue;
        best = std::min(best, b - std::sqrt(b * b - c));
    }
    return best;
}

// A city's worth of crowns, cameras' short rays everywhere (across cell lines, straight down,
// from inside a crown) and a few long ones: the crowns filed by ground cell give what testing
// every crown gives.
TEST_F(ViewStopsTest, FiledCrownsStopARayWhereEveryCrownWould) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> at(-200.f, 200.f), up(2.f, 7.f), radius(0.5f, 3.5f), unit(-1.f, 1.f),
        length(1.f, 40.f);
    std::vector<glm::vec4> balls;
    for (int i = 0; i < 400; ++i) balls.emplace_back(at(rng), up(rng), at(rng), radius(rng));
    auto* stops = GameObject::create("ViewStops").addComponent<viewStops>();
    stops->setBalls(balls);

    int stopped = 0;
    for (int i = 0; i < 4000; ++i) {
        // Half the rays start next to a crown, so that many of them meet one.
        const glm::vec4& near = balls[static_cast<std::size_t>(i) % balls.size()];
        const glm::vec3 from = i % 2 ? glm::vec3(at(rng), up(rng), at(rng))
                                     : glm::vec3(near) + glm::vec3(unit(rng), unit(rng), unit(rng)) * 6.f;
        glm::vec3 direction{unit(rng), unit(rng), unit(rng)};
        if (i % 4 == 0) direction = glm::vec3(near) - from + direction * 2.f;  // at the crown, roughly
        if (i % 97 == 0) direction = {0.f, -1.f, 0.f};
        if (glm::length(direction) < 1e-3f) continue;
        const float distance = i % 50 == 0 ? 600.f : length(rng);
        const float want = everyBall(balls, from, direction, distance);
        ASSERT_FLOAT_EQ(stops->reach(from, direction, distance), want) << "ray " << i;
        if (want < distance) ++stopped;
    }
    EXPECT_GT(stopped, 600) << "the rays must meet crowns for the comparison to mean anything";

    // A new list replaces the old one whole.
    stops->setBalls({glm::vec4(0.f, 3.f, 10.f, 2.f)});
    EXPECT_FLOAT_EQ(stops->reach({0.f, 3.f, 0.f}, {0.f, 0.f, 1.f}, 20.f), 8.f);
    stops->setBalls({});
    EXPECT_FLOAT_EQ(stops->reach({0.f, 3.f, 0.f}, {0.f, 0.f, 1.f}, 20.f), 20.f);
}

}  // namespace
}  // namespace cf
