#pragma once
// The few widget operations cross promotion needs, kept in one place: what the panel, the
// buttons and the pictures are made of is the UI layer's business.
#include <functional>
#include <string_view>

#include <glm/vec2.hpp>

#include <memory>

namespace cf {
class GameObject;
class Button;
class Image;
class Sprite;
}  // namespace cf

namespace cf::crosspromo {

// Adds a click listener in code.
void onClick(Button& button, std::function<void()> fn);
// Puts a downloaded picture into an image (a button: the image on its object).
void showPicture(Image& image, const std::shared_ptr<const Sprite>& picture);
void showPicture(Button& button, const std::shared_ptr<const Sprite>& picture);
// Switches the drawing of an image (a button: the image on its object) on or off.
void setDrawn(Image& image, bool on);
void setDrawn(Button& button, bool on);
// Anchored position and size of the object's rectangle.
void setLayout(GameObject& panel, glm::vec2 anchoredPosition, glm::vec2 size);
// Plays a named animation state of the object's animator, when it has one.
void playAnimation(GameObject& object, std::string_view state);

}  // namespace cf::crosspromo
