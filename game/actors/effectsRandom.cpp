#include "game/actors/effectsRandom.h"

#include <random>

namespace cf::effects {
namespace {

// A Mersenne Twister, filled through a seed sequence: neighbouring seeds (1, 2, 3, ...) then
// start far apart. A minimal-standard generator would not do: its first number after a small
// seed is the seed times 48271, so every low seed drew index 0 first.
std::mt19937& generator() {
    static std::mt19937 rng = [] {
        std::random_device device;
        std::seed_seq seeds{device(), device()};
        return std::mt19937(seeds);
    }();
    return rng;
}

}  // namespace

int randomIndex(int count) {
    if (count <= 1) return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(generator());
}

void seedRandom(unsigned seed) {
    std::seed_seq seeds{seed};
    generator().seed(seeds);
}

}  // namespace cf::effects
