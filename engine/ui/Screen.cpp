/*
 * Holds one screen size for the whole process; a refused size leaves the previous one in place.
 */
#include "engine/ui/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/CoreLog.h"

namespace cf {
namespace {

constexpr glm::vec2 defaultSize{1280.f, 720.f};

glm::vec2& current() {
    static glm::vec2 size = defaultSize;
    return size;
}

}  // namespace

glm::vec2 Screen::size() { return current(); }
// The cast drops the fraction, which size() keeps.
int Screen::width() { return static_cast<int>(current().x); }
int Screen::height() { return static_cast<int>(current().y); }

void Screen::setSize(glm::vec2 pixels) {
    // The comparisons already fail for NaN; isfinite is what turns infinity away.
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y) && pixels.x >= 1.f && pixels.y >= 1.f)) {
        detail::logError("Screen: refused size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y));
        return;
    }
    current() = pixels;
}

void Screen::reset() { current() = defaultSize; }

}  // namespace cf
