#pragma once

#include "engine/platform/KeyValueStore.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace cf {

// The process's key-value store, as game code reaches it. Used before open(), it opens the
// store in Paths::dataDir().
class PlayerPrefs {
public:
    // Opens (or re-opens) the store in this folder; the runner calls it with --data-dir.
    static void open(const std::filesystem::path& dataDir);
    // Closes the store; the next use opens the default folder again.
    static void close();
    static KeyValueStore& store();

    static void setInt(std::string_view key, int value) { store().setInt(key, value); }
    static int getInt(std::string_view key, int fallback = 0) { return store().getInt(key, fallback); }
    static void setFloat(std::string_view key, float value) { store().setFloat(key, value); }
    static float getFloat(std::string_view key, float fallback = 0.f) { return store().getFloat(key, fallback); }
    static void setString(std::string_view key, std::string_view value) { store().setString(key, value); }
    static std::string getString(std::string_view key, std::string_view fallback = "") {
        return store().getString(key, fallback);
    }
    static bool hasKey(std::string_view key) { return store().hasKey(key); }
    static void deleteKey(std::string_view key) { store().deleteKey(key); }
    static void deleteAll() { store().deleteAll(); }
    static void save() { store().save(); }
    // Once a frame: writes what could not be saved before, without waiting on a lock.
    static void retryUnsaved() { store().retryUnsaved(); }
    static bool hasUnsaved() { return store().hasUnsaved(); }

    // Changes made while one lives reach the file together or not at all.
    class Batch {
    public:
        Batch() : batch_(store()) {}

    private:
        KeyValueStore::Batch batch_;
    };
};

} // namespace cf
