/*
 * Clamps floats into 0..1 and moves them to and from JSON.
 */
#include "engine/ui/UnitInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldCodecs.h"

namespace cf {

bool UnitInterval::set(float v) {
    // std::clamp would let a NaN through, since comparisons with it are false.
    if (std::isnan(v)) return false;
    value_ = std::clamp(v, 0.f, 1.f);
    return true;
}

void readFieldValue(UnitInterval& out, const json::Value& v, FieldReadContext& ctx) {
    float value = 0.f;
    readFieldValue(value, v, ctx);
    out.set(value);
}

void writeFieldValue(const UnitInterval& v, json::Value& out) { writeFieldValue(v.get(), out); }

}  // namespace cf
