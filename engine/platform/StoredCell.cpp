/*
 * Converts a stored cell, which carries a declared kind and an actual storage type, into an int, a
 * float, a string or a 64-bit whole number. A reader first demands its own kind, then converts
 * from the type it finds, so a number kept as text still reads; what cannot be converted gives
 * nullopt. The integer readers refuse fractions instead of rounding, and differ on range:
 * readIntCell refuses what does not fit, readWholeCell saturates. OwnedCell copies a cell whose
 * views would otherwise expire.
 */
#include "engine/platform/StoredCell.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace cf {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// std::from_chars accepts a minus sign but not a plus.
std::string_view withoutPlus(std::string_view text) {
    return text.starts_with('+') ? text.substr(1) : text;
}

// The number must use up the trimmed text: " +12 " gives 12, while "12px" stops early and gives
// nullopt, as do blank text and a value outside Number's range. from_chars ignores the locale, so
// the decimal point is always a dot.
template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
    text = withoutPlus(trimmed(text));
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// 3.0 gives 3, 3.5 gives nullopt. The range test comes before the cast because converting an
// out-of-range double to int is undefined.
std::optional<int> intFromReal(double value) {
    if (!std::isfinite(value) || value != std::trunc(value)) return std::nullopt;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> intFromInteger(std::int64_t value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

std::optional<int> readIntCell(const StoredCell& cell) {
    if (cell.kind != "int") return std::nullopt;
    switch (cell.type) {
    case StoredCell::Type::Integer: return intFromInteger(cell.integer);
    case StoredCell::Type::Real: return intFromReal(cell.real);
    case StoredCell::Type::Text:
        if (const auto whole = parseWhole<std::int64_t>(cell.text)) return intFromInteger(*whole);
        // Catches whole numbers in real notation: "1e3" stops the integer parse at the "e", then
        // reads as 1000.0 and gives 1000.
        if (const auto real = parseWhole<double>(cell.text)) return intFromReal(*real);
        return std::nullopt;
    case StoredCell::Type::Blob:
    case StoredCell::Type::Null: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> readFloatCell(const StoredCell& cell) {
    if (cell.kind != "float") return std::nullopt;
    switch (cell.type) {
    // Beyond 2^24 this can round: 16777217 becomes 16777216.
    case StoredCell::Type::Integer: return static_cast<float>(cell.integer);
    case StoredCell::Type::Real:
        // A finite value too large for float is refused, but an infinity or NaN passes through as
        // itself.
        if (std::isfinite(cell.real) && std::fabs(cell.real) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(cell.real);
    case StoredCell::Type::Text: return parseWhole<float>(cell.text);
    case StoredCell::Type::Blob:
    case StoredCell::Type::Null: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> readStringCell(const StoredCell& cell) {
    // NULL is the one storage type refused; a blob's bytes come back as a string unchanged.
    if (cell.kind != "string" || cell.type == StoredCell::Type::Null) return std::nullopt;
    return std::string(cell.text);
}

namespace {

// Fractions and NaN give nullopt, while an infinity equals its own truncation and so saturates
// like any huge value.
std::optional<std::int64_t> wholeFromReal(double value) {
    if (std::isnan(value) || value != std::trunc(value)) return std::nullopt;
    // 2^63 is the first double past the range; anything at or beyond it saturates.
    constexpr double limit = 9223372036854775808.0;
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    // Strictly less, unlike the test above: -2^63 is itself a valid int64 and converts exactly.
    if (value < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// Makes stored text fit for a message: at most 40 bytes, with "..." when there were more, and
// control characters shown as '?'.
std::string quoted(std::string_view text) {
    constexpr std::size_t longest = 40;
    std::string shown;
    for (const char c : text.substr(0, longest)) shown += (c >= ' ' && c != 0x7f) ? c : '?';
    return "'" + shown + (text.size() > longest ? "...'" : "'");
}

} // namespace

std::optional<std::int64_t> readWholeCell(const StoredCell& cell) {
    if (cell.kind != "int") return std::nullopt;
    switch (cell.type) {
    case StoredCell::Type::Integer: return cell.integer;
    case StoredCell::Type::Real: return wholeFromReal(cell.real);
    case StoredCell::Type::Text:
        // Tried first to keep all 64 bits: as a double, "9007199254740993" would turn into
        // 9007199254740992.
        if (const auto whole = parseWhole<std::int64_t>(cell.text)) return whole;
        // Also takes integers too long for int64: "9223372036854775808" fails above, reads as 2^63
        // here and saturates to the maximum.
        if (const auto real = parseWhole<double>(cell.text)) return wholeFromReal(*real);
        return std::nullopt;
    case StoredCell::Type::Blob:
    case StoredCell::Type::Null: return std::nullopt;
    }
    return std::nullopt;
}

std::string describeCell(const StoredCell& cell) {
    std::string text = "kind " + quoted(cell.kind) + ", ";
    switch (cell.type) {
    case StoredCell::Type::Integer: return text + "integer " + std::to_string(cell.integer);
    case StoredCell::Type::Real: {
        char number[40];
        // 17 significant digits tell any two doubles apart, so 0.1 shows as 0.10000000000000001;
        // the longest result fits well within the buffer.
        std::snprintf(number, sizeof number, "%.17g", cell.real);
        return text + "real " + number;
    }
    case StoredCell::Type::Text: return text + "text " + quoted(cell.text);
    case StoredCell::Type::Blob: return text + "a blob of " + std::to_string(cell.text.size()) + " bytes";
    case StoredCell::Type::Null: return text + "NULL";
    }
    return text;
}

// Copies the characters behind kind and text, so the result no longer depends on the buffers the
// cell pointed into.
OwnedCell OwnedCell::of(const StoredCell& cell) {
    return OwnedCell{std::string(cell.kind), cell.type, cell.integer, cell.real, std::string(cell.text)};
}

// The returned cell borrows this object's strings: it must not outlive the OwnedCell or be used
// after its strings change or move.
StoredCell OwnedCell::view() const {
    StoredCell cell;
    cell.kind = kind;
    cell.type = type;
    cell.integer = integer;
    cell.real = real;
    cell.text = text;
    return cell;
}

} // namespace cf
