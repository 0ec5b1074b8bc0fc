#include "engine/storage/PreferencesStore.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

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

// SQLite's URI form of an absolute path, so that query parameters (mode=ro, immutable=1) can
// be given: every byte that isn't plainly safe is percent-encoded.
std::string FileUri(const fs::path& path, const char* query) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?" + query;
}

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// The file system said no to a write SQLite needs just to open the file.
bool IsReadOnlyFailure(int rc) {
    return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN ||
           (rc & 0xff) == SQLITE_PERM;
}

// A private folder that holds copies of a database and its journal; removed with the object.
struct PrivateCopy {
    fs::path dir;
    ~PrivateCopy() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

}  // namespace

struct PreferencesStore::Attempt {
    std::string error;
    int rc = SQLITE_OK;
    bool busy() const { return IsBusy(rc); }
};

PreferencesStore::PreferencesStore(const std::string& path, Options options) {
    Open(path, options);
}

PreferencesStore::~PreferencesStore() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

bool PreferencesStore::Open(const std::string& pathIn, Options options) {
    std::lock_guard lock(mutex_);
    CloseLocked();
    values_.clear();
    state_ = StoreState::Unreadable;
    refusedPath_ = pathIn;
    problem_.clear();

    auto fail = [&](const std::string& error, std::string problem) {
        CloseLocked();
        values_.clear();
        state_ = StoreState::Unreadable;
        problem_ = std::move(problem);
        Log::Error(OneLine("preferences: cannot open '" + pathIn + "': " + error +
                           "; nothing is read from it or saved to it in this run, and the file "
                           "is left untouched"));
        return false;
    };
    if (pathIn.empty()) return fail("no file name", "there is no file to save to");
    std::error_code ec;
    // An absolute path never starts with "file:", so SQLite can't read it as a URI.
    fs::path path = fs::absolute(fs::path(pathIn), ec);
    if (ec) return fail(ec.message(), "its name can't be used");
    if (!options.readOnly && path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return fail("cannot create its folder: " + ec.message(), "its folder can't be created");
    }
    auto status = fs::status(path, ec);
    const bool exists = !ec && fs::exists(status);
    if (exists && !fs::is_regular_file(status))
        return fail("it is not a regular file", "it is not a file");

    bool readOnly = options.readOnly;
    std::string readOnlyWhy = options.readOnlyReason;
    if (!readOnly && CannotWriteThere(path.string())) {
        readOnly = true;
        readOnlyWhy = "the data folder can't be written";
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::max(0, options.openRetryMs));
    bool waited = false;
    Attempt attempt;
    while (true) {
        attempt = {};
        // A read-only folder with no file yet simply holds nothing.
        bool ok = readOnly && !fs::exists(path, ec)
                      ? true
                      : OpenLocked(path.string(), options, readOnly, attempt);
        if (ok) break;
        CloseLocked();
        values_.clear();
        if (!readOnly && IsReadOnlyFailure(attempt.rc) && CannotWriteThere(path.string())) {
            readOnly = true;
            readOnlyWhy = "the data folder can't be written";
            continue;
        }
        if (!readOnly && (attempt.rc & 0xff) == SQLITE_READONLY) {
            readOnly = true;
            readOnlyWhy = "it can't be written (" + attempt.error + ")";
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (attempt.busy() && now < deadline) {
            if (!waited)
                Log::Info(OneLine("preferences: '" + pathIn +
                                  "' is locked by another program; waiting for it"));
            waited = true;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                std::chrono::milliseconds(100), deadline - now));
            continue;
        }
        if (attempt.busy())
            return fail(attempt.error + " (still locked by another program)",
                        "another program holds the saved data locked");
        if ((attempt.rc & 0xff) == SQLITE_FULL) return fail(attempt.error, "the disk is full");
        return fail(attempt.error, "the saved data can't be read");
    }
    if (!readOnly) {
        state_ = StoreState::Writable;
        path_ = pathIn;
        refusedPath_.clear();
        return true;
    }
    // Read what there is, then let go of the file: nothing more is ever asked of it.
    CloseLocked();
    state_ = StoreState::ReadOnly;
    problem_ = readOnlyWhy;
    if (!options.readOnly)
        Log::Error(OneLine("preferences: '" + pathIn + "' is read only (" + readOnlyWhy +
                           "): the saved values are read, and nothing is saved in this run"));
    return true;
}

bool PreferencesStore::OpenLocked(const std::string& path, const Options& options, bool readOnly,
                                  Attempt& attempt) {
    const char* vfs = options.vfs.empty() ? nullptr : options.vfs.c_str();
    auto openDb = [&](const std::string& name, int flags) {
        CloseLocked();
        int rc = sqlite3_open_v2(name.c_str(), &db_, flags, vfs);
        if (rc != SQLITE_OK) {
            attempt.rc = rc;
            attempt.error = ErrorText(db_, rc);
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, options.busyTimeoutMs);
        return true;
    };
    auto query = [&](const char* sql, auto&& row) {
        int rc = Query(db_, sql, row);
        if (rc != SQLITE_OK) {
            attempt.rc = rc;
            attempt.error = ErrorText(db_, rc);
        }
        return rc == SQLITE_OK;
    };

    // Only reads until the file is known to be a sound database that this store can use: a
    // file that is not one, is damaged, or holds a table of another shape is never changed.
    int tables = 0;
    auto check = [&] {
        std::string result;
        if (!query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                   "name = 'preferences'",
                   [&](sqlite3_stmt* s) { tables = sqlite3_column_int(s, 0); }) ||
            !query("PRAGMA quick_check(1)", [&](sqlite3_stmt* s) { result = ColumnText(s, 0); }))
            return false;
        if (result != "ok") {
            attempt.rc = SQLITE_CORRUPT;
            attempt.error = "the database is damaged (" + result + ")";
            return false;
        }
        return true;
    };

    if (readOnly) {
        // A WAL database needs its side files to be read; where the folder can't hold them,
        // an immutable read sees the main file, which is whole unless a journal is left over:
        // then a private copy of both is read, so the latest saves are shown too.
        const fs::path p(path);
        if (openDb(FileUri(p, "mode=ro"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) && check())
            return LoadAndPrepare(false, attempt);
        if (attempt.busy()) return false;
        std::error_code ec;
        const fs::path wal = p.string() + "-wal";
        if (fs::exists(wal, ec) && fs::file_size(wal, ec) > 0 && !ec) {
            CloseLocked();
            return OpenPrivateCopy(path, options, attempt);
        }
        attempt = {};
        if (openDb(FileUri(p, "mode=ro&immutable=1"), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) &&
            check())
            return LoadAndPrepare(false, attempt);
        return false;
    }

    if (!openDb(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) || !check()) return false;
    if (tables > 0 && !LoadAndPrepare(true, attempt)) return false;
    std::string mode;
    if (!query("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); }))
        return false;
    // Without WAL (a file system that can't share memory) the rollback journal with FULL
    // synchronous writes is just as safe, only slower.
    if (mode != "wal")
        Log::Info(OneLine("preferences: '" + path + "' uses the '" + mode + "' journal, not WAL"));
    if (!query("PRAGMA synchronous=FULL", [](sqlite3_stmt*) {}) ||
        !query(kCreateTable, [](sqlite3_stmt*) {}))
        return false;
    if (tables == 0 && !LoadAndPrepare(true, attempt)) return false;
    return true;
}

bool PreferencesStore::OpenPrivateCopy(const std::string& path, const Options& options,
                                       Attempt& attempt) {
    PrivateCopy copy;
    std::string templ = (fs::temp_directory_path() / "bellwood-prefs-XXXXXX").string();
    if (!mkdtemp(templ.data())) {
        attempt.rc = SQLITE_CANTOPEN;
        attempt.error = "cannot make a private copy to read it from";
        return false;
    }
    copy.dir = templ;
    std::error_code ec;
    const fs::path target = copy.dir / "prefs.sqlite";
    fs::copy_file(path, target, ec);
    if (!ec) fs::copy_file(path + "-wal", target.string() + "-wal", ec);
    if (ec) {
        attempt.rc = SQLITE_CANTOPEN;
        attempt.error = "cannot copy it to read it: " + ec.message();
        return false;
    }
    // The copy is ours: opening it writable lets SQLite recover the journal into it.
    Options copyOptions = options;
    copyOptions.vfs.clear();
    bool ok = OpenLocked(target.string(), copyOptions, false, attempt);
    CloseLocked();
    return ok;
}

bool PreferencesStore::LoadAndPrepare(bool statements, Attempt& attempt) {
    int rc = Query(db_, kSelectAll, [&](sqlite3_stmt* s) {
        values_.insert_or_assign(ColumnText(s, 0), ColumnText(s, 1));
    });
    if (statements) {
        for (auto [sql, stmt] : {std::pair{kUpsert, &upsert_}, std::pair{kErase, &erase_},
                                 std::pair{kEraseAll, &eraseAll_}}) {
            if (rc == SQLITE_OK)
                rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        }
    }
    if (rc != SQLITE_OK) {
        attempt.rc = rc;
        attempt.error = ErrorText(db_, rc);
    }
    return rc == SQLITE_OK;
}

void PreferencesStore::Close() {
    std::lock_guard lock(mutex_);
    CloseLocked();
    state_ = StoreState::InMemory;
    refusedPath_.clear();
    problem_.clear();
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

StoreState PreferencesStore::State() const {
    std::lock_guard lock(mutex_);
    return state_;
}

std::string PreferencesStore::Problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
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
        if (state_ == StoreState::InMemory) return true;  // in memory by choice
        Log::Error(OneLine("preferences: cannot " + std::string(what) + ": '" + refusedPath_ +
                           "': " + problem_ + "; the change is kept in memory for this run"));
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
