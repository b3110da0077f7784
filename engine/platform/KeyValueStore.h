#pragma once

#include "engine/platform/StoredCell.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cf {

// The player's key-value store: "<data dir>/prefs.sqlite3", table
// prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), value).
//
// Every set is its own transaction (WAL, synchronous=NORMAL) and is durable against a killed
// process once it returns true; sets made inside a Batch share one transaction. A set that
// cannot be written (disk full, another program holding the write lock) returns false, is
// reported once on the error log, and stays in memory: reads see it, and retryUnsaved() writes
// it later. Nothing here waits for a lock while the game runs; only save() and closing do.
// A value of another kind than the one asked for reads as the default.
// A damaged file is moved aside to "prefs.sqlite3.damaged-<time>", reported on the error log,
// and a fresh store starts with the rows that could still be read from it; if the folder cannot
// hold a store at all, the values live in memory for this run. Any SQLite file holding the
// prefs table is a store, with or without its primary key. No operation throws; failures are
// error lines and a false result. Safe to call from any thread.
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

    // The row under the key as it is stored (or waits to be), for readers that check it.
    std::optional<OwnedCell> stored(std::string_view key) const;

    bool hasKey(std::string_view key) const;
    bool deleteKey(std::string_view key);
    bool deleteAll();
    // Writes what is still unsaved, waiting a few seconds for a busy lock, and folds the
    // write-ahead log into the main file. For the end of a run, not for inside a frame.
    bool save();

    // Tries again to write what could not be saved, without waiting for a lock; at most a few
    // times a second, so it may be called every frame. True when nothing is left unsaved.
    bool retryUnsaved();
    // Values that the game holds but the file does not (yet).
    bool hasUnsaved() const;

    // Groups every change made while it lives into one transaction: all of them reach the file
    // or none does. Batches nest; the outermost one writes.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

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
