/*
 * Turns the promotion server's text answers into checked values. parsePromotedList() parses the
 * body and hands it to promotedPackages(), which sorts one group's entries into accepted package
 * names and rejected ones with a reason. The remaining functions read the group and switch answers
 * and build a random query suffix.
 */
#include "suite/ads/crosspromotion/CrossPromoList.h"

#include <charconv>
#include <random>

#include "engine/json/Value.h"

namespace cf::crosspromo {

namespace {

// Written out because the standard character tests depend on the locale and are undefined for
// negative char values.
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::size_t kMaxPackageLength = 255;
constexpr std::size_t kMaxShown = 80;

}  // namespace

// Wants at least two parts split by dots, each starting with a letter. "com.tolmo" passes; "com",
// "com..x" and "com.1x" fail, and "com.tolmo." fails at the end because a part was opened but not
// begun.
bool isAndroidPackageName(std::string_view name) {
    if (name.empty() || name.size() > kMaxPackageLength) return false;
    int parts = 0;
    bool atPartStart = true;
    for (const char c : name) {
        if (atPartStart) {
            if (!isAsciiLetter(c)) return false;
            atPartStart = false;
            ++parts;
        } else if (c == '.') {
            atPartStart = true;
        } else if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') {
            return false;
        }
    }
    return !atPartStart && parts >= 2;
}

// Cuts to 80 bytes before escaping, so the result can be longer than that: a newline, for one,
// becomes the four characters \x0a.
std::string printable(std::string_view text) {
    std::string out;
    const bool shortened = text.size() > kMaxShown;
    if (shortened) text = text.substr(0, kMaxShown);
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative, pass the control-character
        // test and index kHex out of bounds.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    if (shortened) out += "...";
    return out;
}

// A missing group, or one that is not an array, gives an empty result with nothing rejected. The
// game's own package is skipped without being listed as rejected; order and duplicates are kept.
PromotedList promotedPackages(const json::Value& listDocument, std::string_view group, std::string_view ownPackage) {
    PromotedList out;
    const json::Value* members = listDocument.find(group);
    if (!members || !members->isArray()) return out;
    for (const json::Value& entry : members->array()) {
        if (!entry.isString()) {
            out.rejected.push_back({std::string("<") + json::typeName(entry.type()) + ">", "not a string"});
            continue;
        }
        const std::string& name = entry.asString();
        if (name == ownPackage) continue;
        if (!isAndroidPackageName(name)) {
            out.rejected.push_back({printable(name), "not a package name"});
            continue;
        }
        out.packages.push_back(name);
    }
    return out;
}

std::optional<PromotedList> parsePromotedList(std::string_view body, std::string_view group,
                                              std::string_view ownPackage) {
    const json::ParseResult parsed = json::parse(body);
    // No value means that the body is not valid JSON, which callers can tell apart from a valid
    // list with no games for the group.
    if (!parsed.value) return std::nullopt;
    return promotedPackages(*parsed.value, group, ownPackage);
}

std::string randomSuffix() {
    // Seeded once per thread, so threads share no generator state and need no lock.
    thread_local std::mt19937 engine{std::random_device{}()};
    std::uniform_real_distribution<float> dist(0.f, 100.f);
    char buf[32];
    const float value = dist(engine);
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return "?random=" + std::string(buf, ec == std::errc() ? end : buf);
}

bool namesGroup(std::string_view groupAnswer) { return groupAnswer.find("Group") != std::string_view::npos; }

// An exact match: "1" followed by a newline counts as off.
bool switchIsOn(std::string_view switchAnswer) { return switchAnswer == "1"; }

}  // namespace cf::crosspromo
