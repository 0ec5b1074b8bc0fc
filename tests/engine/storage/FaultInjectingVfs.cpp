/*
 * Wraps SQLite's default VFS: each file SQLite opens is a File with the default VFS's own file
 * behind it, and calls are forwarded to that one. Before a write or truncation of a named file is
 * passed on, an Undo goes into unsynced_; a completed sync drops that file's entries, and CutPower
 * plays the rest backwards. Arm starts a new count, and Write and Sync compare their counters with
 * at_ to decide when the fault strikes. After a power cut, dark_ stops opens, reads, writes,
 * truncations, syncs and deletions.
 */
#include "engine/storage/FaultInjectingVfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace bw::testing {

FaultInjectingVfs* FaultInjectingVfs::self_ = nullptr;

// Our part of an open file; SQLite allocates it with the default VFS's part right behind it.
struct FaultInjectingVfs::File {
    sqlite3_file base;  // first: SQLite sees this
    FaultInjectingVfs* owner;
    // A pointer, because SQLite hands over raw memory and runs no constructor. Open allocates the
    // string and Close frees it.
    std::string* path;  // empty for files without a name
    sqlite3_file* real;
};

namespace {

// Room for File's four pointers, rounded up to a multiple of 16 plus 16 spare, so the part behind
// it stays aligned. With 8-byte pointers: 32 rounds to 32, and the head is 48 bytes.
constexpr int kHead = (sizeof(FaultInjectingVfs*) * 4 + 15) / 16 * 16 + 16;

}  // namespace

FaultInjectingVfs::FaultInjectingVfs() {
    base_ = sqlite3_vfs_find(nullptr);
    static_assert(sizeof(File) <= kHead);
    // Version 2 tells SQLite that xCurrentTimeInt64 is there, but not the system-call members of
    // version 3.
    vfs_.iVersion = 2;
    vfs_.szOsFile = kHead + base_->szOsFile;
    vfs_.mxPathname = base_->mxPathname;
    vfs_.zName = kName;
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xDelete = &Delete;
    vfs_.xAccess = &Access;
    vfs_.xFullPathname = &FullPathname;
    vfs_.xRandomness = &Randomness;
    vfs_.xSleep = &Sleep;
    vfs_.xCurrentTime = &CurrentTime;
    vfs_.xGetLastError = &GetLastError;
    vfs_.xCurrentTimeInt64 = &CurrentTimeInt64;

    methods_.iVersion = 2;  // shared memory for WAL; no memory-mapped reads
    methods_.xClose = &Close;
    methods_.xRead = &Read;
    methods_.xWrite = &Write;
    methods_.xTruncate = &Truncate;
    methods_.xSync = &Sync;
    methods_.xFileSize = &FileSize;
    methods_.xLock = &Lock;
    methods_.xUnlock = &Unlock;
    methods_.xCheckReservedLock = &CheckReservedLock;
    methods_.xFileControl = &FileControl;
    methods_.xSectorSize = &SectorSize;
    methods_.xDeviceCharacteristics = &DeviceCharacteristics;
    methods_.xShmMap = &ShmMap;
    methods_.xShmLock = &ShmLock;
    methods_.xShmBarrier = &ShmBarrier;
    methods_.xShmUnmap = &ShmUnmap;
    self_ = this;
    // Registered last, once both tables are filled, as SQLite can open files through it from here
    // on.
    sqlite3_vfs_register(&vfs_, 0);
}

FaultInjectingVfs::~FaultInjectingVfs() {
    // Connections must be closed by now: their open files point to methods_ and to this object.
    sqlite3_vfs_unregister(&vfs_);
    self_ = nullptr;
}

void FaultInjectingVfs::Arm(Fault fault, int at) {
    fault_ = fault;
    at_ = at;
    syncs_ = writes_ = 0;
    fired_ = dark_ = false;
    // With the undo list empty, whatever the files hold now counts as durable.
    unsynced_.clear();
}

void FaultInjectingVfs::CutPower() {
    // Every file goes back to what its last completed sync left, newest change undone first.
    for (auto& [path, undos] : unsynced_) {
        // No O_CREAT, so a file deleted since isn't brought back empty.
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) continue;  // deleted since: a directory change, kept
        // Each entry holds the bytes as they were just before its own change, so only newest first
        // gets back to the start. Say a 100-byte file takes two writes of 20 bytes at 90: the
        // second entry restores 20 bytes and size 110, then the first restores 10 bytes and cuts
        // the file to 100.
        for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
            if (!it->bytes.empty()) {
                [[maybe_unused]] ssize_t n =
                    pwrite(fd, it->bytes.data(), it->bytes.size(), it->offset);
            }
            [[maybe_unused]] int rc = ftruncate(fd, it->size);
        }
        ::close(fd);
    }
    unsynced_.clear();
    dark_ = true;
}

// ---- the VFS

int FaultInjectingVfs::Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags,
                            int* outFlags) {
    auto* self = static_cast<FaultInjectingVfs*>(vfs->pAppData);
    auto* f = reinterpret_cast<File*>(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the file
    // is complete.
    f->base.pMethods = nullptr;
    if (self->dark_) return SQLITE_IOERR;
    f->owner = self;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHead);
    f->real->pMethods = nullptr;
    int rc = self->base_->xOpen(self->base_, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The default VFS may fail with its methods set and then expects a close; SQLite never
        // sees this inner file, so it happens here.
        if (f->real->pMethods) f->real->pMethods->xClose(f->real);
        return rc;
    }
    f->path = new std::string(name ? name : "");
    f->base.pMethods = &self->methods_;
    return SQLITE_OK;
}

int FaultInjectingVfs::Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    auto* self = static_cast<FaultInjectingVfs*>(vfs->pAppData);
    if (self->dark_) return SQLITE_IOERR_DELETE;
    // Otherwise a power cut could write the old file's bytes into a new file of the same name.
    self->unsynced_.erase(name);
    return self->base_->xDelete(self->base_, name, syncDir);
}

int FaultInjectingVfs::Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    // The default VFS gets its own pointer, not ours, as it may read its own fields through it.
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xAccess(base, name, flags, out);
}
int FaultInjectingVfs::FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xFullPathname(base, name, n, out);
}
int FaultInjectingVfs::Randomness(sqlite3_vfs* vfs, int n, char* out) {
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xRandomness(base, n, out);
}
int FaultInjectingVfs::Sleep(sqlite3_vfs* vfs, int us) {
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xSleep(base, us);
}
int FaultInjectingVfs::CurrentTime(sqlite3_vfs* vfs, double* out) {
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xCurrentTime(base, out);
}
int FaultInjectingVfs::CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xCurrentTimeInt64(base, out);
}
int FaultInjectingVfs::GetLastError(sqlite3_vfs* vfs, int n, char* out) {
    auto* base = static_cast<FaultInjectingVfs*>(vfs->pAppData)->base_;
    return base->xGetLastError ? base->xGetLastError(base, n, out) : 0;
}

// ---- files

int FaultInjectingVfs::Close(sqlite3_file* file) {
    auto* f = reinterpret_cast<File*>(file);
    int rc = f->real->pMethods->xClose(f->real);
    delete f->path;
    f->path = nullptr;
    return rc;
}

int FaultInjectingVfs::Read(sqlite3_file* file, void* out, int n, sqlite3_int64 offset) {
    auto* f = reinterpret_cast<File*>(file);
    if (f->owner->dark_) return SQLITE_IOERR_READ;
    return f->real->pMethods->xRead(f->real, out, n, offset);
}

int FaultInjectingVfs::Write(sqlite3_file* file, const void* data, int n, sqlite3_int64 offset) {
    auto* f = reinterpret_cast<File*>(file);
    FaultInjectingVfs& self = *f->owner;
    if (self.dark_) return SQLITE_IOERR_WRITE;
    // Counted before the test, so at_ = 1 means the first write. The failing write touches neither
    // the file nor the undo list, and later ones pass because the count has moved on.
    ++self.writes_;
    if (self.fault_ == Fault::FailWrite && self.writes_ == self.at_) {
        self.fired_ = true;
        return SQLITE_IOERR_WRITE;
    }
    if (!f->path->empty()) {
        sqlite3_int64 size = 0;
        int rc = f->real->pMethods->xFileSize(f->real, &size);
        if (rc != SQLITE_OK) return rc;
        Undo undo{offset, {}, size};
        if (offset < size) {
            // Only bytes that exist can be saved: 100 bytes written at 50 into a 120-byte file
            // overwrite 70. Asking for all 100 would be a short read, which SQLite's VFS reports
            // as an error.
            undo.bytes.resize(static_cast<size_t>(std::min<sqlite3_int64>(n, size - offset)));
            rc = f->real->pMethods->xRead(f->real, undo.bytes.data(),
                                          static_cast<int>(undo.bytes.size()), offset);
            if (rc != SQLITE_OK) return rc;
        }
        // Recorded before the real write, so one that fails halfway can be undone too.
        self.unsynced_[*f->path].push_back(std::move(undo));
    }
    return f->real->pMethods->xWrite(f->real, data, n, offset);
}

int FaultInjectingVfs::Truncate(sqlite3_file* file, sqlite3_int64 size) {
    auto* f = reinterpret_cast<File*>(file);
    FaultInjectingVfs& self = *f->owner;
    if (self.dark_) return SQLITE_IOERR_TRUNCATE;
    if (!f->path->empty()) {
        sqlite3_int64 was = 0;
        int rc = f->real->pMethods->xFileSize(f->real, &was);
        if (rc != SQLITE_OK) return rc;
        // Cutting 1000 bytes to 600 saves the 400 bytes from offset 600 and the size 1000. Growing
        // a file saves no bytes; the old size alone undoes it.
        Undo undo{size, {}, was};
        if (size < was) {
            undo.bytes.resize(static_cast<size_t>(was - size));
            rc = f->real->pMethods->xRead(f->real, undo.bytes.data(),
                                          static_cast<int>(undo.bytes.size()), size);
            if (rc != SQLITE_OK) return rc;
        }
        self.unsynced_[*f->path].push_back(std::move(undo));
    }
    return f->real->pMethods->xTruncate(f->real, size);
}

int FaultInjectingVfs::Sync(sqlite3_file* file, int) {
    auto* f = reinterpret_cast<File*>(file);
    FaultInjectingVfs& self = *f->owner;
    if (self.dark_) return SQLITE_IOERR_FSYNC;
    // One count over all files, the database and its log alike.
    ++self.syncs_;
    if (self.syncs_ == self.at_ && self.fault_ == Fault::PowerCutAtSync) {
        self.fired_ = true;
        // This file's entries are still listed, so the changes the sync was meant to secure are
        // lost as well.
        self.CutPower();
        return SQLITE_IOERR_FSYNC;
    }
    if (self.syncs_ == self.at_ && self.fault_ == Fault::FailSync) {
        // The entries stay, so these changes are still lost in a power cut unless a later sync of
        // the file completes.
        self.fired_ = true;
        return SQLITE_IOERR_FSYNC;
    }
    // Durable from here on; the model stands in for the disk, so the real sync is skipped.
    self.unsynced_.erase(*f->path);
    return SQLITE_OK;
}

int FaultInjectingVfs::FileSize(sqlite3_file* file, sqlite3_int64* size) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xFileSize(f->real, size);
}
int FaultInjectingVfs::Lock(sqlite3_file* file, int level) {
    auto* f = reinterpret_cast<File*>(file);
    // Like the other forwarded calls, this passes f->real: the default VFS casts the pointer to
    // its own struct, which ours is not.
    return f->real->pMethods->xLock(f->real, level);
}
int FaultInjectingVfs::Unlock(sqlite3_file* file, int level) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xUnlock(f->real, level);
}
int FaultInjectingVfs::CheckReservedLock(sqlite3_file* file, int* out) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xCheckReservedLock(f->real, out);
}
int FaultInjectingVfs::FileControl(sqlite3_file* file, int op, void* arg) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xFileControl(f->real, op, arg);
}
int FaultInjectingVfs::SectorSize(sqlite3_file* file) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xSectorSize(f->real);
}
int FaultInjectingVfs::DeviceCharacteristics(sqlite3_file* file) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xDeviceCharacteristics(f->real);
}
int FaultInjectingVfs::ShmMap(sqlite3_file* file, int page, int size, int extend,
                              void volatile** out) {
    auto* f = reinterpret_cast<File*>(file);
    // Changes made through the mapping bypass Write and leave no undo. It holds the index of the
    // write-ahead log, which SQLite can rebuild from the log itself.
    return f->real->pMethods->xShmMap(f->real, page, size, extend, out);
}
int FaultInjectingVfs::ShmLock(sqlite3_file* file, int offset, int n, int flags) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xShmLock(f->real, offset, n, flags);
}
void FaultInjectingVfs::ShmBarrier(sqlite3_file* file) {
    auto* f = reinterpret_cast<File*>(file);
    f->real->pMethods->xShmBarrier(f->real);
}
int FaultInjectingVfs::ShmUnmap(sqlite3_file* file, int deleteFlag) {
    auto* f = reinterpret_cast<File*>(file);
    return f->real->pMethods->xShmUnmap(f->real, deleteFlag);
}

}  // namespace bw::testing
