#pragma once
// A file layer for SQLite that goes wrong on purpose: installed as the default VFS over the
// real one, it counts every write, sync and truncate of every database file (main file,
// write-ahead log, journals) and, once armed, misbehaves at the N-th of them:
//
//   Fail      that one operation reports an I/O error; the disk works again afterwards
//   DiskFull  that write and every later one report SQLITE_FULL until the layer is disarmed
//   Crash     the process "dies" there: that write reaches the disk only half, and nothing
//             after it reaches the disk at all (every later write, sync, truncate and delete
//             is dropped), as when the game is killed mid-write
//
// Walking N from 1 until the fault no longer fires visits every point where a sequence of
// store operations touches the disk. Test-only; one layer per process.
#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace cf::testing {

class FaultyFiles {
public:
    enum class Fault { None, Fail, DiskFull, Crash };

    // Registers the layer (once) as SQLite's default and returns it, disarmed.
    static FaultyFiles& install() {
        static FaultyFiles layer;
        static std::once_flag registered;
        std::call_once(registered, [] {
            sqlite3_initialize();
            layer.real_ = sqlite3_vfs_find(nullptr);
            layer.vfs_ = *layer.real_;
            layer.vfs_.zName = "cityfire-faulty";
            layer.vfs_.szOsFile = static_cast<int>(sizeof(File)) + layer.real_->szOsFile;
            layer.vfs_.pAppData = &layer;
            layer.vfs_.xOpen = &FaultyFiles::open;
            layer.vfs_.xDelete = &FaultyFiles::remove;
            sqlite3_vfs_register(&layer.vfs_, 1);
        });
        layer.disarm();
        return layer;
    }

    // Counting starts again at 0; the fault strikes at point `at` (1-based).
    void arm(Fault fault, int at) {
        const std::lock_guard lock(mutex_);
        fault_ = fault;
        at_ = at;
        points_ = 0;
        fired_ = false;
        dead_ = false;
    }
    void disarm() { arm(Fault::None, 0); }

    // Disk operations seen since arming, and whether the fault struck.
    int points() const {
        const std::lock_guard lock(mutex_);
        return points_;
    }
    bool fired() const {
        const std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        FaultyFiles* layer;
    };

    enum class Verdict { Pass, Error, Full, Drop, Half };

    Verdict point(bool isWrite) {
        const std::lock_guard lock(mutex_);
        if (dead_) return Verdict::Drop;
        ++points_;
        if (fault_ == Fault::None || points_ < at_) return Verdict::Pass;
        switch (fault_) {
        case Fault::Fail:
            if (points_ != at_) return Verdict::Pass;
            fired_ = true;
            return Verdict::Error;
        case Fault::DiskFull:
            if (!isWrite) return Verdict::Pass;
            fired_ = true;
            return Verdict::Full;
        case Fault::Crash:
            fired_ = true;
            dead_ = true;
            return isWrite ? Verdict::Half : Verdict::Drop;
        case Fault::None: break;
        }
        return Verdict::Pass;
    }
    bool dead() const {
        const std::lock_guard lock(mutex_);
        return dead_;
    }

    static File& fileOf(sqlite3_file* f) { return *reinterpret_cast<File*>(f); }
    static sqlite3_file* realOf(sqlite3_file* f) { return fileOf(f).real; }

    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
        switch (fileOf(f).layer->point(true)) {
        case Verdict::Pass: return realOf(f)->pMethods->xWrite(realOf(f), data, amount, offset);
        case Verdict::Error: return SQLITE_IOERR_WRITE;
        case Verdict::Full: return SQLITE_FULL;
        case Verdict::Half: realOf(f)->pMethods->xWrite(realOf(f), data, amount / 2, offset); return SQLITE_IOERR_WRITE;
        case Verdict::Drop: return SQLITE_IOERR_WRITE;
        }
        return SQLITE_IOERR_WRITE;
    }
    static int sync(sqlite3_file* f, int flags) {
        switch (fileOf(f).layer->point(false)) {
        case Verdict::Pass:
        case Verdict::Full: return realOf(f)->pMethods->xSync(realOf(f), flags);
        default: return SQLITE_IOERR_FSYNC;
        }
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        switch (fileOf(f).layer->point(false)) {
        case Verdict::Pass:
        case Verdict::Full: return realOf(f)->pMethods->xTruncate(realOf(f), size);
        default: return SQLITE_IOERR_TRUNCATE;
        }
    }
    static int close(sqlite3_file* f) {
        const int rc = realOf(f)->pMethods->xClose(realOf(f));
        f->pMethods = nullptr;
        return rc;
    }
    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
    static int lock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
    static int unlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
    static int deviceCharacteristics(sqlite3_file* f) {
        return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
    }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) { return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag); }

    static const sqlite3_io_methods* methods() {
        // Version 2: the write-ahead log needs the shared-memory calls; memory mapping (version
        // 3) stays off, so every write goes through xWrite and is counted.
        static const sqlite3_io_methods table = {
            2,          &FaultyFiles::close,    &FaultyFiles::read,   &FaultyFiles::write,
            &FaultyFiles::truncate, &FaultyFiles::sync, &FaultyFiles::fileSize, &FaultyFiles::lock,
            &FaultyFiles::unlock, &FaultyFiles::checkReservedLock, &FaultyFiles::fileControl,
            &FaultyFiles::sectorSize, &FaultyFiles::deviceCharacteristics, &FaultyFiles::shmMap,
            &FaultyFiles::shmLock, &FaultyFiles::shmBarrier, &FaultyFiles::shmUnmap,
            nullptr,    nullptr};
        return &table;
    }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        auto* layer = static_cast<FaultyFiles*>(vfs->pAppData);
        File& file = fileOf(f);
        file.real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        file.layer = layer;
        std::memset(file.real, 0, static_cast<std::size_t>(layer->real_->szOsFile));
        const int rc = layer->real_->xOpen(layer->real_, name, file.real, flags, outFlags);
        f->pMethods = file.real->pMethods != nullptr ? methods() : nullptr;
        return rc;
    }
    static int remove(sqlite3_vfs* vfs, const char* name, int syncDir) {
        auto* layer = static_cast<FaultyFiles*>(vfs->pAppData);
        if (layer->dead()) return SQLITE_IOERR_DELETE;
        return layer->real_->xDelete(layer->real_, name, syncDir);
    }

    FaultyFiles() = default;

    mutable std::mutex mutex_;
    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    Fault fault_ = Fault::None;
    int at_ = 0;
    int points_ = 0;
    bool fired_ = false;
    bool dead_ = false;
};

}  // namespace cf::testing
