#pragma once
// What gameplay scenes call to keep the splash controller's overlay out of the way.
namespace cf {

class adszManager {
public:
    // Hides the overlay canvas of the registered controller; nothing when there is none.
    static void commonInEveryAwake();
    static void newGames(bool val);
};

}  // namespace cf
