// Failing reads and writes under the files service and the shared folders service, on demand:
// the bytes up to the limit go through to the real file, then every call fails with the chosen
// error.
#include "platform/files_system.h"
#include "platform/scripted/scripted_state.h"
#include "platform/shared_folder.h"
#include "platform/shared_folder_system.h"

#include <cerrno>
#include <unistd.h>

namespace {

struct Limit {
    long long bytes_left; // -1: no limit
    int error;
};

Limit read_limit = {-1, 0};
Limit write_limit = {-1, 0};

// How many of count bytes may pass; 0 with errno set once the limit is reached.
size_t allowed(Limit& limit, size_t count) {
    if (limit.bytes_left < 0) {
        return count;
    }
    if (limit.bytes_left == 0) {
        errno = limit.error;
        return 0;
    }
    return count < static_cast<size_t>(limit.bytes_left) ? count
                                                         : static_cast<size_t>(limit.bytes_left);
}

void used(Limit& limit, ssize_t done) {
    if (limit.bytes_left > 0 && done > 0) {
        limit.bytes_left -= done;
    }
}

ssize_t limited_read(int fd, void* bytes, size_t count) {
    const size_t may = allowed(read_limit, count);
    if (may == 0 && count > 0) {
        return -1;
    }
    const ssize_t done = read(fd, bytes, may);
    used(read_limit, done);
    return done;
}

ssize_t limited_write(int fd, const void* bytes, size_t count) {
    const size_t may = allowed(write_limit, count);
    if (may == 0 && count > 0) {
        return -1;
    }
    const ssize_t done = write(fd, bytes, may);
    used(write_limit, done);
    return done;
}

} // namespace

void scripted_fail_file_reads(long long after_bytes, int error) {
    read_limit = {after_bytes, error};
    files_use_calls(limited_read, limited_write);
    shared_folder_use_calls(limited_read, limited_write);
}

void scripted_fail_file_writes(long long after_bytes, int error) {
    write_limit = {after_bytes, error};
    files_use_calls(limited_read, limited_write);
    shared_folder_use_calls(limited_read, limited_write);
}

void scripted_files_reset() {
    read_limit = {-1, 0};
    write_limit = {-1, 0};
    files_use_calls(nullptr, nullptr);
    shared_folder_use_calls(nullptr, nullptr);
    shared_folder_close();
    files_use_sync(nullptr);
}
