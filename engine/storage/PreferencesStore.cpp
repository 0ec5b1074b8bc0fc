#include "engine/storage/PreferencesStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace bw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences ("
    "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID";
constexpr const char* kSelectAll = "SELECT key, value FROM preferences";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kErase = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kEraseAll = "DELETE FROM preferences";

std::string ErrorText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (text.empty()) text = sqlite3_errstr(rc);
    return text;
}

// Runs one statement and hands every row to `row`; returns the SQLite result code of the end.
template <typename Row>
int Query(sqlite3* db, const char* sql, Row&& row) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return rc;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        row(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) {
    return Query(db, sql, [](sqlite3_stmt*) {});
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
    int size = sqlite3_column_bytes(stmt, column);
    return data && size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

// Log lines are one line each: control characters (a multi-line check report, a strange file
// name) become blanks.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
    return text;
}

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may have a null data pointer, which SQLite would store as NULL.
    static const char kEmpty[] = "";
    return sqlite3_bind_text64(stmt, index, text.empty() ? kEmpty : text.data(), text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

// True when the file at `path`, or the folder it goes in, refuses to be written: a read-only
// data directory or file system. (Root passes this check except on a read-only mount, and
// then SQLite could write anyway.)
bool CannotWriteThere(const std::string& path) {
    std::error_code ec;
    fs::path file = fs::absolute(fs::path(path), ec);
    if (ec) return false;
    fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // No folder after the open tried to create it: nothing can ever be written there.
    if (!fs::is_directory(folder, ec)) return true;
    if (access(folder.c_str(), W_OK) != 0) return true;
    return fs::exists(file, ec) && access(file.c_str(), W_OK) != 0;
}

}  // namespace

PreferencesStore::PreferencesStore(const std::string& path, Options options) {
    Open(path, options);
}

PreferencesStore::~PreferencesStore() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

bool PreferencesStore::Open(const std::string& path, Options options) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    values_.clear();
    unwritable_.clear();
    std::string error;
    if (OpenLocked(path, options, error)) return true;
    CloseLocked();
    values_.clear();
    if (!options.readOnly && !path.empty() && CannotWriteThere(path)) unwritable_ = path;
    Log::Error(OneLine("preferences: cannot open '" + path + "': " + error +
                       "; the preferences are kept in memory for this run and the file is left "
                       "untouched"));
    return false;
}

bool PreferencesStore::OpenLocked(const std::string& pathIn, const Options& options,
                                  std::string& error) {
    if (pathIn.empty()) {
        error = "no file name";
        return false;
    }
    std::error_code ec;
    // An absolute path never starts with "file:", so SQLite can't read it as a URI.
    fs::path path = fs::absolute(fs::path(pathIn), ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (!options.readOnly && path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) {
            error = "cannot create its folder: " + ec.message();
            return false;
        }
    }
    auto status = fs::status(path, ec);
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
        error = "it is not a regular file";
        return false;
    }

    int flags =
        options.readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorText(db_, rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);

    // Only reads until the file is known to be a sound database that this store can use: a
    // file that is not one, is damaged, or holds a table of another shape is never changed.
    int tables = 0;
    rc = Query(db_,
               "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'preferences'",
               [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); });
    if (rc != SQLITE_OK) {
        error = ErrorText(db_, rc);
        return false;
    }
    std::string check;
    rc = Query(db_, "PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { check = ColumnText(s, 0); });
    if (rc != SQLITE_OK) {
        error = ErrorText(db_, rc);
        return false;
    }
    if (check != "ok") {
        error = "the database is damaged (" + check + ")";
        return false;
    }

    auto loadAndPrepare = [&] {
        rc = Query(db_, kSelectAll, [&](sqlite3_stmt* s) {
            values_.insert_or_assign(ColumnText(s, 0), ColumnText(s, 1));
        });
        for (auto [sql, stmt] : {std::pair{kUpsert, &upsert_}, std::pair{kErase, &erase_},
                                 std::pair{kEraseAll, &eraseAll_}}) {
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        }
        if (rc != SQLITE_OK) error = ErrorText(db_, rc);
        return rc == SQLITE_OK;
    };
    if (tables > 0 && !loadAndPrepare()) return false;

    if (!options.readOnly) {
        std::string mode;
        rc = Query(db_, "PRAGMA journal_mode=WAL",
                   [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
        if (rc != SQLITE_OK) {
            error = ErrorText(db_, rc);
            return false;
        }
        // Without WAL (a file system that can't share memory) the rollback journal with FULL
        // synchronous writes is just as safe, only slower.
        if (mode != "wal")
            Log::Info(
                OneLine("preferences: '" + pathIn + "' uses the '" + mode + "' journal, not WAL"));
        if ((rc = Exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK ||
            (rc = Exec(db_, kCreateTable)) != SQLITE_OK) {
            error = ErrorText(db_, rc);
            return false;
        }
    }
    if (tables == 0 && !loadAndPrepare()) return false;
    path_ = pathIn;
    return true;
}

void PreferencesStore::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
    unwritable_.clear();
}

void PreferencesStore::CloseLocked() {
    for (sqlite3_stmt** stmt : {&upsert_, &erase_, &eraseAll_}) {
        sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    path_.clear();
}

bool PreferencesStore::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

std::string PreferencesStore::Path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

namespace {
std::atomic<PreferencesStore::WriteListener> g_writeListener{nullptr};
}  // namespace

void PreferencesStore::SetWriteListener(WriteListener listener) {
    g_writeListener.store(listener);
}

bool PreferencesStore::RunWrite(sqlite3_stmt* stmt, std::string_view key, std::string_view value,
                                int bindCount, std::string_view what) {
    if (!db_) {
        if (unwritable_.empty()) return true;  // in memory by choice, or after a bad file
        Log::Error(OneLine("preferences: cannot " + std::string(what) + ": '" + unwritable_ +
                           "' can't be written; the change is kept in memory for this run"));
        return false;
    }
    int rc = SQLITE_OK;
    if (bindCount >= 1) rc = BindText(stmt, 1, key);
    if (rc == SQLITE_OK && bindCount >= 2) rc = BindText(stmt, 2, value);
    // Outside an explicit transaction each statement is its own transaction: it is either
    // committed (and synced) whole or not at all.
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    std::string message = rc == SQLITE_DONE ? std::string() : ErrorText(db_, rc);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc == SQLITE_DONE) {
        if (auto listener = g_writeListener.load()) listener();
        return true;
    }
    if (!sqlite3_get_autocommit(db_)) Exec(db_, "ROLLBACK");
    Log::Error(OneLine("preferences: cannot " + std::string(what) + " in '" + path_ +
                       "': " + message + "; the change is kept in memory for this run"));
    return false;
}

std::optional<std::string> PreferencesStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

bool PreferencesStore::Has(std::string_view key) const {
    return Find(key).has_value();
}

std::string PreferencesStore::Get(std::string_view key, std::string_view fallback) const {
    auto value = Find(key);
    return value ? *value : std::string(fallback);
}

bool PreferencesStore::Set(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    bool ok = RunWrite(upsert_, key, value, 2, "write '" + std::string(key) + "'");
    values_.insert_or_assign(std::string(key), std::string(value));
    if (ok && Trace::Enabled())
        Trace::Event("prefs", {{"key", std::string(key)}, {"value", std::string(value)}});
    return ok;
}

bool PreferencesStore::Delete(std::string_view key) {
    std::lock_guard lock(mutex_);
    bool ok = RunWrite(erase_, key, {}, 1, "delete '" + std::string(key) + "'");
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return ok;
}

bool PreferencesStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    bool ok = RunWrite(eraseAll_, {}, {}, 0, "delete every value");
    values_.clear();
    return ok;
}

int PreferencesStore::GetInt(std::string_view key, int fallback) const {
    auto text = Find(key);
    if (!text) return fallback;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [ptr, ec] = std::from_chars(text->data(), end, value);
    return ec == std::errc() && ptr == end ? value : fallback;
}

bool PreferencesStore::SetInt(std::string_view key, int value) {
    return Set(key, std::to_string(value));
}

float PreferencesStore::GetFloat(std::string_view key, float fallback) const {
    auto text = Find(key);
    if (!text) return fallback;
    float value = 0.0f;
    return ParseFloat(*text, value) && std::isfinite(value) ? value : fallback;
}

bool PreferencesStore::SetFloat(std::string_view key, float value) {
    return Set(key, FormatFloat(value));
}

}  // namespace bw
