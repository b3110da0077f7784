/*
 * Keeps key-value pairs in an SQLite table behind a write buffer. A change goes into the `unsaved`
 * map first, and flush writes the whole map in one transaction and empties it on success. Lookups
 * consult that map before the table, so a value whose write failed still reads back. Opening,
 * reading and writing can each find the file damaged, and all three lead to replaceDamaged, which
 * moves it aside, opens a new one and queues the rescued rows as unsaved changes. When the file
 * cannot be used, an in-memory database takes its place.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/platform/DamagedFile.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/StoredCell.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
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

// sqlite3_close_v2 keeps a connection alive while statements on it are unfinalized. The code
// therefore releases statements first, so that the file is really closed before it is renamed.
struct CloseConnection {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

// The value column has no declared type, so SQLite converts nothing and integers, reals and text
// keep their own storage class. IF NOT EXISTS accepts a prefs table with other columns, which is
// why checkColumns runs afterwards.
constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "kind TEXT CHECK(kind IN ('int','float','string')), value)";

constexpr int patientBusyMs = 3000;
// Limits retryUnsaved to about four attempts a second.
constexpr auto retryInterval = std::chrono::milliseconds(250);

// Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
// 0xff is 11, SQLITE_CORRUPT. Comparing the full code would miss such variants.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Statements are reused, so every use ends with a reset, whatever path it leaves by.
class InUse {
public:
    explicit InUse(sqlite3_stmt* statement) : statement_(statement) {}
    // A SELECT left on its row would keep its read transaction open, and binding to a statement
    // that was not reset fails with SQLITE_MISUSE.
    ~InUse() { sqlite3_reset(statement_); }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must outlive the
// step that uses it. The length parameter is an int, hence the size check before the cast.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
    // A null pointer would bind SQL NULL; an empty key or value is still text.
    const char* const bytes = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(statement, index, bytes, static_cast<int>(text.size()), SQLITE_STATIC);
}

// Expects the kind in column 0 and the value in column 1. The pointers fetched here belong to
// SQLite and last only until the statement is stepped or reset, so callers turn the cell into an
// OwnedCell before that.
StoredCell cellOf(sqlite3_stmt* row) {
    StoredCell cell;
    const auto* kind = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
    cell.kind = kind != nullptr ? std::string_view(kind, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)))
                                : std::string_view();
    // The type must be asked for before the text form below, because sqlite3_column_type is
    // undefined once a conversion has taken place.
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
    // The size is asked for after the text, so that it measures the converted form: the integer 42
    // gives "42" and size 2.
    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(row, 1));
    if (bytes != nullptr) cell.text = std::string_view(static_cast<const char*>(bytes), size);
    return cell;
}

struct Statements {
    Statement get, remove, insert, removeAll;
};

// `damaged` decides what happens to the file: true has it moved aside and replaced, false leaves
// it where it is and the store goes to memory.
struct AttachFailure {
    bool damaged = false;
    std::string reason;
};

// Keeps a message to one log line and at most 303 bytes, the dots included.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    if (text.size() > 300) text = text.substr(0, 300) + "...";
    return text;
}

// Must run before another call on the same connection, which could overwrite the message. A null
// handle has no message of its own, so the text then comes from the result code.
AttachFailure failureOf(sqlite3* db, int rc, std::string_view step) {
    const char* const message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {isDamage(rc), std::string(step) + ": " + message};
}

// The first row of an integrity check, "ok" for a sound file.
std::optional<AttachFailure> quickCheck(sqlite3* db) {
    // sqlite3_open_v2 does not read the file's content, so a file that is no database at all first
    // shows up here, as a failing prepare or step.
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    const Statement check(raw);
    if (rc != SQLITE_OK) return failureOf(db, rc, "opening");
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW) return failureOf(db, rc, "opening");
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
    const std::string text = verdict != nullptr ? verdict : "";
    // SQLite reports the problems it finds as ordinary rows, with no error code, so the damage
    // flag has to be set by hand.
    if (text != "ok") return AttachFailure{true, "integrity check: " + oneLine(text)};
    return std::nullopt;
}

// errorMeansWrongSchema is set for the CREATE TABLE alone: a plain SQLITE_ERROR there, for
// instance because an index is already called prefs, means the file cannot become a store. Other
// codes, such as busy or a full disk, keep the judgement of isDamage.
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
    // The loop also ends on an error. Without this test a half-read column list would pass for a
    // wrong schema and the file would be moved aside.
    if (rc != SQLITE_DONE) return failureOf(db, rc, "reading the schema");
    for (const char* needed : {"key", "kind", "value"}) {
        if (std::find(names.begin(), names.end(), needed) == names.end())
            return AttachFailure{true, std::string("wrong schema: table prefs has no column ") + needed};
    }
    return std::nullopt;
}

// The persistent flag tells SQLite that the statement will be kept for long. reset frees whatever
// `into` held, so attach can try a second SQL text on the same slot.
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

// The rows of a damaged file that SQLite can still hand over, read until the first error.
std::vector<std::pair<std::string, OwnedCell>> readableRows(const fs::path& file) {
    // Opened read-only, and with the checkpoint on close switched off, so that reading leaves the
    // main file's content as it is. Failing to open or prepare gives an empty list, which callers
    // treat as nothing rescued.
    std::vector<std::pair<std::string, OwnedCell>> rows;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const Connection connection(raw);
    if (rc != SQLITE_OK) return rows;
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* rawRead = nullptr;
    if (sqlite3_prepare_v2(raw, "SELECT kind, value, key FROM prefs", -1, &rawRead, nullptr) != SQLITE_OK) return rows;
    const Statement read(rawRead);
    while (sqlite3_step(read.get()) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(read.get(), 2));
        // SQLite allows NULL in a TEXT PRIMARY KEY. No lookup by text could find such a row, so it
        // is left behind.
        if (key == nullptr) continue;
        rows.emplace_back(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(read.get(), 2))),
                          OwnedCell::of(cellOf(read.get())));
    }
    return rows;
}

// The decimal text is filled in as cellOf does for a stored integer, so a waiting value offers the
// same forms as one read from the file.
OwnedCell intCell(int value) {
    return OwnedCell{"int", StoredCell::Type::Integer, value, 0.0, std::to_string(value)};
}

OwnedCell floatCell(float value) {
    // SQLite turns a NaN real into NULL; its text form reads back as NaN.
    if (std::isnan(value)) return OwnedCell{"float", StoredCell::Type::Text, 0, 0.0, "nan"};
    // Widening a float to double is exact, so narrowing it again gives the same float.
    return OwnedCell{"float", StoredCell::Type::Real, 0, static_cast<double>(value), {}};
}

OwnedCell stringCell(std::string_view value) {
    return OwnedCell{"string", StoredCell::Type::Text, 0, 0.0, std::string(value)};
}

// As with bindText, the cell must stay alive and unchanged until the statement has been stepped.
int bindCell(sqlite3_stmt* statement, int index, const OwnedCell& cell) {
    switch (cell.type) {
    case StoredCell::Type::Integer: return sqlite3_bind_int64(statement, index, cell.integer);
    case StoredCell::Type::Real: return sqlite3_bind_double(statement, index, cell.real);
    case StoredCell::Type::Text: return bindText(statement, index, cell.text);
    case StoredCell::Type::Blob:
        if (cell.text.size() > static_cast<std::size_t>(INT_MAX)) return SQLITE_TOOBIG;
        return sqlite3_bind_blob(statement, index, cell.text.data(), static_cast<int>(cell.text.size()), SQLITE_STATIC);
    case StoredCell::Type::Null: return sqlite3_bind_null(statement, index);
    }
    return SQLITE_MISUSE;
}

// For statements that return no rows. Turning SQLITE_DONE into SQLITE_OK lets writeUnsaved chain
// binds and steps on one test, and the result is taken before inUse resets the statement.
int stepOnce(sqlite3_stmt* statement) {
    const InUse inUse(statement);
    const int rc = sqlite3_step(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

} // namespace

struct KeyValueStore::Impl {
    using Clock = std::chrono::steady_clock;

    fs::path dir;  // empty: in memory by request
    fs::path file;
    Connection db;
    // Declared after `db`, so it is destroyed first and the statements are finalized before the
    // connection closes.
    Statements statements;
    // True only while `db` is open on the real file; both kinds of in-memory store leave it false.
    bool persistent = false;
    // Set when the folder could not hold a store: what the game writes then lasts only this run.
    bool lostToMemory = false;
    // Stays set for the rest of the run, so hasUnsaved keeps reporting true even after the
    // in-memory database has taken the values and `unsaved` is empty.
    bool wroteWhileLost = false;
    // The methods of Impl do not lock it themselves; they rely on their callers.
    std::recursive_mutex mutex;

    // Changes not yet in the file, newest per key; an empty value is a deletion. Reads look here
    // first, so the game sees its own values whether or not the disk took them.
    std::map<std::string, std::optional<OwnedCell>, std::less<>> unsaved;
    bool unsavedClear = false;  // a deleteAll that comes before everything in `unsaved`
    // Above zero, changes only gather in `unsaved`; the Batch that brings it back to zero writes
    // them.
    int batchDepth = 0;
    bool failing = false;  // one error line per run of failed writes
    // Holds back retryUnsaved alone. A new set outside a batch flushes at once, whatever this
    // says.
    Clock::time_point nextRetry{};

    void start();
    std::optional<AttachFailure> attach(const std::string& target);
    void detach(bool damaged);
    void replaceDamaged(const std::string& reason);
    void fallBackToMemory(const std::string& why);

    bool hasUnsaved() const { return unsavedClear || !unsaved.empty() || wroteWhileLost; }
    std::optional<OwnedCell> lookup(std::string_view key);
    bool change(std::string_view key, std::optional<OwnedCell> cell);
    bool clearAll();
    bool flush();
    int writeUnsaved();
    int readFromFile(std::string_view key, std::optional<OwnedCell>& into);
    std::string unsavedNames() const;
};

// Only damage leads to a replacement. A file that is merely locked or not accessible may be
// perfectly good, so it stays in place and the run uses memory. A store asked to be in memory does
// not set lostToMemory, so its writes report success.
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
    // SQLite usually returns a handle even when opening fails. It is owned before the result is
    // tested, so that it gets closed, and it lives long enough for failureOf to read its message.
    Connection connection(raw);
    if (rc != SQLITE_OK) return failureOf(raw, rc, "opening");
    sqlite3_extended_result_codes(raw, 1);
    // Opening happens before the first frame, so it may wait for another program's lock.
    sqlite3_busy_timeout(raw, patientBusyMs);

    // Declared after the connection, so it is destroyed before it on an early return. The lookup
    // is prepared with ORDER BY rowid first; a WITHOUT ROWID table rejects that, and the plain
    // form is used instead.
    Statements prepared;
    std::optional<AttachFailure> failure = quickCheck(raw);
    // An in-memory database keeps its own journal mode and reports no error, so the same steps
    // serve both targets.
    if (!failure) failure = execute(raw, "PRAGMA journal_mode=WAL", false);
    if (!failure) failure = execute(raw, "PRAGMA synchronous=NORMAL", false);
    if (!failure) failure = execute(raw, createTable, true);
    if (!failure) failure = checkColumns(raw);
    // A store written by hand may lack the primary key, and so hold a key twice: the newest row
    // counts, and a write replaces every row of its key.
    if (!failure && prepare(raw, "SELECT kind, value FROM prefs WHERE key = ?1 ORDER BY rowid DESC LIMIT 1", prepared.get))
        failure = prepare(raw, "SELECT kind, value FROM prefs WHERE key = ?1 LIMIT 1", prepared.get);
    if (!failure) failure = prepare(raw, "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", prepared.insert);
    if (!failure) failure = prepare(raw, "DELETE FROM prefs WHERE key = ?1", prepared.remove);
    if (!failure) failure = prepare(raw, "DELETE FROM prefs", prepared.removeAll);
    if (failure) {
        // The statements go before the connection, so that it closes on return and the file can be
        // moved.
        prepared = {};
        // Closing must not fold anything more into a file that is about to be kept as evidence.
        if (failure->damaged) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        return failure;
    }
    // From here on a busy lock is not waited for: the write stays unsaved and is tried again.
    sqlite3_busy_timeout(raw, 0);
    db = std::move(connection);
    statements = std::move(prepared);
    return std::nullopt;
}

// Statements first, then the connection. With `damaged` set, closing does not copy the write-ahead
// log into the main file.
void KeyValueStore::Impl::detach(bool damaged) {
    statements = {};
    if (damaged && db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
}

// The order matters. The connection is closed first, the rows are read while the file still has
// its old name and its log beside it, and only then is it moved and a new file opened in its
// place. The rescued rows travel through `unsaved`, so they are written like any other change and
// survive a failed write.
void KeyValueStore::Impl::replaceDamaged(const std::string& reason) {
    detach(true);
    persistent = false;
    auto rescued = readableRows(file);
    const auto moved = moveDamagedAside(file, std::chrono::system_clock::now());
    if (const auto* failed = std::get_if<MoveFailed>(&moved)) {
        fallBackToMemory("damaged (" + reason + ") and not movable: " + failed->reason);
        return;
    }
    Log::error("prefs: " + file.string() + " is damaged (" + reason + "); moved it to " +
               std::get<MovedAside>(moved).file.string() + " and started a fresh store with the " +
               std::to_string(rescued.size()) + " rows that could still be read");
    if (const auto failure = attach(file.string())) {
        fallBackToMemory(failure->reason);
        return;
    }
    persistent = true;
    // What the game changed since stays newer than what the old file held.
    if (!unsavedClear) {
        // emplace leaves existing keys alone: with coins = 7 waiting and coins = 5 rescued, 7
        // stays. A waiting deletion wins in the same way.
        for (auto& [key, cell] : rescued) unsaved.emplace(std::move(key), std::move(cell));
    }
    // Inside a batch the rows wait for the outermost Batch to end.
    if (batchDepth == 0) flush();
}

// Nothing switches back to the file later in the run. `unsaved` is kept and goes into the
// in-memory database at the next flush. If even that database cannot be opened, `db` stays null,
// writes fail, and values live on in the map alone.
void KeyValueStore::Impl::fallBackToMemory(const std::string& why) {
    detach(false);
    persistent = false;
    lostToMemory = true;
    Log::error("prefs: cannot use " + file.string() + " (" + why + "); keeping values in memory for this run");
    if (const auto failure = attach(":memory:")) Log::error("prefs: cannot open an in-memory store: " + failure->reason);
}

// Returns SQLITE_ROW with `into` filled, SQLITE_DONE when the key has no row, or an error code; in
// the last two cases `into` is empty.
int KeyValueStore::Impl::readFromFile(std::string_view key, std::optional<OwnedCell>& into) {
    into.reset();
    if (!db) return SQLITE_MISUSE;
    sqlite3_stmt* const get = statements.get.get();
    const InUse inUse(get);
    if (const int rc = bindText(get, 1, key); rc != SQLITE_OK) return rc;
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) into = OwnedCell::of(cellOf(get));
    return rc;
}

std::optional<OwnedCell> KeyValueStore::Impl::lookup(std::string_view key) {
    // An entry without a value is a waiting deletion; returning it hides the row that is still in
    // the file.
    if (const auto found = unsaved.find(key); found != unsaved.end()) return found->second;
    // A deleteAll is waiting, so whatever the file still holds counts as gone.
    if (unsavedClear) return std::nullopt;
    std::optional<OwnedCell> cell;
    int rc = readFromFile(key, cell);
    // Readers are not locked out in WAL mode except for a moment while another connection
    // recovers the log; a few quick tries cover that without holding up the frame.
    for (int tries = 0; (rc & 0xff) == SQLITE_BUSY && tries < 3; ++tries) {
        // At most three sleeps and four reads. The mask in the condition matters because recovery
        // reports SQLITE_BUSY_RECOVERY, 261, whose low byte is 5, SQLITE_BUSY.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rc = readFromFile(key, cell);
    }
    if (isDamage(rc) && persistent) {
        // oneLine copies the message before replaceDamaged closes the connection that owns it.
        replaceDamaged(oneLine(sqlite3_errmsg(db.get())));
        // The rescued row may still be waiting here, if a batch is open or the write failed;
        // otherwise it is already in the new file and the read below finds it.
        if (const auto found = unsaved.find(key); found != unsaved.end()) return found->second;
        rc = readFromFile(key, cell);
    }
    // A missing key ends in SQLITE_DONE and is not logged. After a real error the empty cell goes
    // back, so the getters return their fallback.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        Log::error("prefs: reading \"" + oneLine(std::string(key)) + "\" failed: " +
                   (db ? oneLine(sqlite3_errmsg(db.get())) : std::string("no store")));
    }
    return cell;
}

// Inside a batch, true means only that the change is queued. Otherwise the result is that of
// flush, which covers everything waiting: a set that succeeds also brings earlier failed ones into
// the file.
bool KeyValueStore::Impl::change(std::string_view key, std::optional<OwnedCell> cell) {
    if (const auto found = unsaved.find(key); found != unsaved.end()) found->second = std::move(cell);
    else unsaved.emplace(std::string(key), std::move(cell));
    return batchDepth > 0 || flush();
}

bool KeyValueStore::Impl::clearAll() {
    // Waiting changes are older than the clear and would be erased by it. For set a, deleteAll,
    // set b, the map ends up with b alone, and the file gets the full delete followed by b.
    unsaved.clear();
    unsavedClear = true;
    return batchDepth > 0 || flush();
}

// Leaves `unsaved` as it is; flush empties it once this returns SQLITE_OK. BEGIN IMMEDIATE takes
// the write lock up front, so a busy file is noticed before any row has changed.
int KeyValueStore::Impl::writeUnsaved() {
    if (!db) return SQLITE_MISUSE;
    sqlite3* const connection = db.get();
    int rc = sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    if (unsavedClear) rc = stepOnce(statements.removeAll.get());
    for (auto it = unsaved.begin(); rc == SQLITE_OK && it != unsaved.end(); ++it) {
        // Delete and insert rather than an upsert, which would need a unique key: this also works
        // on a table without one and clears out duplicate rows.
        sqlite3_stmt* const remove = statements.remove.get();
        rc = bindText(remove, 1, it->first);
        if (rc == SQLITE_OK) rc = stepOnce(remove);
        // A failed delete ends the loop through its condition; a deletion has nothing to insert
        // and moves on to the next key.
        if (rc != SQLITE_OK || !it->second) continue;
        sqlite3_stmt* const insert = statements.insert.get();
        rc = bindText(insert, 1, it->first);
        if (rc == SQLITE_OK) rc = bindText(insert, 2, it->second->kind);
        if (rc == SQLITE_OK) rc = bindCell(insert, 3, *it->second);
        if (rc == SQLITE_OK) rc = stepOnce(insert);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr);
    // A failed statement or commit may leave the transaction open; none of it counts then.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(connection))
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

// The length is tested before each key is added, so a long list stops soon after 200 bytes. A
// waiting clear and one change give: every key, "coins".
std::string KeyValueStore::Impl::unsavedNames() const {
    std::string names = unsavedClear ? "every key" : "";
    for (const auto& [key, cell] : unsaved) {
        if (names.size() > 200) return names + ", ...";
        names += (names.empty() ? "\"" : ", \"") + oneLine(key) + "\"";
    }
    return names;
}

// Writes everything waiting, and returns true only when nothing is left to write and the store was
// not lost to memory on entry. On failure the map stays whole for the next attempt.
bool KeyValueStore::Impl::flush() {
    if (lostToMemory) {
        // The in-memory store takes every write; the player is still told nothing lasts.
        wroteWhileLost = true;
        const int rc = writeUnsaved();
        if (rc == SQLITE_OK) {
            unsaved.clear();
            unsavedClear = false;
        }
        return false;
    }
    if (!unsavedClear && unsaved.empty()) return true;
    int rc = writeUnsaved();
    if (isDamage(rc) && persistent) {
        replaceDamaged(oneLine(sqlite3_errmsg(db.get())));
        // replaceDamaged flushes by itself outside a batch, so the work may already be done.
        if (!unsavedClear && unsaved.empty()) return true;
        rc = writeUnsaved();
    }
    if (rc == SQLITE_OK) {
        unsaved.clear();
        unsavedClear = false;
        // Acknowledged: a target whose files are not durable by themselves saves them now.
        if (persistent) platform::storeWritten(file);
        if (failing) Log::info("prefs: the progress that could not be saved is saved now");
        failing = false;
        return true;
    }
    if (!failing) {
        Log::error("prefs: cannot save " + unsavedNames() + " (" +
                   (db ? oneLine(sqlite3_errmsg(db.get())) : std::string("no store")) +
                   "); keeping it in memory and trying again");
    }
    failing = true;
    // For a failure at 1000 ms, retryUnsaved does not touch the disk again before 1250 ms.
    nextRetry = Clock::now() + retryInterval;
    return false;
}

KeyValueStore::KeyValueStore(const fs::path& dataDir) : impl_(std::make_unique<Impl>()) {
    // Impl takes an empty dir as a request for memory, so an empty path from the caller has to
    // become the current folder.
    impl_->dir = dataDir.empty() ? fs::path(".") : dataDir;
    impl_->start();
}

KeyValueStore::KeyValueStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// A new Impl has an empty dir, which start reads as the wish for an in-memory database.
KeyValueStore KeyValueStore::inMemory() {
    auto impl = std::make_unique<Impl>();
    impl->start();
    return KeyValueStore(std::move(impl));
}

KeyValueStore::~KeyValueStore() {
    // impl_ is null after a move. A store lost to memory has no file to write to, so it is
    // skipped. This save can wait for a lock.
    if (impl_ && impl_->hasUnsaved() && !impl_->lostToMemory) save();
}
KeyValueStore::KeyValueStore(KeyValueStore&&) noexcept = default;
KeyValueStore& KeyValueStore::operator=(KeyValueStore&& other) noexcept {
    if (this != &other) {
        // The store being replaced gets the same last save as in the destructor, before its Impl
        // is released.
        if (impl_ && impl_->hasUnsaved() && !impl_->lostToMemory) save();
        impl_ = std::move(other.impl_);
    }
    return *this;
}

bool KeyValueStore::setInt(std::string_view key, int value) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->change(key, intCell(value));
}

// Even a read can change the store, since lookup may replace a damaged file. That works from a
// const method because impl_ is a pointer.
int KeyValueStore::getInt(std::string_view key, int fallback) const {
    const std::lock_guard lock(impl_->mutex);
    const auto cell = impl_->lookup(key);
    return cell ? readIntCell(cell->view()).value_or(fallback) : fallback;
}

bool KeyValueStore::setFloat(std::string_view key, float value) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->change(key, floatCell(value));
}

float KeyValueStore::getFloat(std::string_view key, float fallback) const {
    const std::lock_guard lock(impl_->mutex);
    const auto cell = impl_->lookup(key);
    return cell ? readFloatCell(cell->view()).value_or(fallback) : fallback;
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->change(key, stringCell(value));
}

std::string KeyValueStore::getString(std::string_view key, std::string_view fallback) const {
    const std::lock_guard lock(impl_->mutex);
    const auto cell = impl_->lookup(key);
    return cell ? readStringCell(cell->view()).value_or(std::string(fallback)) : std::string(fallback);
}

// Skips the kind checks of the typed getters; empty for a missing key and for one whose deletion
// is waiting.
std::optional<OwnedCell> KeyValueStore::stored(std::string_view key) const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->lookup(key);
}

bool KeyValueStore::hasKey(std::string_view key) const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->lookup(key).has_value();
}

// The deletion is queued without asking whether the key exists, so removing an unknown key
// succeeds too.
bool KeyValueStore::deleteKey(std::string_view key) {
    const std::lock_guard lock(impl_->mutex);
    return impl_->change(key, std::nullopt);
}

bool KeyValueStore::deleteAll() {
    const std::lock_guard lock(impl_->mutex);
    return impl_->clearAll();
}

// Returns false for both kinds of in-memory store. False can also mean that the values were
// written but the log could not be folded.
bool KeyValueStore::save() {
    const std::lock_guard lock(impl_->mutex);
    if (!impl_->persistent || !impl_->db) return false;
    sqlite3_busy_timeout(impl_->db.get(), patientBusyMs);
    // An open batch is not flushed, since that would split it into two transactions.
    const bool saved = impl_->batchDepth > 0 || impl_->flush();
    bool folded = false;
    // flush may have met damage and failed to open any replacement, which leaves no connection.
    if (impl_->db) {
        // A passive checkpoint copies what it can without waiting for readers or writers.
        const int rc = sqlite3_wal_checkpoint_v2(impl_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        folded = rc == SQLITE_OK;
        if (!folded) Log::error("prefs: folding the log into " + impl_->file.string() + " failed: " + oneLine(sqlite3_errmsg(impl_->db.get())));
        sqlite3_busy_timeout(impl_->db.get(), 0);
    }
    return saved && folded;
}

bool KeyValueStore::retryUnsaved() {
    const std::lock_guard lock(impl_->mutex);
    if (!impl_->hasUnsaved()) return true;
    // In a batch the outermost Batch does the writing, and a lost store has no file to try again.
    if (impl_->lostToMemory || impl_->batchDepth > 0) return false;
    if (Impl::Clock::now() < impl_->nextRetry) return false;
    return impl_->flush();
}

bool KeyValueStore::hasUnsaved() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->hasUnsaved();
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    const std::lock_guard lock(store_.impl_->mutex);
    ++store_.impl_->batchDepth;
}

KeyValueStore::Batch::~Batch() {
    const std::lock_guard lock(store_.impl_->mutex);
    // The result is dropped, but a failed write stays in `unsaved` for retryUnsaved. Going from 2
    // to 1 writes nothing, from 1 to 0 writes all. The depth belongs to the store, so changes from
    // other threads join the batch as well.
    if (--store_.impl_->batchDepth == 0) store_.impl_->flush();
}

bool KeyValueStore::persistent() const {
    const std::lock_guard lock(impl_->mutex);
    return impl_->persistent;
}

fs::path KeyValueStore::file() const {
    const std::lock_guard lock(impl_->mutex);
    // The member keeps its path after a fall back to memory, so `persistent` decides what is
    // returned.
    return impl_->persistent ? impl_->file : fs::path();
}

} // namespace cf
