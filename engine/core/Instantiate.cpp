// GameObject::instantiate: deep copies through the reflection tables.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CoreLog.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneBuilder.h"

namespace cf {

using CopiedComponents = std::vector<std::pair<const Component*, Component*>>;

// What a copy carries: name, tag, layer, active flags, local transform, children, and every
// component with its reflected fields (routines, scheduled calls and listeners added in code
// stay with the original). The copy is built dormant and wakes once complete, so its awake
// already sees its fields and children.
GameObject& detail::SceneBuilder::copyTree(const GameObject& original, Scene& scene, Transform* parent,
                                           FieldCopyContext& ctx, CopiedComponents& components) {
    GameObject& copy = scene.newObject(original.name());  // dormant until activated below
    copy.activeSelf_ = original.activeSelf();
    if (parent) copy.transform().attachTo(parent, -1);
    copy.setTag(original.tag());
    copy.setLayer(original.layer());
    const Transform& from = original.transform();
    copy.transform().setLocalPosition(from.localPosition());
    copy.transform().setLocalRotation(from.localRotation());
    copy.transform().setLocalScale(from.localScale());
    ctx.map(original, copy);
    ctx.map(from, copy.transform());

    for (const auto& c : original.components()) {
        if (c.get() == &from) continue;
        const TypeInfo& type = c->typeInfo();
        if (!type.create) {
            detail::logError("instantiate: '" + original.name() + "' has a " + type.name +
                             " that cannot be copied; the copy goes without it");
            continue;
        }
        Component& made = copy.attachComponent(type.create(), type);
        if (auto* b = dynamic_cast<Behaviour*>(&made)) b->setEnabled(c->enabledFlag());
        ctx.map(*c, made);
        components.emplace_back(c.get(), &made);
    }
    // Children after the object's own components: the index order matches a scene load.
    const std::vector<Transform*> children = from.children();
    for (Transform* child : children)
        copyTree(child->gameObject(), scene, &copy.transform(), ctx, components);
    return copy;
}

GameObject& detail::SceneBuilder::instantiate(const GameObject& original, Transform* parent, const glm::vec3* pos,
                                              const glm::quat* rot) {
    Engine& engine = Engine::current();
    Scene& scene = parent ? parent->gameObject().scene() : engine.scenes().activeScene();
    FieldCopyContext ctx;
    CopiedComponents components;
    GameObject& copy = copyTree(original, scene, parent, ctx, components);
    // Placed before it wakes, so awake and onEnable see the final pose.
    if (pos) copy.transform().setPosition(*pos);
    if (rot) copy.transform().setRotation(*rot);
    for (const auto& [from, to] : components)
        for (const FieldInfo& f : from->typeInfo().fields)
            f.access->copy(static_cast<void*>(to), static_cast<const void*>(from), ctx);
    Lifecycle::activateLoaded({&copy});
    return copy;
}

GameObject& GameObject::instantiate(const GameObject& original, Transform* parent) {
    return detail::SceneBuilder::instantiate(original, parent, nullptr, nullptr);
}

GameObject& GameObject::instantiate(const GameObject& original, glm::vec3 pos, glm::quat rot, Transform* parent) {
    return detail::SceneBuilder::instantiate(original, parent, &pos, &rot);
}

}  // namespace cf
