#include "engine/platform/StoredCell.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace cf {

namespace {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string_view withoutPlus(std::string_view text) {
    return text.starts_with('+') ? text.substr(1) : text;
}

template <typename Number>
std::optional<Number> parseWhole(std::string_view text) {
    text = withoutPlus(trimmed(text));
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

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
    case StoredCell::Type::Integer: return static_cast<float>(cell.integer);
    case StoredCell::Type::Real:
        if (std::isfinite(cell.real) && std::fabs(cell.real) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(cell.real);
    case StoredCell::Type::Text: return parseWhole<float>(cell.text);
    case StoredCell::Type::Blob:
    case StoredCell::Type::Null: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> readStringCell(const StoredCell& cell) {
    if (cell.kind != "string" || cell.type == StoredCell::Type::Null) return std::nullopt;
    return std::string(cell.text);
}

} // namespace cf
