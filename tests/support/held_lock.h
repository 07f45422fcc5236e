// A lock on a file held by another process, as a running copy of the program holds the file
// it writes: for the tests of programs that share files.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// The locks another program may hold on a file: fcntl's (as a copy of this program holds the
// file it writes), shared or not, and flock's, which are apart from them.
enum class LockKind { fcntl_write, fcntl_read, flock_exclusive, flock_shared };

// Holds a lock on the file from a process of its own until the object goes.
class HeldByAnotherProgram {
  public:
    explicit HeldByAnotherProgram(const std::string& path, LockKind kind = LockKind::fcntl_write) {
        if (pipe(ready_) != 0 || pipe(done_) != 0) {
            return;
        }
        holder_ = fork();
        if (holder_ == 0) {
            close(done_[1]);
            const int fd = open(path.c_str(), kind == LockKind::fcntl_write ? O_WRONLY : O_RDONLY);
            struct flock lock {};
            lock.l_type = kind == LockKind::fcntl_write ? F_WRLCK : F_RDLCK;
            lock.l_whence = SEEK_SET;
            const bool taken =
                fd >= 0 &&
                (kind == LockKind::fcntl_write || kind == LockKind::fcntl_read
                     ? fcntl(fd, F_SETLK, &lock) == 0
                     : flock(fd, (kind == LockKind::flock_exclusive ? LOCK_EX : LOCK_SH) |
                                     LOCK_NB) == 0);
            const char locked = taken ? 'l' : 'x';
            char ignored = 0;
            if (write(ready_[1], &locked, 1) != 1 || read(done_[0], &ignored, 1) < 0) {
                _exit(1);
            }
            _exit(0);
        }
        char locked = 0;
        holding_ = read(ready_[0], &locked, 1) == 1 && locked == 'l';
    }
    ~HeldByAnotherProgram() {
        // Told by a byte, not by the pipe's end: holders forked after this one hold its end too.
        const char done = 'd';
        if (done_[1] >= 0 && write(done_[1], &done, 1) != 1) {
            // The holder then ends with the test's process.
        }
        close(done_[1]);
        if (holder_ > 0) {
            waitpid(holder_, nullptr, 0);
        }
        for (int fd : {ready_[0], ready_[1], done_[0]}) {
            close(fd);
        }
    }
    bool holding() const { return holding_; }

  private:
    int ready_[2] = {-1, -1};
    int done_[2] = {-1, -1};
    pid_t holder_ = -1;
    bool holding_ = false;
};
