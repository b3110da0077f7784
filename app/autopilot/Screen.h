#pragma once
// Looking at the screen the way a player does: whether a widget is showing, what a text says,
// how full a bar is. Lookups by name are slow in a big scene; `Widget` remembers what it found
// for as long as the object lives.
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace cf {
class GameObject;
}

namespace cf::autopilot {

// The first object of the loaded scenes with this name or path ("Panels/PassPanel"), shown or
// not; null when there is none.
GameObject* findObject(std::string_view nameOrPath);

// Active in the hierarchy: on screen for an interface object, in the world for anything else.
bool showing(const GameObject* go);

// The text on the object, or on the first of its children that has one; empty for none.
std::string textOf(const GameObject& go);

// The fill of the object's image (0..1), or -1 when it has none.
float fillOf(const GameObject& go);

// A number as the log lines show it: one decimal ("212.5").
std::string fixed1(double v);

// A named object found once and then remembered. A destroyed object is looked up again on the
// next use; one that was not there is looked up again only after `forget` (a new scene).
class Widget {
public:
    explicit Widget(std::string path) : path_(std::move(path)) {}
    GameObject* get();
    bool showing() { return autopilot::showing(get()); }
    const std::string& path() const { return path_; }
    void forget() {
        found_ = nullptr;
        searched_ = false;
    }

private:
    std::string path_;
    Ref<GameObject> found_;
    bool searched_ = false;
    bool hadObject_ = false;
};

}  // namespace cf::autopilot
