#include "engine/platform/KeyValueStore.h"

#include "engine/platform/DamagedFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoredCell.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <system_error>
#include <variant>
#include <vector>

namespace cf {

namespace fs = std::filesystem;

namespace {

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "kind TEXT CHECK(kind IN ('int','float','string')), value)";

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Statements are reused, so every use ends with a reset, whatever path it leaves by.
class InUse {
public:
    explicit InUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~InUse() { sqlite3_reset(statement_); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A null pointer would bind SQL NULL; an empty key or value is still text.
    const char* const bytes = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(statement, index, bytes, static_cast<int>(text.size()), SQLITE_STATIC);
}

StoredCell cellOf(sqlite3_stmt* row) {
    StoredCell cell;
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    cell.kind = kind != nullptr ? std::string_view(kind, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)))
                                : std::string_view();
    switch (sqlite3_column_type(row, 1)) {
    case SQLITE_INTEGER:
        cell.type = StoredCell::Type::Integer;
        cell.integer = sqlite3_column_int64(row, 1);
        break;
    case SQLITE_FLOAT:
        cell.type = StoredCell::Type::Real;
        cell.real = sqlite3_column_double(row, 1);
        break;
    case SQLITE_TEXT: cell.type = StoredCell::Type::Text; break;
    case SQLITE_BLOB: cell.type = StoredCell::Type::Blob; break;
    default: cell.type = StoredCell::Type::Null; return cell;
    }
    // Numbers also get their text form, for a string asked of a number stored by a tool.
    const void* const bytes =
        cell.type == StoredCell::Type::Blob ? sqlite3_column_blob(row, 1) : sqlite3_column_text(row, 1);
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, 1));
    if (bytes != nullptr) cell.text = std::string_view(static_cast<const char*>(bytes), size);
    return cell;
}

struct Statements {
    Statement get, has, set, remove, removeAll;
};

struct AttachFailure {
    bool damaged = false;
    std::string reason;
};

std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return text;
}

AttachFailure failureOf(sqlite3* db, int rc, std::string_view step) {
    const char* const message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {isDamage(rc), std::string(step) + ": " + message};
}

// The first row of an integrity check, "ok" for a sound file.
std::optional<AttachFailure> quickCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    const Statement check(raw);
    if (rc != SQLITE_OK) return failureOf(db, rc, "opening");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failureOf(db, rc, "opening");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string text = verdict != nullptr ? verdict : "";
    if (text != "ok") return AttachFailure{true, "integrity check: " + oneLine(text)};
    return std::nullopt;
}

std::optional<AttachFailure> execute(sqlite3* db, const char* sql, bool errorMeansWrongSchema) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    AttachFailure failure = failureOf(db, rc, "setting up");
    if ((rc & 0xff) == SQLITE_ERROR && errorMeansWrongSchema) failure = {true, "wrong schema: " + std::string(sqlite3_errmsg(db))};
    return failure;
}

std::optional<AttachFailure> checkColumns(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &raw, nullptr);
    const Statement columns(raw);
    if (rc != SQLITE_OK) return failureOf(db, rc, "reading the schema");
    std::vector<std::string> names;
    while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        if (name != nullptr) names.emplace_back(name);
    }
    if (rc != SQLITE_DONE) return failureOf(db, rc, "reading the schema");
    for (const char* needed : {"key", "kind", "value"}) {
        if (std::find(names.begin(), names.end(), needed) == names.end())
            return AttachFailure{true, std::string("wrong schema: table prefs has no column ") + needed};
    }
    return std::nullopt;
}

std::optional<AttachFailure> prepare(sqlite3* db, const char* sql, Statement& into) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    into.reset(raw);
    if (rc == SQLITE_OK) return std::nullopt;
    // The statements are plain; failing to prepare one means the table is not what it should be
    // (for example a key column without its primary key).
    if ((rc & 0xff) == SQLITE_ERROR) return AttachFailure{true, "wrong schema: " + std::string(sqlite3_errmsg(db))};
    return failureOf(db, rc, "preparing");
}

} // namespace

struct KeyValueStore::Impl {
    fs::path dir;  // empty: in memory by request
    fs::path file;
    Connection db;
    Statements statements;
    bool persistent = false;
    std::mutex mutex;

    void start();
    std::optional<AttachFailure> attach(const std::string& target);
    void detach(bool damaged);
    void replaceDamaged(const std::string& reason);
    void fallBackToMemory(const std::string& why);

    // Runs one statement use; damage met on the way is handled once and the use retried on
    // the fresh store. Any other failure is an error line.
    template <typename Use>
    int run(Use&& use, std::string_view action, std::string_view key);

    template <typename Reader>
    auto read(std::string_view key, Reader reader) -> decltype(reader(StoredCell{}));
    int write(std::string_view key, const char* kind, auto bindValue);
    // A write SQLite has taken: a target whose files are not durable by themselves saves them.
    int acknowledged(int rc) {
        if (rc == SQLITE_DONE && persistent) platform::storeWritten(file);
        return rc;
    }
};

void KeyValueStore::Impl::start() {
    if (dir.empty()) {
        if (const auto failure = attach(":memory:")) Log::error("prefs: cannot open an in-memory store: " + failure->reason);
        return;
    }
    file = dir / fileName;
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        fallBackToMemory("cannot create " + dir.string() + ": " + ec.message());
        return;
    }
    const auto failure = attach(file.string());
    if (!failure) {
        persistent = true;
        return;
    }
    if (failure->damaged) {
        replaceDamaged(failure->reason);
        return;
    }
    fallBackToMemory(failure->reason);
}

std::optional<AttachFailure> KeyValueStore::Impl::attach(const std::string& target) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(target.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    Connection connection(raw);
    if (rc != SQLITE_OK) return failureOf(raw, rc, "opening");
    sqlite3_extended_result_codes(raw, 1);
    // Another writer (a tool with the sqlite3 shell) may hold the lock for a moment; the frame
    // loop must not wait for long.
    sqlite3_busy_timeout(raw, 200);

    Statements prepared;
    std::optional<AttachFailure> failure = quickCheck(raw);
    if (!failure) failure = execute(raw, "PRAGMA journal_mode=WAL", false);
    if (!failure) failure = execute(raw, "PRAGMA synchronous=NORMAL", false);
    if (!failure) failure = execute(raw, createTable, true);
    if (!failure) failure = checkColumns(raw);
    if (!failure) failure = prepare(raw, "SELECT kind, value FROM prefs WHERE key = ?1", prepared.get);
    if (!failure) failure = prepare(raw, "SELECT 1 FROM prefs WHERE key = ?1", prepared.has);
    if (!failure)
        failure = prepare(raw,
                          "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                          prepared.set);
    if (!failure) failure = prepare(raw, "DELETE FROM prefs WHERE key = ?1", prepared.remove);
    if (!failure) failure = prepare(raw, "DELETE FROM prefs", prepared.removeAll);
    if (failure) {
        prepared = {};
        // Closing must not fold anything more into a file that is about to be kept as evidence.
        if (failure->damaged) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return failure;
    }
    db = std::move(connection);
    statements = std::move(prepared);
    return std::nullopt;
}

void KeyValueStore::Impl::detach(bool damaged) {
    statements = {};
    if (damaged && db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
}

void KeyValueStore::Impl::replaceDamaged(const std::string& reason) {
    detach(true);
    persistent = false;
    const auto moved = moveDamagedAside(file, std::chrono::system_clock::now());
    if (const auto* failed = std::get_if<MoveFailed>(&moved)) {
        fallBackToMemory("damaged (" + reason + ") and not movable: " + failed->reason);
        return;
    }
    Log::error("prefs: " + file.string() + " is damaged (" + reason + "); moved it to " +
               std::get<MovedAside>(moved).file.string() + " and started a fresh store");
    if (const auto failure = attach(file.string())) {
        fallBackToMemory(failure->reason);
        return;
    }
    persistent = true;
}

void KeyValueStore::Impl::fallBackToMemory(const std::string& why) {
    detach(false);
    persistent = false;
    Log::error("prefs: cannot use " + file.string() + " (" + why + "); keeping values in memory for this run");
    if (const auto failure = attach(":memory:")) Log::error("prefs: cannot open an in-memory store: " + failure->reason);
}

template <typename Use>
int KeyValueStore::Impl::run(Use&& use, std::string_view action, std::string_view key) {
    if (!db) return SQLITE_MISUSE;
    int rc = use();
    if (isDamage(rc) && persistent) {
        replaceDamaged(oneLine(sqlite3_errmsg(db.get())));
        if (!db) return SQLITE_MISUSE;
        rc = use();
    }
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::error("prefs: " + std::string(action) + " \"" + std::string(key) + "\" failed: " +
                   oneLine(sqlite3_errmsg(db.get())));
    }
    return rc;
}

template <typename Reader>
auto KeyValueStore::Impl::read(std::string_view key, Reader reader) -> decltype(reader(StoredCell{})) {
    decltype(reader(StoredCell{})) value;
    run(
        [&] {
            value.reset();
            sqlite3_stmt* const get = statements.get.get();
            const InUse inUse(get);
            if (const int rc = bindText(get, 1, key); rc != SQLITE_OK) return rc;
            const int rc = sqlite3_step(get);
            if (rc == SQLITE_ROW) value = reader(cellOf(get));
            return rc;
        },
        "reading", key);
    return value;
}

int KeyValueStore::Impl::write(std::string_view key, const char* kind, auto bindValue) {
    return acknowledged(run(
        [&] {
            sqlite3_stmt* const set = statements.set.get();
            const InUse inUse(set);
            int rc = bindText(set, 1, key);
            if (rc == SQLITE_OK) rc = sqlite3_bind_text(set, 2, kind, -1, SQLITE_STATIC);
            if (rc == SQLITE_OK) rc = bindValue(set);
            return rc == SQLITE_OK ? sqlite3_step(set) : rc;
        },
        "writing", key));
}

KeyValueStore::KeyValueStore(const fs::path& dataDir) : impl_(std::make_unique<Impl>()) {
    impl_->dir = dataDir.empty() ? fs::path(".") : dataDir;
    impl_->start();
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

KeyValueStore KeyValueStore::inMemory() {
    auto impl = std::make_unique<Impl>();
    impl->start();
    return KeyValueStore(std::move(impl));
}

KeyValueStore::~KeyValueStore() = default;
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&&) noexcept = default;

bool KeyValueStore::setInt(std::string_view key, int value) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->write(key, "int", [value](sqlite3_stmt* set) { return sqlite3_bind_int(set, 3, value); }) == SQLITE_DONE;
}

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->read(key, readIntCell).value_or(fallback);
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->write(key, "float",
                        [value](sqlite3_stmt* set) {
                            // SQLite turns a NaN real into NULL; its text form reads back as NaN.
                            if (std::isnan(value)) return sqlite3_bind_text(set, 3, "nan", -1, SQLITE_STATIC);
                            return sqlite3_bind_double(set, 3, static_cast<double>(value));
                        }) == SQLITE_DONE;
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->read(key, readFloatCell).value_or(fallback);
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->write(key, "string", [value](sqlite3_stmt* set) { return bindText(set, 3, value); }) == SQLITE_DONE;
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->read(key, readStringCell).value_or(std::string(fallback));
}

bool KeyValueStore::hasKey(std::string_view key) const {
    const std::lock_guard lock(impl_->mutex);
    const auto found = impl_->read(key, [](const StoredCell&) { return std::optional<bool>(true); });
    return found.value_or(false);
}

bool KeyValueStore::deleteKey(std::string_view key) {
    const std::lock_guard lock(impl_->mutex);
    const int rc = impl_->run(
        [&] {
            sqlite3_stmt* const remove = impl_->statements.remove.get();
            const InUse inUse(remove);
            const int bound = bindText(remove, 1, key);
            return bound == SQLITE_OK ? sqlite3_step(remove) : bound;
        },
        "deleting", key);
    return impl_->acknowledged(rc) == SQLITE_DONE;
}

bool KeyValueStore::deleteAll() {
    const std::lock_guard lock(impl_->mutex);
    const int rc = impl_->run(
        [&] {
            sqlite3_stmt* const removeAll = impl_->statements.removeAll.get();
            const InUse inUse(removeAll);
            return sqlite3_step(removeAll);
        },
        "deleting", "every key");
    return impl_->acknowledged(rc) == SQLITE_DONE;
}

bool KeyValueStore::save() {
    const std::lock_guard lock(impl_->mutex);
    if (!impl_->persistent) return false;
    const int rc = impl_->run(
        [&] { return sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr); },
        "saving", impl_->file.string());
    return rc == SQLITE_OK;
}

bool KeyValueStore::persistent() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->persistent;
}

fs::path KeyValueStore::file() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->persistent ? impl_->file : fs::path();
}

} // namespace cf
