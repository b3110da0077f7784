#pragma once
// A line (or lines) of text drawn inside the object's rectangle.

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace cf {

template <class T>
class Reflector;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

class Text : public Behaviour {
public:
    std::string text;
    // A font file under assets/ ("fonts/DejaVuSans-Bold.ttf"); empty: the interface's own face.
    std::string font;
    int fontSize = 14;
    Color color{0.196f, 0.196f, 0.196f, 1.f};
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool raycastTarget = true;

    void setText(std::string value) { text = std::move(value); }

    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<Text>& r);
};

}  // namespace cf
