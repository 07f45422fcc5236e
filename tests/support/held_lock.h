// A lock on a file held by another process, as a running copy of the program holds the file
// it writes: for the tests of programs that share files.
#pragma once

#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Holds a write lock on the file from a process of its own until the object goes.
class HeldByAnotherProgram {
  public:
    explicit HeldByAnotherProgram(const std::string& path) {
        if (pipe(ready_) != 0 || pipe(done_) != 0) {
            return;
        }
        holder_ = fork();
        if (holder_ == 0) {
            close(done_[1]);
            const int fd = open(path.c_str(), O_WRONLY);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            const char locked = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'l' : 'x';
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
