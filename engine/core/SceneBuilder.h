#pragma once
// Makes the objects of a scene document. Two passes: every object, id and component first,
// then every field, so a reference may name an object further down the file. Nothing wakes
// until the whole document is in place (see wake()).
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace cf {
class Component;
class FieldCopyContext;
class GameObject;
class Scene;
class Transform;
namespace json {
class Value;
}
}  // namespace cf

namespace cf::detail {

class SceneBuilder {
public:
    // `file` names the document in error messages ("scenes/3_gameplay.json").
    SceneBuilder(Scene& scene, std::string file);
    ~SceneBuilder();
    SceneBuilder(const SceneBuilder&) = delete;
    SceneBuilder& operator=(const SceneBuilder&) = delete;

    // Builds a scene document's objects into the scene, dormant. Throws SceneError; what was
    // made before the error stays dormant in the scene for the caller to discard.
    void build(const json::Value& doc);
    // Gives every built root its own active flag back and wakes the trees (awake, onEnable).
    void wake();
    const std::vector<GameObject*>& roots() const;

    // Reads and parses a scene or prefab file; a JSON error names the line and column.
    static json::Value readDocument(const std::filesystem::path& file, const std::string& label);
    static json::Value parseDocument(std::string_view text, const std::string& label);

    // GameObject::instantiate: copies `original` dormant, then wakes it (Instantiate.cpp).
    static GameObject& instantiate(const GameObject& original, Transform* parent, const glm::vec3* pos,
                                   const glm::quat* rot);

private:
    static GameObject& copyTree(const GameObject& original, Scene& scene, Transform* parent, FieldCopyContext& ctx,
                                std::vector<std::pair<const Component*, Component*>>& components);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cf::detail
