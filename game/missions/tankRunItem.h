#pragma once
// Data only: what a tank-run object is. On traffic 1 is a bus and 2 an oil tanker; on pick-ups
// 1 is ammunition, 2 health and 3 nitro.
#include "engine/core/Component.h"

namespace cf {

template <class T>
class Reflector;

class tankRunItem : public Component {
public:
    int item_type_number = 0;

    static void reflect(Reflector<tankRunItem>& r);
};

}  // namespace cf
