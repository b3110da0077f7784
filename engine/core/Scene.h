#pragma once
// A loaded scene: owns its objects and keeps its root objects in order.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneContext.h"

namespace cf {

class GameObject;
class SceneManager;
class Transform;
namespace detail {
class Lifecycle;
class SceneBuilder;
}  // namespace detail

class Scene {
public:
    Scene(std::string name, int buildIndex, std::string path);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }  // -1 for the persistent set and scenes off the list
    const std::string& path() const { return path_; }
    const std::vector<GameObject*>& rootObjects() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // What this scene's objects register for each other (SceneContext.h); it goes with the scene.
    SceneContext& context() { return context_; }
    const SceneContext& context() const { return context_; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Transform;
    friend class detail::Lifecycle;
    friend class detail::SceneBuilder;

    GameObject& newObject(std::string name);
    std::unique_ptr<GameObject> release(GameObject& go);
    void adopt(std::unique_ptr<GameObject> go);
    void addRoot(GameObject& go, int index = -1);
    void removeRoot(GameObject& go);
    int rootIndex(const GameObject& go) const;
    // Moves `root` and everything below it into `to`, keeping their relative order.
    static void moveTree(GameObject& root, Scene& to);
    // Hands over the objects whose slots were released (destroyed), keeping the rest in order.
    void takeDead(std::vector<std::unique_ptr<GameObject>>& out);

    std::string name_;
    int buildIndex_;
    std::string path_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    SceneContext context_;
};

}  // namespace cf
