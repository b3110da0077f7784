#pragma once
// A line across the top of every screen while the game holds progress that the store could not
// write (a full disk, another program holding the file): the player learns that quitting now
// would lose it. It lives in the persistent set, so it stays through scene loads; it is made
// only once something is unsaved, so ordinary runs never carry it.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;

class unsavedProgressNotice : public Behaviour {
public:
    static inline const std::string message = "progress could not be saved";

    Ref<GameObject> banner;

    // Makes the notice when progress is unsaved and there is none yet; call once a frame.
    static void showWhenUnsaved();

    void update() override;

    static void reflect(Reflector<unsavedProgressNotice>& r);

private:
    static inline SceneSingleton<unsavedProgressNotice> instance_;
};

}  // namespace cf
