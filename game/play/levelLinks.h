#pragma once
// The level spine talks to two controllers that live in other folders: the tank run (its
// distance for the best-distance record and the score panel, and its own continue) and the
// dialogue banner presenter (its bar is hidden with the controls). Each registers here while it
// exists and withdraws when it goes; with nothing registered the steps that need it are skipped.
#include <functional>
#include <optional>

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
        static std::optional<tankRunLink> link;
        return link;
    }
    static std::optional<bannerLink>& banner() {
        static std::optional<bannerLink> link;
        return link;
    }
    static void bannerBar(bool on) {
        if (auto& b = banner(); b && b->hideFB) b->hideFB(on);
    }
};

}  // namespace cf
