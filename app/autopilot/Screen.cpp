/*
 * Reads single facts off game objects for the bots and resolves names to objects, inactive ones
 * included. Widget::get puts a cache in front of that lookup.
 */
#include "app/autopilot/Screen.h"

#include <cstdio>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cf::autopilot {

GameObject* findObject(std::string_view nameOrPath) {
    const std::vector<GameObject*> found = GameObject::findAllByName(nameOrPath, true);
    return found.empty() ? nullptr : found.front();
}

bool showing(const GameObject* go) { return go != nullptr && go->activeInHierarchy(); }

// A Text on the object itself wins even when its string is empty; after it only direct children
// are tried, not deeper ones.
std::string textOf(const GameObject& go) {
    if (const Text* t = go.getComponent<Text>()) return t->text;
    for (const Transform* child : go.transform().children())
        if (const Text* t = child->gameObject().getComponent<Text>()) return t->text;
    return {};
}

float fillOf(const GameObject& go) {
    const Image* image = go.getComponent<Image>();
    return image != nullptr ? image->fillAmount() : -1.f;
}

std::string fixed1(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", v);
    return text;
}

GameObject* Widget::get() {
    if (GameObject* go = found_.get()) return go;
    // hadObject_ describes the latest search: true lets a destroyed object be searched for again,
    // but if that search finds nothing it turns false and later calls return null without
    // searching.
    if (searched_ && !hadObject_) return nullptr;
    GameObject* go = findObject(path_);
    found_ = Ref<GameObject>(go);
    searched_ = true;
    hadObject_ = go != nullptr;
    return go;
}

}  // namespace cf::autopilot
