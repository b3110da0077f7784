#include "engine/core/Scene.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace cf {

Scene::Scene(std::string name, int buildIndex, std::string path)
    : name_(std::move(name)), buildIndex_(buildIndex), path_(std::move(path)) {}

// Objects still here go without callbacks (the engine tears scenes down properly before;
// this only frees memory). Transforms unlink safely in any order.
Scene::~Scene() {
    roots_.clear();
    while (!objects_.empty()) objects_.pop_back();
}

GameObject& Scene::newObject(std::string name) {
    std::unique_ptr<GameObject> go(new GameObject(std::move(name), *this));
    GameObject& ref = *go;
    ref.sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    roots_.push_back(&ref);
    return ref;
}

std::unique_ptr<GameObject> Scene::release(GameObject& go) {
    const size_t index = go.sceneIndex_;
    if (index >= objects_.size() || objects_[index].get() != &go) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[index]);
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(index));
    for (size_t i = index; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
    removeRoot(go);
    return out;
}

void Scene::adopt(std::unique_ptr<GameObject> go) {
    go->scene_ = this;
    go->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(go));
}

void Scene::addRoot(GameObject& go, int index) {
    if (rootIndex(go) >= 0) return;
    if (index < 0 || static_cast<size_t>(index) >= roots_.size()) roots_.push_back(&go);
    else roots_.insert(roots_.begin() + index, &go);
}

// From the back: a freshly made object is the last root until it gets its parent.
void Scene::removeRoot(GameObject& go) {
    auto it = std::find(roots_.rbegin(), roots_.rend(), &go);
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
}

int Scene::rootIndex(const GameObject& go) const {
    auto it = std::find(roots_.begin(), roots_.end(), &go);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::moveTree(GameObject& root, Scene& to) {
    Scene& from = *root.scene_;
    if (&from == &to) return;
    std::vector<GameObject*> tree{&root};
    for (size_t i = 0; i < tree.size(); ++i)
        for (Transform* child : tree[i]->transform_->children_) tree.push_back(&child->gameObject());
    // Keep creation order inside the moved set.
    std::sort(tree.begin(), tree.end(), [](const GameObject* a, const GameObject* b) {
        return a->sceneIndex_ < b->sceneIndex_;
    });
    const bool wasRoot = from.rootIndex(root) >= 0;
    for (GameObject* go : tree) {
        if (auto owned = from.release(*go)) to.adopt(std::move(owned));
    }
    if (wasRoot) to.addRoot(root);
    // What these objects registered belongs to them, not to the scene they leave.
    from.context_.moveOwnedTo(tree, to.context_);
}

void Scene::takeDead(std::vector<std::unique_ptr<GameObject>>& out) {
    size_t kept = 0;
    for (size_t i = 0; i < objects_.size(); ++i) {
        if (!objects_[i]->slot()->ptr) {
            removeRoot(*objects_[i]);
            out.push_back(std::move(objects_[i]));
            continue;
        }
        if (kept != i) objects_[kept] = std::move(objects_[i]);
        objects_[kept]->sceneIndex_ = kept;
        ++kept;
    }
    objects_.resize(kept);
}

}  // namespace cf
