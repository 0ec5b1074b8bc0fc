#include "engine/storage/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace bw {
namespace {

// The process id the holder wrote into the lock file, if it is a plain number.
std::string HolderOf(int fd) {
    char buf[32] = {};
    ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string_view text(buf, static_cast<size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    return std::string(text);
}

}  // namespace

DataDirLock::~DataDirLock() {
    Release();
}

void DataDirLock::Release() {
    if (fd_ >= 0) close(fd_);  // closing the last descriptor lets go of the lock
    fd_ = -1;
}

DataDirLock::Result DataDirLock::Acquire(const std::string& folder, std::string& why) {
    Release();
    const std::string path = folder + "/" + kFileName;
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A folder that can't be written may still hold the file: flock needs no write access.
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        why = "cannot open " + path + ": " + std::strerror(errno);
        return Result::NotPossible;
    }
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            std::string holder = HolderOf(fd);
            why = holder.empty() ? "another process holds " + path
                                 : "process " + holder + " holds " + path;
            close(fd);
            return Result::HeldElsewhere;
        }
        why = "cannot lock " + path + ": " + std::strerror(err);
        close(fd);
        return Result::NotPossible;
    }
    if (writable) {
        // Who holds it, for the message a second copy shows; nothing depends on it.
        std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd, 0) == 0) {
            [[maybe_unused]] ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
        }
    }
    fd_ = fd;
    return Result::Held;
}

}  // namespace bw
