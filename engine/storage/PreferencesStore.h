#pragma once
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace bw {

// Settings of PreferencesStore::Open (a namespace-level type so that `= {}` defaults work).
struct PreferencesStoreOptions {
    // Opens an existing database for reading only: every write fails (and is logged), the
    // values set still read back from memory. Used by tools that inspect saved progress.
    bool readOnly = false;
    // How long a write waits for a lock held by another connection before it fails.
    int busyTimeoutMs = 2000;
    // How long Open keeps trying a file that another program holds locked before it gives up
    // (the store is then unreadable for the run, never taken for an empty one).
    int openRetryMs = 5000;
    // Said in the error line of each refused write when readOnly was asked for.
    std::string readOnlyReason = "it was opened for reading only";
    // The SQLite VFS to open the file through; empty: SQLite's default.
    std::string vfs;
};

// What the store could do with its file at the last Open.
enum class StoreState {
    InMemory,    // no file asked for (or closed): writes only reach memory, and succeed
    Writable,    // values read from the file and written to it
    ReadOnly,    // values read from the file; every write is refused with an error line
    Unreadable,  // the file could not be read now: nothing was read, every write is refused
};

// The key-value preferences store: string values under string keys, kept in one SQLite database
// file (or only in memory).
//
// Reads come from an in-memory copy that is loaded when the file is opened and updated by every
// write, so a value that was set reads back for the rest of the run even when writing it to the
// file failed. Every write is one SQLite transaction on a WAL journal with synchronous=FULL: once
// Set returns without an error line, the value survives a crash or a power cut; a failed write
// leaves the old value in the file.
//
// A file that cannot be read now (locked by another program past the open's retry time, not a
// database, damaged, or a disk too full to set it up) gets one error line naming it, and the
// store is Unreadable for the run: it holds nothing and refuses every write, so the file is never
// written, replaced or deleted, and "nothing stored" is never confused with "cannot read". A file
// or folder that can't be written (a read-only data directory) is read without writing anything
// there (read-only, immutable when the folder can't even hold SQLite's side files, or from a
// private copy when it also holds a journal to recover) and the store is ReadOnly. A write that
// fails (full disk, database locked by another process) gets one error line per failed write;
// the game goes on.
//
// Every successful Set writes the trace event "prefs" {key, value}. Keys and values may hold any
// bytes; they only ever reach SQLite as bound parameters.
//
// Safe to call from any thread (one lock around everything), though the game uses it from the
// main thread only.
class PreferencesStore {
public:
    using Options = PreferencesStoreOptions;

    // Starts in memory: nothing is written anywhere until Open succeeds.
    PreferencesStore() = default;
    // Same as constructing and calling Open(path, options).
    explicit PreferencesStore(const std::string& path, Options options = {});
    ~PreferencesStore();

    PreferencesStore(const PreferencesStore&) = delete;
    PreferencesStore& operator=(const PreferencesStore&) = delete;

    // Closes the current database (if any) and opens `path`, creating its folder and the file
    // when they are missing, then loads every stored value. The store's contents are replaced by
    // the file's. Returns true when the stored values were read (Writable or ReadOnly). On
    // failure: one error line, the store is empty and Unreadable, the file is left untouched.
    bool Open(const std::string& path, Options options = {});
    // Closes the database; the store goes on in memory with the values it holds.
    void Close();

    // True while values are written to a database file.
    bool IsPersistent() const;
    StoreState State() const;
    // Why writes are refused (ReadOnly, Unreadable), in a few words; empty otherwise.
    std::string Problem() const;
    // The file of the open database; empty in memory.
    std::string Path() const;

    bool Has(std::string_view key) const;
    // The value under `key`, or `fallback` when there is none.
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    // Stores `value` under `key`. Returns false (after one error line) when the database write
    // failed; the value is kept in memory either way.
    bool Set(std::string_view key, std::string_view value);
    bool Delete(std::string_view key);
    bool DeleteAll();

    // Numbers are stored as their decimal text. A value that is not such a number (or is out of
    // range) reads as `fallback`.
    int GetInt(std::string_view key, int fallback = 0) const;
    bool SetInt(std::string_view key, int value);
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    bool SetFloat(std::string_view key, float value);

    // Called after every write that reached a database file (a platform whose files live in
    // memory until copied out, the browser's, copies them out there).
    using WriteListener = void (*)();
    static void SetWriteListener(WriteListener listener);

private:
    struct Attempt;
    bool OpenLocked(const std::string& path, const Options& options, bool readOnly,
                    Attempt& attempt);
    bool OpenPrivateCopy(const std::string& path, const Options& options, Attempt& attempt);
    bool LoadAndPrepare(bool statements, Attempt& attempt);
    void CloseLocked();
    // Runs a prepared write statement once (bind -> step -> reset); logs `what` on failure.
    bool RunWrite(sqlite3_stmt* stmt, std::string_view key, std::string_view value, int bindCount,
                  std::string_view what);
    std::optional<std::string> Find(std::string_view key) const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
    std::string path_;
    StoreState state_ = StoreState::InMemory;
    // The file refused by the last Open, and why: each write then fails, naming both.
    std::string refusedPath_;
    std::string problem_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
};

}  // namespace bw
