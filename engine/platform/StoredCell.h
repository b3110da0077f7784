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

// A whole number of kind int however it is stored, reals beyond the 64-bit range saturated, for
// readers that clamp a value into its range instead of dropping it.
std::optional<std::int64_t> readWholeCell(const StoredCell& cell);

// What a row holds, for a log line ("kind 'string', text 'abc'"); long texts are cut.
std::string describeCell(const StoredCell& cell);

// A row copied out of SQLite: it outlives the statement, so it can wait in memory for a write
// that has to be retried, or be carried from a damaged file into a fresh one.
struct OwnedCell {
    std::string kind;
    StoredCell::Type type = StoredCell::Type::Null;
    std::int64_t integer = 0;
    double real = 0.0;
    std::string text;

    static OwnedCell of(const StoredCell& cell);
    StoredCell view() const;
};

} // namespace cf
