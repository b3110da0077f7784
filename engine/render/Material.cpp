/*
 * Loads materials from JSON files and converts material fields to and from JSON. A material that
 * came from a file is cached and shared by its path, and remembers that path in sourcePath_.
 * Writing turns it back into the path, while a material without one is written out in full.
 */
#include "engine/render/Material.h"
#include "engine/platform/Platform.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/Reflection.h"
#include "engine/json/Value.h"

namespace cf {

// sourcePath_ is left out on purpose of this list, so it never appears among an inline material's
// fields.
void Material::reflect(Reflector<Material>& r) {
    r.field("name", &Material::name)
        .field("color", &Material::color)
        .field("mainTexture", &Material::mainTexture)
        .field("mainTextureOffset", &Material::mainTextureOffset)
        .field("mainTextureScale", &Material::mainTextureScale)
        .field("worldUv", &Material::worldUv)
        .field("emission", &Material::emission);
}

// Clearing the path makes the copy independent: it is written inline, so changes to it are saved
// rather than replaced by the file's path.
std::shared_ptr<Material> Material::copy() const {
    auto m = std::make_shared<Material>(*this);
    m->sourcePath_.clear();
    return m;
}

// Every caller with the same path gets the same object, so a change shows everywhere it is used.
// Entries stay for the life of the process, and the file is not read again.
std::shared_ptr<Material> Material::shared(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<Material>> cache;
    // Held during loading too, so two threads can't load one path twice. The mutex is not
    // recursive: nothing called below may come back here.
    std::lock_guard lock(mutex);
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const std::filesystem::path file = Assets::resolve(path);
    const auto text = platform::readAsset(file);
    if (!text) throw AssetError("material '" + path + "' not found (" + file.string() + ")");
    json::ParseResult parsed = json::parse(*text);
    if (!parsed.value) throw AssetError("material '" + path + "': " + parsed.error);
    const json::Value& doc = *parsed.value;
    auto m = std::make_shared<Material>();
    FieldReadContext ctx(path, "");
    try {
        detail::recordsRead(m.get(), recordInfoOf<Material>(), doc, ctx);
    } catch (const std::exception& e) {
        throw AssetError("material '" + path + "': " + e.what());
    }
    // An unnamed material takes its file's name without the extension, so "red.json" gives "red".
    if (m->name.empty()) m->name = file.stem().string();
    m->sourcePath_ = path;
    // Reached only on success, so a path that failed is tried again next time.
    cache.emplace(path, m);
    return m;
}

void readFieldValue(MaterialRef& out, const json::Value& v, FieldReadContext& ctx) {
    if (v.isNull()) {
        out.reset();
        return;
    }
    if (v.isString()) {
        try {
            out = Material::shared(v.asString());
        } catch (const std::exception& e) {
            ctx.fail(e.what());
        }
        return;
    }
    if (!v.isObject()) ctx.fail("expected a material file path or an inline material object, got " + detail::describeJson(v));
    auto m = std::make_shared<Material>();
    detail::recordsRead(m.get(), recordInfoOf<Material>(), v, ctx);
    // Assigned after the read, so an exception there leaves the old material in place.
    out = std::move(m);
}

void writeFieldValue(const MaterialRef& v, json::Value& out) {
    if (!v) {
        out = json::Value();
        return;
    }
    // Only the path is written, so changes made to a shared material are not in the output; use
    // copy() for those.
    if (!v->sourcePath().empty()) {
        out = json::Value(v->sourcePath());
        return;
    }
    detail::recordsWrite(v.get(), recordInfoOf<Material>(), out);
}

void copyFieldValue(MaterialRef& dst, const MaterialRef& src, const FieldCopyContext&) {
    // Copies of an object share its materials, as the editor's copies do.
    dst = src;
}

}  // namespace cf
