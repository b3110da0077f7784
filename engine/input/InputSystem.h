#pragma once
// Samples the input sources at the frame's input step and makes their sum the frame's Input
// state, so every component's update sees the same answers and "went down" lasts one frame.
// Sources sample with the frame's unscaled time: a timed hold ends on time even while the
// game runs at a time scale of 0.001.

#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/InputState.h"

namespace cf {

class InputSystem : public EngineSystem {
public:
    // A source owned elsewhere (a window's keyboard, a run's script); it must outlive its use
    // here, or be removed first.
    void addSource(InputSource& source);
    // A source this system keeps.
    InputSource& addSource(std::unique_ptr<InputSource> source);
    void removeSource(const InputSource& source);
    std::size_t sourceCount() const { return sources_.size(); }

    void pollInput() override;

private:
    std::vector<InputSource*> sources_;
    std::vector<std::unique_ptr<InputSource>> owned_;
};

}  // namespace cf
