/*
 * Builds scene objects with their Transform, attaches components, walks object trees and finds
 * objects in the active and persistent scenes. Changes that may wake or destroy something are
 * handed to the engine's Lifecycle, so creating, activating, attaching and destroying need a
 * current Engine. Plain names, tags and types are looked up through one flat walk,
 * forEachLoadedObject, while paths descend level by level from the scene roots.
 */
#include "engine/core/GameObject.h"

#include <string>

#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/Invoker.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"

namespace cf {

// The Transform is put in directly instead of through attachComponent, so it holds index 0, moves
// neither change counter and is not announced to the Lifecycle. The destructor relies on that
// index.
GameObject::GameObject(std::string name, Scene& scene) : scene_(&scene) {
    setName(std::move(name));
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->type_ = &typeInfoOf<Transform>();
    t->shareNameWith(*this);
    components_.push_back(std::move(t));
}

// Popping from the back destroys components newest first and stops at index 0: with Transform, A
// and B attached in that order, B goes first, then A, then the Transform.
GameObject::~GameObject() {
    // Components before the object itself; the Transform last, so others can still reach it
    // from their destructors.
    ++componentChanges_;
    while (components_.size() > 1) components_.pop_back();
    components_.clear();
}

GameObject& GameObject::create(std::string name, Transform* parent) {
    Engine& engine = Engine::current();
    Scene& scene = parent ? parent->gameObject().scene() : engine.scenes().activeScene();
    GameObject& go = scene.newObject(std::move(name));
    if (parent) go.transform_->attachTo(parent, -1);
    // Runs after the parent is attached, because whether the object may wake depends on its
    // ancestors as well as its own flag.
    engine.lifecycle().refreshActivation(go);
    return go;
}

void GameObject::setTag(std::string tag) { tag_ = std::move(tag); }

void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        detail::logError("Layer " + std::to_string(layer) + " of '" + name() + "' is outside 0..31; it stays " +
                         std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void GameObject::setActive(bool on) {
    // Setting the same value again skips the activation pass. Otherwise the flag is written first,
    // since refreshActivation works from it.
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Engine::current().lifecycle().refreshActivation(*this);
}

GameObject* GameObject::parentObject() const {
    Transform* p = transform_->parent();
    return p ? &p->gameObject() : nullptr;
}

// The reference is taken before c is moved away and stays valid when the list grows, as the vector
// holds pointers. Owner, type and name are set and the component is listed before
// componentAttached, since on an active object that call runs awake, which may already use its
// object.
Component& GameObject::attachComponent(std::unique_ptr<Component> c, const TypeInfo& type) {
    Component& ref = *c;
    c->gameObject_ = this;
    c->type_ = &type;
    c->shareNameWith(*this);
    components_.push_back(std::move(c));
    ++componentsVersion_;
    ++componentChanges_;
    Engine::current().lifecycle().componentAttached(ref);
    return ref;
}

// Unlike the template version this can return nullptr, namely when the type has no create
// function.
Component* GameObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        detail::logError("Cannot add a component of type " + type.name + " to '" + name() +
                         "': the type cannot be made on its own");
        return nullptr;
    }
    return &attachComponent(type.create(), type);
}

Component* GameObject::getComponentByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

void GameObject::visitTree(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
    visitTreeImpl(includeInactive, fn);
}

// The result says whether to go on: false from fn ends the whole walk, while an inactive object
// returns true, so its subtree is skipped but its siblings are still visited.
bool GameObject::visitTreeImpl(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (size_t i = 0; i < transform_->children().size(); ++i)
        if (!transform_->children()[i]->gameObject().visitTreeImpl(includeInactive, fn)) return false;
    return true;
}

// --- finds -----------------------------------------------------------------------------

void GameObject::forEachLoadedObject(const std::function<bool(GameObject&)>& fn) {
    SceneManager& scenes = Engine::current().scenes();
    // The active scene goes first, so callers that stop at the first match prefer it to the
    // persistent set.
    for (Scene* scene : {&scenes.activeScene(), &scenes.persistentScene()}) {
        const auto& objects = scene->objects();
        // Indexed, with the size read again each turn, so the loop holds no iterator that a
        // growing list could invalidate while fn runs.
        for (size_t i = 0; i < objects.size(); ++i) {
            GameObject& go = *objects[i];
            if (!go.slot()->ptr) continue;  // torn down, freed at the end of the sweep
            if (!fn(go)) return;
        }
    }
}

namespace {
// Empty parts are dropped: "/Canvas//Panel" gives "Canvas" and "Panel". The parts are views into
// path, so its text must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Objects matching `path` ("A/B/C" from a scene root, or a plain name anywhere), in the
// order of the loaded scenes.
void collectByName(std::string_view nameOrPath, bool includeInactive, bool firstOnly,
                   std::vector<GameObject*>& out) {
    // A single slash changes the meaning: "Panel" matches at any depth, "/Panel" only a root.
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (!isPath) {
        GameObject::forEachLoadedObject([&](GameObject& go) {
            if (go.name() == nameOrPath && (includeInactive || go.activeInHierarchy())) {
                out.push_back(&go);
                return !firstOnly;
            }
            return true;
        });
        return;
    }
    const auto parts = splitPath(nameOrPath);
    // A path made only of slashes matches nothing, and parts[0] below needs at least one part.
    if (parts.empty()) return;
    SceneManager& scenes = Engine::current().scenes();
    for (Scene* scene : {&scenes.activeScene(), &scenes.persistentScene()}) {
        for (GameObject* root : scene->rootObjects()) {
            if (root->name() != parts[0]) continue;
            // Siblings may share a name, so the whole level is kept: for A/B/C with two B under A,
            // C is looked for under both. An empty level ends the descent without a match.
            std::vector<Transform*> level{&root->transform()};
            for (size_t p = 1; p < parts.size() && !level.empty(); ++p) {
                std::vector<Transform*> next;
                for (Transform* t : level)
                    for (Transform* c : t->children())
                        if (c->name() == parts[p]) next.push_back(c);
                level = std::move(next);
            }
            for (Transform* t : level) {
                // Testing only the final objects is enough, because an inactive ancestor also
                // makes them inactive in the hierarchy.
                if (includeInactive || t->gameObject().activeInHierarchy()) {
                    out.push_back(&t->gameObject());
                    if (firstOnly) return;
                }
            }
        }
    }
}
}  // namespace

GameObject* GameObject::find(std::string_view nameOrPath) {
    std::vector<GameObject*> found;
    collectByName(nameOrPath, false, true, found);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::findAllByName(std::string_view nameOrPath, bool includeInactive) {
    std::vector<GameObject*> found;
    collectByName(nameOrPath, includeInactive, false, found);
    return found;
}

GameObject* GameObject::findWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    forEachLoadedObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.compareTag(tag)) found = &go;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::findObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    forEachLoadedObject([&](GameObject& go) {
        if (go.activeInHierarchy() && go.compareTag(tag)) out.push_back(&go);
        return true;
    });
    return out;
}

// --- destruction and the persistent set ------------------------------------------------

void GameObject::destroy(Object& obj, float delaySeconds) {
    Engine& engine = Engine::current();
    // Only a positive delay goes through the invoker; zero or a negative one is requested at once.
    if (delaySeconds > 0.f) engine.invoker().destroyLater(obj, delaySeconds);
    else engine.lifecycle().requestDestroy(obj);
}

void GameObject::destroyImmediate(Object& obj) { Engine::current().lifecycle().destroyNow(obj); }

void GameObject::dontDestroyOnLoad(GameObject& go) {
    // Only a root can move, since a child taken alone would end up in a different scene from its
    // parent.
    if (go.parentObject()) {
        detail::logError("dontDestroyOnLoad only works on root objects; '" + go.name() + "' has a parent");
        return;
    }
    Scene& persistent = Engine::current().scenes().persistentScene();
    Scene::moveTree(go, persistent);
}

}  // namespace cf
