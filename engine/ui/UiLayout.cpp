/*
 * Lays the interface out as a flat list in drawing order and answers pointer queries from it.
 * layoutScreen() collects the root canvases, sorts them and walks each tree parent first, so later
 * entries lie in front. Both hit tests build that list afresh and read it backwards, going no
 * further than the frontmost shown dialog. screenRectOf() skips the list: it climbs to the
 * outermost canvas and places one object on the way back down.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cf::ui {
namespace {

// A pixel rectangle together with the pixels per layout unit that apply to the children inside it.
struct Placed {
    UiRect rect;
    glm::vec2 unitScale;
};

// Objects without a RectTransform (plain grouping objects) pass their parent's rectangle on.
Placed placeIn(const GameObject& go, const Placed& parent) {
    const auto* rt = go.getComponent<RectTransform>();
    if (rt == nullptr) return parent;
    Placed out;
    out.rect = rt->layoutIn(parent.rect, parent.unitScale, out.unitScale);
    return out;
}

// The root always covers the full screen; a RectTransform on the canvas object itself is not
// consulted.
Placed canvasRoot(const Canvas& canvas, glm::vec2 screen) {
    const float scale = canvas.scaleFactor(screen);
    return Placed{UiRect{glm::vec2{0.f}, screen}, glm::vec2{scale}};
}

bool canvasShown(const Canvas& c) { return c.enabled() && c.gameObject().activeInHierarchy(); }

// Adding the node before its children puts children over their parent and later siblings over
// earlier ones. A disabled nested canvas hides its whole subtree. An enabled one is laid out like
// any other object, and its sortingOrder plays no part.
void layoutTree(GameObject& go, const Placed& here, const Canvas& root, std::vector<UiNode>& out) {
    out.push_back(UiNode{&go, &root, here.rect, here.unitScale});
    for (const Transform* t : go.transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (const auto* nested = child.getComponent<Canvas>(); nested != nullptr && !nested->enabled()) continue;
        layoutTree(child, placeIn(child, here), root, out);
    }
}

// Root canvases of one tree, depth-first; the search stops at the first canvas of a branch.
void collectCanvases(GameObject& go, std::vector<const Canvas*>& out) {
    if (!go.activeInHierarchy()) return;
    if (const auto* c = go.getComponent<Canvas>()) {
        // A disabled canvas ends the branch as well, so canvases below it are not collected.
        if (c->enabled()) out.push_back(c);
        return;
    }
    for (const Transform* t : go.transform().children()) collectCanvases(t->gameObject(), out);
}

}  // namespace

void layoutCanvas(const Canvas& canvas, glm::vec2 screen, std::vector<UiNode>& out) {
    if (!canvasShown(canvas)) return;
    layoutTree(canvas.gameObject(), canvasRoot(canvas, screen), canvas, out);
}

std::vector<UiNode> layoutScreen(glm::vec2 screen) {
    std::vector<UiNode> out;
    Engine* engine = Engine::currentOrNull();
    if (engine == nullptr) return out;
    std::vector<const Canvas*> canvases;
    for (const Scene* scene : {&engine->scenes().activeScene(), &engine->scenes().persistentScene()})
        for (GameObject* root : scene->rootObjects()) collectCanvases(*root, canvases);
    // Stability matters for equal sorting orders: they keep the collected order, which places the
    // persistent scene's canvases in front of the active scene's.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* c : canvases) layoutCanvas(*c, screen, out);
    return out;
}

UiRect screenRectOf(const GameObject& go, glm::vec2 screen) {
    // The climb does not stop at the first canvas found, so the last one assigned is the
    // outermost.
    const Canvas* outermost = nullptr;
    for (const GameObject* p = &go; p != nullptr; p = p->parentObject())
        if (const auto* c = p->getComponent<Canvas>()) outermost = c;
    const GameObject* stop = outermost ? &outermost->gameObject() : nullptr;
    std::vector<const GameObject*> below;  // innermost first
    // The canvas object is left out because its rectangle is the screen. Asking for the canvas
    // itself therefore leaves the list empty and returns the full screen.
    for (const GameObject* p = &go; p != stop; p = p->parentObject()) below.push_back(p);
    Placed here = outermost ? canvasRoot(*outermost, screen) : Placed{UiRect{glm::vec2{0.f}, screen}, glm::vec2{1.f}};
    // Runs from the outermost object inwards, since each placement needs its parent's rectangle
    // and unit scale. Hidden objects get a rectangle too, as activity is not checked.
    for (auto it = below.rbegin(); it != below.rend(); ++it) here = placeIn(**it, here);
    return here.rect;
}

// Either graphic is enough: an object whose image ignores pointers can still be hit through its
// text.
bool isPointerTarget(const GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    if (const auto* image = go.getComponent<Image>(); image != nullptr && image->enabled() && image->raycastTarget)
        return true;
    if (const auto* text = go.getComponent<Text>(); text != nullptr && text->enabled() && text->raycastTarget)
        return true;
    return false;
}

namespace {

// Where the frontmost shown dialog stands in the drawing order; everything drawn before it is
// out of reach.
std::optional<std::size_t> frontmostModal(const std::vector<UiNode>& nodes) {
    // The index is tested before it is lowered, so an empty list ends at once and entry 0 is still
    // visited. The list holds only active objects, which leaves just the enabled flag to check.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        const auto* modal = nodes[i].object->getComponent<ModalPanel>();
        if (modal != nullptr && modal->enabled()) return i;
    }
    return std::nullopt;
}

}  // namespace

std::vector<GameObject*> hitTestAll(glm::vec2 point, glm::vec2 screen) {
    std::vector<GameObject*> hits;
    const std::vector<UiNode> nodes = layoutScreen(screen);
    // With ten nodes and a dialog at index 6, only 9 down to 6 are tested; without a dialog the
    // walk reaches 0.
    const std::size_t first = frontmostModal(nodes).value_or(0);
    for (std::size_t i = nodes.size(); i-- > first;)
        if (nodes[i].rect.contains(point) && isPointerTarget(*nodes[i].object)) hits.push_back(nodes[i].object);
    return hits;
}

// Follows the same walk as hitTestAll() but returns at the first match, the frontmost target.
GameObject* hitTest(glm::vec2 point, glm::vec2 screen) {
    const std::vector<UiNode> nodes = layoutScreen(screen);
    const std::optional<std::size_t> modal = frontmostModal(nodes);
    for (std::size_t i = nodes.size(); i-- > modal.value_or(0);)
        if (nodes[i].rect.contains(point) && isPointerTarget(*nodes[i].object)) return nodes[i].object;
    // A press beside an open dialog lands on the dialog itself, which does nothing with it.
    return modal ? nodes[*modal].object : nullptr;
}

}  // namespace cf::ui
