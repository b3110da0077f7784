#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace cf {

// The player's key-value store: "<data dir>/prefs.sqlite3", table
// prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value).
//
// Every set is its own transaction (WAL, synchronous=NORMAL) and is durable against a killed
// process once it returns. A value of another kind than the one asked for reads as the default.
// A damaged file is moved aside to "prefs.sqlite3.damaged-<time>", reported on the error log,
// and a fresh store starts; if the folder cannot hold a store at all, the values live in memory
// for this run. No operation throws; failures are error lines and a false result.
// Safe to call from any thread.
class KeyValueStore {
public:
    static constexpr std::string_view fileName = "prefs.sqlite3";

    explicit KeyValueStore(const std::filesystem::path& dataDir);
    // A store that never touches the disk.
    static KeyValueStore inMemory();

    ~KeyValueStore();
    KeyValueStore(KeyValueStore&&) noexcept;
    KeyValueStore& operator=(KeyValueStore&&) noexcept;

    bool setInt(std::string_view key, int value);
    int getInt(std::string_view key, int fallback = 0) const;
    bool setFloat(std::string_view key, float value);
    float getFloat(std::string_view key, float fallback = 0.f) const;
    bool setString(std::string_view key, std::string_view value);
    std::string getString(std::string_view key, std::string_view fallback = "") const;

    bool hasKey(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Sets are durable already; this folds the write-ahead log into the main file.
    bool save();

    // False when the store fell back to memory.
    bool persistent() const;
    // The database file, empty for an in-memory store.
    std::filesystem::path file() const;

private:
    struct Impl;
    explicit KeyValueStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace cf
