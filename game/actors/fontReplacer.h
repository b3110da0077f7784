#pragma once
// A level tool: gives every text under `parentT`, inactive ones included, the font
// `useThisFont` (a font file under assets/).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;

class fontReplacer : public Behaviour {
public:
    std::string useThisFont;
    Ref<GameObject> parentT;

    void BuildObject();
    void changeFonts();

    static void reflect(Reflector<fontReplacer>& r);
};

}  // namespace cf
