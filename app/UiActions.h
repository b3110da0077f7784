#pragma once
// What a script does to the widgets of an object. Each returns an empty string when done, or
// why it was refused ("inactive", "not interactable", "has no Button").
#include <string>

namespace cf {

class GameObject;

std::string clickButton(GameObject& go);
std::string pointerDown(GameObject& go);
std::string pointerUp(GameObject& go);

}  // namespace cf
