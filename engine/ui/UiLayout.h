#pragma once
// Laying out the interface: where each widget's rectangle is on the screen, in drawing order.
// The renderer draws the nodes back to front; pointer presses go to the frontmost target.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Screen.h"
#include "engine/ui/UiRect.h"

namespace cf {

class Canvas;
class GameObject;

struct UiNode {
    GameObject* object = nullptr;
    const Canvas* canvas = nullptr;  // the root canvas it belongs to
    UiRect rect;                     // pixels
    glm::vec2 unitScale{1.f};        // pixels per layout unit at this object (scale included)
};

namespace ui {

// Every object active in the hierarchy under the enabled root canvases of the loaded scenes
// (the active scene and the persistent set), back to front: canvases by sorting order (equal
// orders keep the scenes' order), each tree parent before children, children in order. A
// disabled canvas hides everything below it.
std::vector<UiNode> layoutScreen(glm::vec2 screen = Screen::size());
// One root canvas and everything active below it, appended back to front.
void layoutCanvas(const Canvas& canvas, glm::vec2 screen, std::vector<UiNode>& out);

// The rectangle of any object, active or not, through its parents up to the outermost canvas.
// Without a canvas above it the object is laid out on the bare screen at scale 1.
UiRect screenRectOf(const GameObject& go, glm::vec2 screen = Screen::size());

// An enabled Image or Text whose raycastTarget is on, on an active object.
bool isPointerTarget(const GameObject& go);

// The pointer targets under `point`, front to back; with a dialog (ModalPanel) shown, only the
// dialog and what is drawn in front of it.
std::vector<GameObject*> hitTestAll(glm::vec2 point, glm::vec2 screen = Screen::size());
// The frontmost pointer target under `point`, or null; with a dialog shown and nothing of it or
// in front of it under `point`, the dialog itself (the press goes nowhere).
GameObject* hitTest(glm::vec2 point, glm::vec2 screen = Screen::size());

}  // namespace ui
}  // namespace cf
