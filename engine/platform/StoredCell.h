#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

// One row of the store as SQLite hands it over. Tools write the store with the sqlite3 shell,
// which may leave an int as text ('500') or as a real (500.0), so a value is read by its kind
// column, with the storage class only telling how to get at it.
struct StoredCell {
    enum class Type { Integer, Real, Text, Blob, Null };
    std::string_view kind;
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string_view text;  // text or blob bytes; SQLite's text form for numbers
};

// The value for the asked kind, or nothing when the row is of another kind or does not hold a
// number of that kind (the caller then answers with its default).
std::optional<int> readIntCell(const StoredCell& cell);
std::optional<float> readFloatCell(const StoredCell& cell);
std::optional<std::string> readStringCell(const StoredCell& cell);

} // namespace cf
