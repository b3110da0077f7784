// Store rows as a tool, an older build or a damaged file may leave them: any kind text, any
// storage class, any bytes. Every reader answers (or declines) without fault, the readers agree
// with each other, and the text that describes a row for the log stays one short line.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/platform/StoredCell.h"

namespace {

constexpr std::string_view kinds[] = {"int", "float", "string", "", "INT", "bool"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2 + sizeof(std::int64_t)) return 0;
    cf::StoredCell cell;
    cell.kind = kinds[data[0] % std::size(kinds)];
    cell.type = static_cast<cf::StoredCell::Type>(data[1] % 5);
    std::memcpy(&cell.integer, data + 2, sizeof cell.integer);
    std::memcpy(&cell.real, data + 2, sizeof cell.real);
    cell.text = std::string_view(reinterpret_cast<const char*>(data) + 2 + sizeof(std::int64_t),
                                 size - 2 - sizeof(std::int64_t));

    const auto asInt = cf::readIntCell(cell);
    const auto whole = cf::readWholeCell(cell);
    const auto asFloat = cf::readFloatCell(cell);
    const auto asString = cf::readStringCell(cell);
    // An int the int reader accepts is the same whole number the clamping reader sees.
    if (asInt && (!whole || *whole != *asInt)) std::abort();
    // Only rows of the asked kind are read at all.
    if ((asInt || whole) && cell.kind != "int") std::abort();
    if (asFloat && cell.kind != "float") std::abort();
    if (asString && cell.kind != "string") std::abort();
    if (asFloat && std::isinf(*asFloat) && cell.type == cf::StoredCell::Type::Real && std::isfinite(cell.real)) std::abort();

    const std::string line = cf::describeCell(cell);
    if (line.size() > 160) std::abort();
    for (const char c : line)
        if (c == '\n' || c == '\r' || c == '\0') std::abort();

    // A copy that outlives the statement reads the same.
    const cf::OwnedCell owned = cf::OwnedCell::of(cell);
    if (cf::readWholeCell(owned.view()) != whole || cf::readStringCell(owned.view()) != asString) std::abort();
    return 0;
}
