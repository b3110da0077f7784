/*
 * Owns the process's one key-value store: open replaces it, close drops it, and store creates it
 * on demand. The mutex guards the pointer, not the use of the store, so a reference from store()
 * lasts until the next open or close.
 */
#include "engine/platform/PlayerPrefs.h"

#include "engine/platform/Paths.h"

#include <memory>
#include <mutex>

namespace cf {

namespace {
std::mutex processStoreMutex;
std::unique_ptr<KeyValueStore> processStore;
} // namespace

void PlayerPrefs::open(const std::filesystem::path& dataDir) {
    // Built before the old store is touched: if the constructor throws, the old one stays in
    // place.
    auto opened = std::make_unique<KeyValueStore>(dataDir);
    const std::lock_guard lock(processStoreMutex);
    processStore = std::move(opened);
}

void PlayerPrefs::close() {
    const std::lock_guard lock(processStoreMutex);
    processStore.reset();
}

KeyValueStore& PlayerPrefs::store() {
    const std::lock_guard lock(processStoreMutex);
    if (!processStore) processStore = std::make_unique<KeyValueStore>(Paths::dataDir());
    return *processStore;
}

} // namespace cf
