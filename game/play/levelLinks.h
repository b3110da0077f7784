#pragma once
// The level spine talks to two controllers that live in other folders: the tank run (its
// distance for the best-distance record and the score panel, and its own continue) and the
// dialogue banner presenter (its bar is hidden with the controls). Each registers in the active
// scene's context while it exists; the level takes its links with it when it goes. With nothing
// registered the steps that need it are skipped.
#include <functional>
#include <optional>

#include "engine/core/SceneContext.h"

namespace cf {

struct tankRunLink {
    std::function<float()> distanceMeters;
    std::function<void()> resumeFromVideo;
};

struct bannerLink {
    // hideFB(true) shows the bar again, hideFB(false) hides it.
    std::function<void(bool)> hideFB;
};

class levelLinks {
public:
    static std::optional<tankRunLink>& tankRun() {
        return activeSceneContext().findOrEmplace<std::optional<tankRunLink>>();
    }
    static std::optional<bannerLink>& banner() {
        return activeSceneContext().findOrEmplace<std::optional<bannerLink>>();
    }
    static void bannerBar(bool on) {
        if (auto& b = banner(); b && b->hideFB) b->hideFB(on);
    }
};

}  // namespace cf
