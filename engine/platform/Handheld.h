#pragma once

namespace cf {

// The phone's vibration motor. A desktop has none, so a call is counted and logged.
class Handheld {
public:
    static void vibrate();
    static int vibrationCount();
};

} // namespace cf
