#pragma once
// Fields that name an asset: a path under assets/ in a scene file (or null for none). A copy
// shares the loaded asset with its original.
#include "engine/core/Assets.h"
#include "engine/core/FieldCodecs.h"

namespace cf {

template <class A>
void readFieldValue(AssetRef<A>& out, const json::Value& v, FieldReadContext& ctx) {
    if (v.isNull()) {
        out = AssetRef<A>();
        return;
    }
    if (!v.isString()) ctx.fail("expected an asset path string, got " + detail::describeJson(v));
    try {
        out = AssetRef<A>::load(v.asString());
    } catch (const AssetError& e) {
        ctx.fail(e.what());
    }
}
template <class A>
void writeFieldValue(const AssetRef<A>& v, json::Value& out) {
    if (v.path().empty()) out = json::Value();
    else writeFieldValue(v.path(), out);
}
template <class A>
void copyFieldValue(AssetRef<A>& dst, const AssetRef<A>& src, const FieldCopyContext&) {
    dst = src;
}

}  // namespace cf
