/*
 * Draws whole and fractional numbers from one generator shared by both overloads.
 */
#include "engine/core/Random.h"

#include <random>

namespace cf::Random {
namespace {

std::mt19937& generator() {
    // Seeded on the first draw and then kept, so later calls continue the same sequence.
    static std::mt19937 rng = [] {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device()};
        return std::mt19937(seeds);
    }();
    return rng;
}

}  // namespace

int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(generator()); }

float between(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(generator()); }

}  // namespace cf::Random
