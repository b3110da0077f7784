#pragma once
// A marker drawn only in the scene editor (a line up from the object, or a cube on it) to find
// empty placement points; the running game shows nothing of it.
#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace cf {

template <class T>
class Reflector;

class editorMarker : public Behaviour {
public:
    enum class types { line = 0, cube = 1 };

    float size_y = 1.f;
    Color color = Color::white();
    types type_ = types::cube;

    static void reflect(Reflector<editorMarker>& r);
};

}  // namespace cf
