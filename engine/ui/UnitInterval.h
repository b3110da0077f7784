#pragma once
// A float held within 0..1 (fill amounts). Scene files and code go through the same clamp, so
// no path can store 1.5 and have the renderer or a snapshot see it.

namespace cf {

class FieldReadContext;
namespace json {
class Value;
}

class UnitInterval {
public:
    constexpr UnitInterval() = default;
    explicit UnitInterval(float v) { set(v); }

    float get() const { return value_; }
    // Values beyond the ends are clamped; a value that is not a number is refused (the old
    // value stays) and reported as false.
    bool set(float v);

private:
    float value_ = 1.f;
};

void readFieldValue(UnitInterval& out, const json::Value& v, FieldReadContext& ctx);
void writeFieldValue(const UnitInterval& v, json::Value& out);

}  // namespace cf
