/*
 * Keeps a list of input sources and, on each poll, lets them add to one fresh state that becomes
 * the current Input frame. Sampling goes through sources_ alone; owned_ just keeps alive the
 * sources handed over by unique_ptr.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace cf {

void InputSystem::addSource(InputSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

InputSource& InputSystem::addSource(std::unique_ptr<InputSource> source) {
    // Taken before the move, which leaves source null.
    InputSource& ref = *source;
    owned_.push_back(std::move(source));
    addSource(ref);
    return ref;
}

void InputSystem::removeSource(const InputSource& source) {
    // The plain pointer goes first, as erasing from owned_ destroys the source.
    std::erase(sources_, &source);
    std::erase_if(owned_, [&](const std::unique_ptr<InputSource>& s) { return s.get() == &source; });
}

void InputSystem::pollInput() {
    InputState state;
    const float dt = Time::unscaledDeltaTime();
    for (InputSource* source : sources_) source->sample(dt, state);
    Input::applyFrame(std::move(state), dt);
}

}  // namespace cf
