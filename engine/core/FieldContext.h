#pragma once
// The two contexts every field codec is handed: where a value is being read from (so an error
// names file, object and field, and {"ref": id} finds its object), and which objects a copy made
// by instantiate re-points its references to.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace cf {

class GameObject;
class Object;
namespace json {
class Value;
}

// Everything a field reader needs besides the value: where it is (for errors) and how to
// resolve {"ref": id} against the objects of the file being loaded.
class FieldReadContext {
public:
    FieldReadContext() = default;
    FieldReadContext(std::string file, std::string objectPath);
    virtual ~FieldReadContext() = default;

    // Finds the object a file id names; nullptr when the file has no such id.
    virtual GameObject* objectById(std::string_view id) const;

    // The reference target of {"ref": "<id>"} (throws SceneError when malformed or dangling).
    GameObject& refTarget(const json::Value& v);

    // Throws SceneError naming the file, the object path and the current field path.
    [[noreturn]] void fail(const std::string& reason) const;

    // The field path below the component: "LD[2].time".
    std::string fieldPath() const;

    // Marks one step into a field or an element for the lifetime of the guard.
    class Scope {
    public:
        Scope(FieldReadContext& ctx, std::string_view fieldName);
        Scope(FieldReadContext& ctx, size_t index);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FieldReadContext& ctx_;
    };

    std::string file;
    std::string objectPath;
    // Used when objectById is not overridden (tests, tools).
    std::function<GameObject*(std::string_view)> lookup;

private:
    std::vector<std::string> path_;
};

// Copying fields from one object tree to its copy: references into the copied tree are
// re-pointed at the copy, references outside it stay.
class FieldCopyContext {
public:
    void map(const Object& original, Object& copy) { copies_[&original] = &copy; }
    // The copy of `original`, or `original` itself when it lies outside the copied tree.
    Object* remap(Object* original) const {
        auto it = copies_.find(original);
        return it == copies_.end() ? original : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> copies_;
};

}  // namespace cf
