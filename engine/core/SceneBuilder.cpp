/*
 * Builds a scene's objects from JSON in two passes that meet in Impl::jobs. The first pass
 * recurses through makeObject, makePrefabUse and addChildren, creating objects, filling an id map
 * per file instance and queuing a FieldJob for each component entry or component override. Once
 * the tree stands, build() runs the jobs in queue order through readFields, so a later job
 * overwrites what an earlier one set. Jobs hold pointers into the documents, the lookups and the
 * file names, so the document given to build() must stay alive until it returns. wake() comes last
 * and passes the parentless objects to Lifecycle.
 */
#include "engine/core/SceneBuilder.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneError.h"
#include "engine/core/TypeRegistry.h"
#include "engine/json/Value.h"

namespace cf::detail {

namespace {

// Together with std::equal_to<>, is_transparent lets IdMap::find take a string_view without
// building a std::string for each reference.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// The ids of one file instance (the scene, or one use of a prefab).
using IdMap = std::unordered_map<std::string, GameObject*, StringHash, std::equal_to<>>;

// Where the references of a block of fields are looked up, in order: a prefab override
// names objects of the scene first, then those of the prefab.
struct Lookup {
    // Borrowed from Impl::idMaps; the front map is searched first.
    std::vector<const IdMap*> maps;
    // The first map that knows the id wins. If the scene and a prefab both have an id "door", an
    // override that names "door" gets the scene's object. Null means no map has it.
    GameObject* find(std::string_view id) const {
        for (const IdMap* m : maps)
            if (auto it = m->find(id); it != m->end()) return it->second;
        return nullptr;
    }
};

// Adds id lookup to the field readers. The first pass passes a null lookup, because objects
// further down do not exist yet; only readFields supplies a real one.
class BuildContext final : public FieldReadContext {
public:
    BuildContext(std::string file_, std::string path, const Lookup* lookup)
        : FieldReadContext(std::move(file_), std::move(path)), lookup_(lookup) {}
    GameObject* objectById(std::string_view id) const override { return lookup_ ? lookup_->find(id) : nullptr; }

private:
    const Lookup* lookup_;
};

// Read once every object exists. The lookup and the file name outlive the build (the builder
// keeps the lookups, the documents keep the names), so a job points at them.
struct FieldJob {
    // Not owned; the object it is attached to keeps it.
    Component* component;
    // Points into the scene document or into one cached in Impl::prefabs, at the whole JSON object
    // of the component, including its "type" and "enabled" keys.
    const json::Value* fields;
    const Lookup* lookup;
    // Either Impl::file or the prefab path string inside the document that uses the prefab.
    const std::string* file;
    std::string objectPath;
};

// build() starts at depth 0 and each prefab's content is made one deeper, so a chain of 32 prefabs
// builds and a 33rd inside it throws. Cycles are caught earlier by prefabStack, so only chains of
// different prefabs get this far.
constexpr int kMaxPrefabNesting = 32;

// applyObjectKeys skips keys it does not know, so this list is what turns a misspelt key into an
// error. A new object key needs an entry here and code that reads it.
const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position",
                                   "rotation", "scale", "components", "children"};
// Keys of an entry that uses a prefab. "overrides" is accepted only here; on a plain object it is
// an unknown key.
const char* const kInstanceKeys[] = {"prefab", "id", "name", "tag", "layer", "active", "position",
                                     "rotation", "scale", "components", "children", "overrides"};

// Compares text, not pointers, since key is a string_view. N comes from the array, so the lists
// can grow without a separate count.
template <size_t N>
bool allowed(const char* const (&keys)[N], std::string_view key) {
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// Builds the object path shown in errors: "Arena" and "Boss" give "Arena/Boss", while an empty
// parent gives just "Boss".
std::string childPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

}  // namespace

// State of one build. Use a builder for a single build(): jobs and roots stay filled afterwards,
// so a second call would run the old jobs again.
struct SceneBuilder::Impl {
    Impl(Scene& s, std::string f) : scene(s), file(std::move(f)) {}

    Scene& scene;
    std::string file;
    // Held by pointer so that an IdMap keeps its address while the vector grows; lookups and
    // callers up the recursion refer to them.
    std::vector<std::unique_ptr<IdMap>> idMaps;
    // Parsed prefab files by the path as written, so a prefab used many times is read once. Jobs
    // point into these values, so entries must not be dropped during a build.
    std::map<std::string, std::unique_ptr<json::Value>, std::less<>> prefabs;
    // Paths of the prefabs being expanded right now, outermost first.
    std::vector<std::string> prefabStack;
    std::vector<FieldJob> jobs;
    std::deque<Lookup> lookups;  // every lookup a job may point at, kept in place
    std::vector<std::string_view> seenKeys;  // readFields' own, reused from job to job
    // Only objects made without a parent; their descendants are reached through them.
    std::vector<GameObject*> roots;

    IdMap& newIdMap() { return *idMaps.emplace_back(std::make_unique<IdMap>()); }

    // New objects are dormant (nothing wakes) until wake() activates the built roots.
    GameObject& newObject(std::string name, Transform* parent) {
        GameObject& go = scene.newObject(std::move(name));
        if (parent) go.transform().attachTo(parent, -1);
        else roots.push_back(&go);
        return go;
    }

    // Writes the flag itself, so reading "active" triggers nothing during the build.
    void setActiveFlag(GameObject& go, bool on) { go.activeSelf_ = on; }

    // id, tag, layer, active, position, rotation, scale: shared by objects and prefab uses.
    void applyObjectKeys(GameObject& go, const json::Value& o, const std::string& f, const std::string& path,
                         IdMap& ids) {
        // No lookup is needed: none of these keys refers to another object.
        BuildContext ctx(f, path, nullptr);
        for (const auto& [key, value] : o.members()) {
            FieldReadContext::Scope at(ctx, key);
            if (key == "id") {
                // A number is accepted too and is stored as its text.
                std::optional<std::string> id = value.isString() || value.isNumber() ? value.text() : std::nullopt;
                if (!id || id->empty()) ctx.fail("an id is a non-empty string, got " + describeJson(value));
                // ids covers one file instance, so the same id in the scene and in a prefab, or in
                // two uses of one prefab, is no clash.
                if (!ids.emplace(*id, &go).second) ctx.fail("the id '" + *id + "' is used twice in this file");
            } else if (key == "tag") {
                std::string tag;
                readFieldValue(tag, value, ctx);
                go.setTag(std::move(tag));
            } else if (key == "layer") {
                int layer = 0;
                readFieldValue(layer, value, ctx);
                if (layer < 0 || layer > 31) ctx.fail("layer " + std::to_string(layer) + " is outside 0..31");
                go.setLayer(layer);
            } else if (key == "active") {
                bool on = true;
                readFieldValue(on, value, ctx);
                setActiveFlag(go, on);
            } else if (key == "position") {
                glm::vec3 p{0.f};
                readFieldValue(p, value, ctx);
                go.transform().setLocalPosition(p);
            } else if (key == "rotation") {
                glm::quat q{1.f, 0.f, 0.f, 0.f};
                readFieldValue(q, value, ctx);
                go.transform().setLocalRotation(q);
            } else if (key == "scale") {
                glm::vec3 s{1.f};
                readFieldValue(s, value, ctx);
                go.transform().setLocalScale(s);
            }
        }
    }

    // Attaches the components in file order and queues their fields. lookup and f are stored by
    // address in the jobs, so callers must pass ones that last until the read pass, never
    // temporaries.
    void addComponents(GameObject& go, const json::Value& list, const std::string& f, const std::string& path,
                       const Lookup& lookup) {
        BuildContext ctx(f, path, nullptr);
        FieldReadContext::Scope at(ctx, "components");
        requireArray(list, ctx);
        // The file says how many there are: one allocation for the object's list, not a few.
        go.components_.reserve(go.components_.size() + list.array().size());
        size_t index = 0;
        for (const json::Value& c : list.array()) {
            FieldReadContext::Scope item(ctx, index++);
            if (!c.isObject()) ctx.fail("a component is an object, got " + describeJson(c));
            const json::Value* type = c.find("type");
            {
                FieldReadContext::Scope typeAt(ctx, "type");
                // The code below dereferences type, so it relies on fail() not returning.
                if (!type || !type->isString()) ctx.fail("a component needs a \"type\" name");
            }
            const std::string& typeName = type->asString();
            const TypeInfo* info = TypeRegistry::find(typeName);
            if (!info) {
                FieldReadContext::Scope typeAt(ctx, "type");
                ctx.fail("unknown component type '" + typeName + "'");
            }
            Component* comp = nullptr;
            // The object already has its Transform, so an entry for it makes nothing new and only
            // queues fields for the existing one.
            if (info == &typeInfoOf<Transform>()) {
                comp = &go.transform();
            } else {
                // A registered type without a create function can be looked up but not made from a
                // file.
                if (!info->create) ctx.fail("component type '" + typeName + "' cannot be made on its own");
                comp = &go.attachComponent(info->create(), *info);
            }
            // Applied now rather than in the read pass, which skips this key.
            if (const json::Value* enabled = c.find("enabled")) applyEnabled(*comp, *enabled, ctx);
            jobs.push_back(FieldJob{comp, &c, &lookup, &f, path});
        }
    }

    // For a component that is not a Behaviour, "enabled": true is accepted and changes nothing;
    // false is an error, since it could not be honoured.
    void applyEnabled(Component& comp, const json::Value& value, FieldReadContext& ctx) {
        FieldReadContext::Scope at(ctx, "enabled");
        bool on = true;
        readFieldValue(on, value, ctx);
        if (auto* b = dynamic_cast<Behaviour*>(&comp)) b->setEnabled(on);
        else if (!on) ctx.fail("'" + comp.typeName() + "' has no enabled switch");
    }

    // prefabDepth is passed on unchanged: children belong to the same file as their parent, and
    // only entering a prefab goes deeper.
    void addChildren(GameObject& go, const json::Value& list, IdMap& ids, const Lookup& lookup,
                     const std::string& f, const std::string& path, int prefabDepth) {
        if (!list.isArray()) {
            BuildContext ctx(f, path, nullptr);
            FieldReadContext::Scope at(ctx, "children");
            ctx.fail("expected an array of objects, got " + describeJson(list));
        }
        go.transform().children_.reserve(go.transform().children_.size() + list.array().size());
        for (const json::Value& child : list.array())
            makeObject(child, &go.transform(), ids, lookup, f, path, prefabDepth);
    }

    // Makes one entry and then everything below it, so parents are created before their children
    // and siblings in file order. The name is read first because the error path of every later
    // step contains it.
    GameObject& makeObject(const json::Value& o, Transform* parent, IdMap& ids, const Lookup& lookup,
                           const std::string& f, const std::string& parentPath, int prefabDepth) {
        if (!o.isObject()) throw SceneError(f, parentPath, "", "an object entry is a JSON object, got " + describeJson(o));
        if (o.contains("prefab")) return makePrefabUse(o, parent, ids, lookup, f, parentPath, prefabDepth);

        std::string name = "GameObject";
        if (const json::Value* n = o.find("name")) {
            if (!n->isString()) throw SceneError(f, parentPath, "name", "a name is a string, got " + describeJson(*n));
            name = n->asString();
        }
        const std::string path = childPath(parentPath, name);
        // Checked before newObject, so an entry with an unknown key adds no object of its own.
        for (const auto& [key, value] : o.members())
            if (!allowed(kObjectKeys, key)) throw SceneError(f, path, key, "unknown key '" + key + "'");

        GameObject& go = newObject(name, parent);
        applyObjectKeys(go, o, f, path, ids);
        if (const json::Value* comps = o.find("components")) addComponents(go, *comps, f, path, lookup);
        if (const json::Value* children = o.find("children"))
            addChildren(go, *children, ids, lookup, f, path, prefabDepth);
        return go;
    }

    // f and path describe the place that uses the prefab, so a bad path or a missing file is
    // reported there. Errors in the prefab's JSON are reported under the prefab's own path. The
    // cache gets an entry only after a successful parse.
    const json::Value& loadPrefab(const std::string& prefabPath, const std::string& f, const std::string& path) {
        if (auto it = prefabs.find(prefabPath); it != prefabs.end()) return *it->second;
        std::filesystem::path resolved;
        try {
            resolved = Assets::resolve(prefabPath);
        } catch (const AssetError& e) {
            throw SceneError(f, path, "prefab", e.what());
        }
        if (!std::filesystem::is_regular_file(resolved))
            throw SceneError(f, path, "prefab", "prefab file '" + prefabPath + "' not found");
        auto doc = std::make_unique<json::Value>(SceneBuilder::readDocument(resolved, prefabPath));
        return *prefabs.emplace(prefabPath, std::move(doc)).first->second;
    }

    // Builds the prefab's tree as if it stood at this spot, then applies the entry's own keys,
    // components, children and overrides on top. Their jobs are queued after the prefab's, which
    // is why their field values win.
    GameObject& makePrefabUse(const json::Value& o, Transform* parent, IdMap& ids, const Lookup& lookup,
                              const std::string& f, const std::string& parentPath, int prefabDepth) {
        const json::Value& prefabValue = *o.find("prefab");
        // Stands in for the object path in errors until the root exists: the given name if there
        // is one, otherwise the prefab path.
        std::string label = parentPath;
        if (const json::Value* n = o.find("name"); n && n->isString()) label = childPath(parentPath, n->asString());
        else if (prefabValue.isString()) label = childPath(parentPath, prefabValue.asString());
        if (!prefabValue.isString() || prefabValue.asString().empty())
            throw SceneError(f, label, "prefab", "a prefab is a path under assets/, got " + describeJson(prefabValue));
        for (const auto& [key, value] : o.members())
            if (!allowed(kInstanceKeys, key)) throw SceneError(f, label, key, "unknown key '" + key + "'");
        // A reference into the document, not a copy: the jobs of the prefab's content keep its
        // address as their file name.
        const std::string& prefabPath = prefabValue.asString();
        // Only prefabs still open count, so using one prefab twice side by side is fine, while A
        // within B within A is refused.
        for (const std::string& open : prefabStack)
            if (open == prefabPath) throw SceneError(f, label, "prefab", "prefab '" + prefabPath + "' contains itself");
        if (prefabDepth >= kMaxPrefabNesting) throw SceneError(f, label, "prefab", "prefabs nested too deeply");

        const json::Value& prefabDoc = loadPrefab(prefabPath, f, label);
        // A fresh map for each use keeps the ids of two copies apart. The prefab's own fields see
        // this map alone, so they cannot name objects of the file that uses it.
        IdMap& prefabIds = newIdMap();
        const Lookup& prefabLookup = lookups.emplace_back(Lookup{{&prefabIds}});
        prefabStack.push_back(prefabPath);
        // The prefab document is itself an object entry, so it may in turn be a use of another
        // prefab.
        GameObject& root = makeObject(prefabDoc, parent, prefabIds, prefabLookup, prefabPath, parentPath, prefabDepth + 1);
        // Closed before this entry's own children are made: they belong to the using file and may
        // use the same prefab again.
        prefabStack.pop_back();

        // What the scene says about this use wins over the prefab file.
        if (const json::Value* n = o.find("name")) {
            if (!n->isString()) throw SceneError(f, label, "name", "a name is a string, got " + describeJson(*n));
            root.setName(n->asString());
        }
        // Taken from the real root name now, since label may hold the prefab path instead.
        const std::string path = childPath(parentPath, root.name());
        // An "id" given here goes into the using file's map, so the root can be known by one id
        // inside the prefab and another outside.
        applyObjectKeys(root, o, f, path, ids);
        if (const json::Value* comps = o.find("components")) addComponents(root, *comps, f, path, lookup);
        if (const json::Value* children = o.find("children"))
            addChildren(root, *children, ids, lookup, f, path, prefabDepth);
        if (const json::Value* overrides = o.find("overrides")) {
            // A copy, so the prefab's ids become visible to the overrides only; the components and
            // children added above keep the plain lookup.
            Lookup& overrideLookup = lookups.emplace_back(lookup);
            overrideLookup.maps.push_back(&prefabIds);
            applyOverrides(root, *overrides, overrideLookup, f, path, prefabPath);
        }
        return root;
    }

    // "overrides": { "<child path or empty>": { "<ComponentType>": { "field": value } } }
    // "GameObject" and "Transform" stand for the object's own keys.
    void applyOverrides(GameObject& root, const json::Value& overrides, const Lookup& lookup, const std::string& f,
                        const std::string& path, const std::string& prefabPath) {
        BuildContext ctx(f, path, nullptr);
        FieldReadContext::Scope at(ctx, "overrides");
        if (!overrides.isObject()) ctx.fail("expected an object, got " + describeJson(overrides));
        for (const auto& [target, perType] : overrides.members()) {
            FieldReadContext::Scope targetAt(ctx, target);
            // An empty target means the prefab's root. Children added by this same entry are
            // already attached here.
            Transform* t = target.empty() ? &root.transform() : root.transform().find(target);
            if (!t) ctx.fail("prefab '" + prefabPath + "' has no child '" + target + "'");
            GameObject& go = t->gameObject();
            const std::string goPath = target.empty() ? path : path + "/" + target;
            if (!perType.isObject()) ctx.fail("expected an object of component types, got " + describeJson(perType));
            for (const auto& [typeName, fields] : perType.members()) {
                FieldReadContext::Scope typeAt(ctx, typeName);
                if (!fields.isObject()) ctx.fail("expected an object of fields, got " + describeJson(fields));
                if (typeName == "GameObject" || typeName == "Transform") {
                    // All keys are checked before any is applied. "id" is in neither list, so an
                    // override cannot register one.
                    for (const auto& [key, value] : fields.members()) {
                        const bool objectKey = key == "name" || key == "tag" || key == "layer" || key == "active";
                        const bool transformKey = key == "position" || key == "rotation" || key == "scale";
                        if ((typeName == "GameObject" && !objectKey) || (typeName == "Transform" && !transformKey)) {
                            FieldReadContext::Scope keyAt(ctx, key);
                            ctx.fail("unknown field '" + key + "' of " + typeName);
                        }
                    }
                    // Handled here because applyObjectKeys leaves "name" to its callers.
                    if (const json::Value* n = fields.find("name")) {
                        FieldReadContext::Scope keyAt(ctx, "name");
                        std::string name;
                        readFieldValue(name, *n, ctx);
                        go.setName(std::move(name));
                    }
                    // Only fills the parameter; with "id" refused above, nothing is put in it.
                    IdMap unused;
                    applyObjectKeys(go, fields, f, goPath, unused);
                    continue;
                }
                Component* comp = go.getComponentByTypeName(typeName);
                if (!comp) ctx.fail("object '" + go.name() + "' of prefab '" + prefabPath + "' has no component '" +
                                    typeName + "'");
                if (const json::Value* enabled = fields.find("enabled")) applyEnabled(*comp, *enabled, ctx);
                // Queued behind the job for the prefab's own fields, so a field set in both ends
                // with the override's value, and fields not named here keep the prefab's.
                jobs.push_back(FieldJob{comp, &fields, &lookup, &f, goPath});
            }
        }
    }

    // Each job is read once: its path moves into the context that reports its errors.
    void readFields(FieldJob& job) {
        BuildContext ctx(*job.file, std::move(job.objectPath), job.lookup);
        const TypeInfo& info = job.component->typeInfo();
        FieldReadContext::Scope typeAt(ctx, info.name);
        // Clears the views but keeps the capacity for the next job.
        seenKeys.clear();
        for (const auto& [key, value] : job.fields->members()) {
            FieldReadContext::Scope at(ctx, key);
            // A key written twice would let the later value win unseen (and "type" names the
            // component itself, never a field). A component has a few dozen keys at most.
            if (std::find(seenKeys.begin(), seenKeys.end(), key) != seenKeys.end()) ctx.fail("'" + key + "' is given twice");
            // Recorded before the skip below, so a second "type" or "enabled" is an error as well.
            seenKeys.push_back(key);
            if (key == "type" || key == "enabled") continue;
            const FieldInfo* field = info.field(key);
            if (!field) ctx.fail("unknown field '" + key + "' of " + info.name);
            // The void pointer is made from a Component*, so a reader has to cast it back to
            // Component* before going to the derived type.
            field->access->read(static_cast<void*>(job.component), value, ctx);
        }
    }
};

SceneBuilder::SceneBuilder(Scene& scene, std::string file) : impl_(std::make_unique<Impl>(scene, std::move(file))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
SceneBuilder::~SceneBuilder() = default;

const std::vector<GameObject*>& SceneBuilder::roots() const { return impl_->roots; }

void SceneBuilder::build(const json::Value& doc) {
    Impl& im = *impl_;
    if (!doc.isObject()) throw SceneError(im.file, "", "", "a scene file is a JSON object, got " + describeJson(doc));
    for (const auto& [key, value] : doc.members())
        if (key != "name" && key != "objects") throw SceneError(im.file, "", key, "unknown key '" + key + "'");
    const json::Value* objects = doc.find("objects");
    // A document without "objects" is valid and builds nothing.
    if (!objects) return;
    if (!objects->isArray())
        throw SceneError(im.file, "", "objects", "expected an array of objects, got " + describeJson(*objects));
    // One map serves the whole scene file, at every level of nesting outside prefabs.
    IdMap& ids = im.newIdMap();
    const Lookup& lookup = im.lookups.emplace_back(Lookup{{&ids}});
    for (const json::Value& o : objects->array()) im.makeObject(o, nullptr, ids, lookup, im.file, "", 0);
    // Second pass: every object exists now, so references may point anywhere in the file.
    for (FieldJob& job : im.jobs) im.readFields(job);
}

// Call after build() has returned without throwing; before that, fields may still be unread.
void SceneBuilder::wake() { Lifecycle::activateLoaded(impl_->roots); }

// label, not the file system path, is what errors show.
json::Value SceneBuilder::readDocument(const std::filesystem::path& file, const std::string& label) {
    std::string error;
    const auto text = platform::readAsset(file, &error);
    if (!text) throw SceneError(label, "", "", error);
    return parseDocument(*text, label);
}

// Moves the value out of the parse result, so the caller owns the document and must keep it while
// jobs point into it.
json::Value SceneBuilder::parseDocument(std::string_view text, const std::string& label) {
    json::ParseResult parsed = json::parse(text);
    if (!parsed.value) throw SceneError(label, "", "", "invalid JSON at " + parsed.error);
    return std::move(*parsed.value);
}

}  // namespace cf::detail
