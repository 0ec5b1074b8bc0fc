#pragma once
#include <string>

namespace bw {

// An advisory lock on a data folder, held for as long as the object lives: two copies of the
// game on one folder would each save their own stale progress over the other's. The lock is
// the kernel's (flock on "<folder>/bellwood.lock"), so it ends with the process however it
// ends, and a lock file left behind by a crash holds nothing.
class DataDirLock {
public:
    enum class Result {
        Held,           // this process holds the folder
        HeldElsewhere,  // another process holds it
        NotPossible,    // no lock file can be made or opened there (a read-only folder)
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on `folder` (which must exist), without waiting. For HeldElsewhere and
    // NotPossible, `why` says more (the other process's id, when it left one).
    Result Acquire(const std::string& folder, std::string& why);
    void Release();

    static constexpr const char* kFileName = "bellwood.lock";

private:
    int fd_ = -1;
};

}  // namespace bw
