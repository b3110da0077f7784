#pragma once
// An object in a scene: name, tag, layer, active flag, a Transform and components.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Arg.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace cf {

class Scene;
namespace detail {
class Lifecycle;
class SceneBuilder;
}  // namespace detail

class GameObject : public Object {
public:
    // Creates an object in the active scene (or under `parent`, in the parent's scene).
    static GameObject& create(std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);  // 0..31; anything else is refused with an error line

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    // Adds a component; on an active object it wakes at once (awake, onEnable) and starts at
    // the next frame's start phase. On an inactive object it wakes when the object first
    // becomes active.
    template <class T>
    T* addComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from cf::Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
        return static_cast<T*>(&attachComponent(std::make_unique<T>(), typeInfoOf<T>()));
    }
    // Adds a component of a registered type (scene files, tools); nullptr for abstract types.
    Component* addComponent(const TypeInfo& type);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth-first; inactive objects are skipped unless asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visitTree(includeInactive, [&found](const GameObject& go) {
            found = go.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visitTree(includeInactive, [&out](const GameObject& go) {
            for (const auto& c : go.components_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
            return true;
        });
        return out;
    }
    // Self first, then each parent up to the root.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parentObject())
            if (T* t = go->getComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Counts the changes to components(): equal counts mean the very same list of components.
    uint64_t componentsVersion() const { return componentsVersion_; }
    // Bumps whenever any object's list of components changes.
    static uint64_t componentChangeCount() { return componentChanges_; }
    Component* getComponentByTypeName(std::string_view typeName) const;

    // Calls `method` on every component of this object whose reflection table has it. An
    // inactive object receives nothing. With `requireReceiver`, nobody answering is an
    // error line.
    void sendMessage(std::string_view method, const Arg& arg = {}, bool requireReceiver = true);

    // Queries over the loaded scenes (the active scene and the persistent set).
    static GameObject* find(std::string_view nameOrPath);  // active objects; "A/B/C" from a root
    static GameObject* findWithTag(std::string_view tag);  // first active
    static std::vector<GameObject*> findObjectsWithTag(std::string_view tag);
    static std::vector<GameObject*> findAllByName(std::string_view nameOrPath, bool includeInactive);
    template <class T>
    static T* findObjectOfType(bool includeInactive = false) {
        T* found = nullptr;
        forEachLoadedObject([&](GameObject& go) {
            if (includeInactive || go.activeInHierarchy()) found = go.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    static std::vector<T*> findObjectsOfType(bool includeInactive = false) {
        std::vector<T*> out;
        forEachLoadedObject([&](GameObject& go) {
            if (includeInactive || go.activeInHierarchy())
                for (T* t : go.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    // Visits every object of the loaded scenes in creation order until `fn` returns false.
    static void forEachLoadedObject(const std::function<bool(GameObject&)>& fn);

    // Marks a GameObject (with its children) or a Component for destruction at this frame's
    // sweep, or after `delaySeconds` of game time. Refs read empty after the sweep.
    static void destroy(Object& obj, float delaySeconds = 0.f);
    static void destroyImmediate(Object& obj);
    // Deep copy of `original` and its children with their components' reflected fields;
    // references into the copied tree point at the copy. The copy wakes at once.
    static GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject& instantiate(const GameObject& original, glm::vec3 pos, glm::quat rot,
                                   Transform* parent = nullptr);
    // Moves a root object into the persistent set that survives scene loads.
    static void dontDestroyOnLoad(GameObject& go);

    GameObject* parentObject() const;

private:
    // A type nothing derives from is that type exactly: one type comparison instead of a walk
    // up the component's class tree for each component that is something else (asked per frame
    // for players, bodies and vehicles).
    template <class T>
    static T* componentAs(Component* c) {
        if constexpr (std::is_final_v<T>) return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else return dynamic_cast<T*>(c);
    }

    friend class Scene;
    friend class Transform;
    friend class detail::Lifecycle;
    friend class detail::SceneBuilder;

    GameObject(std::string name, Scene& scene);
    Component& attachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    void visitTree(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;
    bool visitTreeImpl(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;

    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsVersion_ = 0;
    static inline uint64_t componentChanges_ = 0;
    Scene* scene_ = nullptr;
    size_t sceneIndex_ = 0;  // position in the scene's object list
};

}  // namespace cf
