#pragma once
// A SQLite VFS over the default one that loses power or fails one call on cue, for tests of
// what a database file holds after the worst moment.
//
// Durability is modelled, not left to the disk: every write since a file's last sync is
// remembered with the bytes it replaced, and a sync makes them durable. A power cut at sync
// number N puts every file back to what its last completed sync left (the writes the disk never
// got are gone), then fails that sync and every later call that touches a file, as a machine
// that has gone dark would. A failed write or sync just returns an I/O error and the run goes on.
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

namespace bw::testing {

class FaultInjectingVfs {
public:
    enum class Fault { None, PowerCutAtSync, FailWrite, FailSync };

    static constexpr const char* kName = "bellwood-fault-injecting";

    // Registers the VFS under kName (not as the default); one at a time.
    FaultInjectingVfs();
    ~FaultInjectingVfs();
    FaultInjectingVfs(const FaultInjectingVfs&) = delete;
    FaultInjectingVfs& operator=(const FaultInjectingVfs&) = delete;

    // Counts from zero again and arms `fault` for call number `at` (from 1) of its kind.
    void Arm(Fault fault, int at);

    int syncs() const { return syncs_; }
    int writes() const { return writes_; }
    // The armed fault has happened.
    bool fired() const { return fired_; }
    // The power is off: nothing reaches a file any more.
    bool dark() const { return dark_; }

private:
    struct File;
    struct Undo {
        sqlite3_int64 offset;
        std::string bytes;   // what the change overwrote (or cut off)
        sqlite3_int64 size;  // the file's size before it
    };

    void CutPower();
    static FaultInjectingVfs* self_;

    static int Open(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
    static int Delete(sqlite3_vfs*, const char*, int);
    static int Access(sqlite3_vfs*, const char*, int, int*);
    static int FullPathname(sqlite3_vfs*, const char*, int, char*);
    static int Randomness(sqlite3_vfs*, int, char*);
    static int Sleep(sqlite3_vfs*, int);
    static int CurrentTime(sqlite3_vfs*, double*);
    static int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64*);
    static int GetLastError(sqlite3_vfs*, int, char*);

    static int Close(sqlite3_file*);
    static int Read(sqlite3_file*, void*, int, sqlite3_int64);
    static int Write(sqlite3_file*, const void*, int, sqlite3_int64);
    static int Truncate(sqlite3_file*, sqlite3_int64);
    static int Sync(sqlite3_file*, int);
    static int FileSize(sqlite3_file*, sqlite3_int64*);
    static int Lock(sqlite3_file*, int);
    static int Unlock(sqlite3_file*, int);
    static int CheckReservedLock(sqlite3_file*, int*);
    static int FileControl(sqlite3_file*, int, void*);
    static int SectorSize(sqlite3_file*);
    static int DeviceCharacteristics(sqlite3_file*);
    static int ShmMap(sqlite3_file*, int, int, int, void volatile**);
    static int ShmLock(sqlite3_file*, int, int, int);
    static void ShmBarrier(sqlite3_file*);
    static int ShmUnmap(sqlite3_file*, int);

    sqlite3_vfs vfs_{};
    sqlite3_vfs* base_ = nullptr;
    sqlite3_io_methods methods_{};
    std::map<std::string, std::vector<Undo>> unsynced_;  // by file name
    Fault fault_ = Fault::None;
    int at_ = 0;
    int syncs_ = 0;
    int writes_ = 0;
    bool fired_ = false;
    bool dark_ = false;
};

}  // namespace bw::testing
