#pragma once
// Runs the pedestrians' arrival tests for the whole scene, every third frame, so that no
// pedestrian measures its own distance each frame. It starts half a second after it wakes.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace cf {

template <class T>
class Reflector;
class citizenWanders;

class pedestrianArrivalChecks : public Behaviour {
public:
    static constexpr float kStartDelay = 0.5f;
    static constexpr int kEveryFrames = 3;

    std::vector<Ref<citizenWanders>> arrayCitizens;

    void start() override;
    void update() override;

    bool started() const { return started_; }

    static void reflect(Reflector<pedestrianArrivalChecks>& r);

private:
    Routine begin();

    bool started_ = false;
    long counter_ = 0;
};

}  // namespace cf
