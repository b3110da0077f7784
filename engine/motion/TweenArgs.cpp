/*
 * Stores loosely typed named arguments and turns them into a typed TweenRequest. readTweenArgs()
 * pulls each value through Reader, which reports a wrong type as a message and yields nothing, so
 * the request keeps its default. Missing arguments are silent, and names match without regard to
 * case throughout. Messages are appended to the caller's list, and a request comes back whatever
 * was wrong.
 */
#include "engine/motion/TweenArgs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cf {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char l, char r) {
               // The casts matter: tolower() is undefined for negative values, which a plain char
               // can hold.
               return std::tolower(static_cast<unsigned char>(l)) == std::tolower(static_cast<unsigned char>(r));
           });
}

// Booleans and strings are not converted; they give nullopt and end up as an error in number().
std::optional<float> asNumber(const TweenValue& v) {
    if (const auto* f = std::get_if<float>(&v)) return *f;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<float>(*d);
    if (const auto* i = std::get_if<int>(&v)) return static_cast<float>(*i);
    return std::nullopt;
}

// Holds references to the arguments and the error list, so it must not outlive either.
class Reader {
public:
    Reader(const TweenArgs& args, std::vector<std::string>& errors) : args_(args), errors_(errors) {}

    std::optional<float> number(std::string_view name) {
        const TweenValue* v = args_.find(name);
        if (!v) return std::nullopt;
        const auto n = asNumber(*v);
        // Stops NaN and infinity here, before they can reach timing or target values.
        if (!n || !std::isfinite(*n)) {
            fail(name, "a finite number");
            return std::nullopt;
        }
        return n;
    }

    std::optional<bool> flag(std::string_view name) {
        const TweenValue* v = args_.find(name);
        if (!v) return std::nullopt;
        if (const auto* b = std::get_if<bool>(v)) return *b;
        fail(name, "true or false");
        return std::nullopt;
    }

    std::optional<glm::vec3> vector(std::string_view name) {
        const TweenValue* v = args_.find(name);
        if (!v) return std::nullopt;
        const auto* vec = std::get_if<glm::vec3>(v);
        if (vec && std::isfinite(vec->x) && std::isfinite(vec->y) && std::isfinite(vec->z)) return *vec;
        fail(name, "a vector of three finite numbers");
        return std::nullopt;
    }

    // Accepts the enum itself, its name or its integer index. A float holding a whole number is
    // refused, as is a name or index that the given lookup does not know.
    template <class Enum>
    std::optional<Enum> named(std::string_view name, std::optional<Enum> (*fromName)(std::string_view),
                              std::optional<Enum> (*fromIndex)(int), const char* what) {
        const TweenValue* v = args_.find(name);
        if (!v) return std::nullopt;
        std::optional<Enum> out;
        if (const auto* e = std::get_if<Enum>(v)) out = *e;
        else if (const auto* s = std::get_if<std::string>(v)) out = fromName(*s);
        else if (const auto* i = std::get_if<int>(v)) out = fromIndex(*i);
        if (!out) fail(name, what);
        return out;
    }

private:
    void fail(std::string_view name, std::string_view expected) {
        errors_.push_back("Tween: argument \"" + std::string(name) + "\" must be " + std::string(expected) +
                          "; using the default");
    }

    const TweenArgs& args_;
    std::vector<std::string>& errors_;
};

// Has to list every name that readTweenArgs() reads, apart from the vector name; one left out
// would be applied and still reported as unknown.
constexpr std::string_view knownNames[] = {"x", "y", "z", "time", "delay", "isLocal", "easetype", "looptype"};

} // namespace

TweenArgs::TweenArgs(std::initializer_list<std::pair<std::string, TweenValue>> values) {
    for (const auto& [name, value] : values) set(name, value);
}

// A repeated name replaces the value but keeps the first spelling and position: "Time" and then
// "time" leave one entry called "Time". In an initializer list the last duplicate therefore wins.
TweenArgs& TweenArgs::set(std::string name, TweenValue value) {
    const auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& p) { return sameName(p.first, name); });
    if (it != values_.end()) it->second = std::move(value);
    else values_.emplace_back(std::move(name), std::move(value));
    return *this;
}

// The pointer refers into values_, so a later set() that adds an entry may invalidate it.
const TweenValue* TweenArgs::find(std::string_view name) const {
    const auto it = std::find_if(values_.begin(), values_.end(), [&](const auto& p) { return sameName(p.first, name); });
    return it == values_.end() ? nullptr : &it->second;
}

// Axes that were not given hold their current value: only y = 3 on (1, 0, 2) gives (1, 3, 2).
glm::vec3 TweenRequest::targetFrom(glm::vec3 current) const {
    return {x.value_or(current.x), y.value_or(current.y), z.value_or(current.z)};
}

TweenRequest readTweenArgs(const TweenArgs& args, std::string_view vectorName, std::vector<std::string>& errors) {
    Reader in(args, errors);
    TweenRequest r;
    // Read before the single axes so that these override it: a vector (1, 2, 3) together with y =
    // 5 gives (1, 5, 3).
    if (const auto whole = in.vector(vectorName)) {
        r.x = whole->x;
        r.y = whole->y;
        r.z = whole->z;
    }
    if (const auto v = in.number("x")) r.x = v;
    if (const auto v = in.number("y")) r.y = v;
    if (const auto v = in.number("z")) r.z = v;
    if (const auto v = in.number("time")) {
        // A negative time is reported and dropped, while a negative delay below is quietly raised
        // to 0.
        if (*v >= 0.f) r.timing.time = *v;
        else errors.push_back("Tween: argument \"time\" must not be negative; using the default");
    }
    if (const auto v = in.number("delay")) r.timing.delay = std::max(*v, 0.f);
    if (const auto v = in.flag("isLocal")) r.isLocal = *v;
    if (const auto v = in.named<EaseType>("easetype", easeTypeFromName, easeTypeFromIndex, "an ease curve name"))
        r.ease = *v;
    if (const auto v = in.named<LoopType>("looptype", loopTypeFromName, loopTypeFromIndex, "none, loop or pingPong"))
        r.timing.loop = *v;

    for (const auto& entry : args.values()) {
        const std::string& name = entry.first;
        // Only this tween's own vector name counts as known, so "scale" passed to a move is
        // reported as ignored.
        const bool known = sameName(name, vectorName) ||
                           std::any_of(std::begin(knownNames), std::end(knownNames),
                                       [&](std::string_view k) { return sameName(k, name); });
        if (!known) errors.push_back("Tween: unknown argument \"" + name + "\" ignored");
    }
    return r;
}

} // namespace cf
