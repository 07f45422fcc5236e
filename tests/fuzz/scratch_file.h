// The one file a fuzz target hands to the loader: in a folder of its own, on a memory file
// system where there is one, so that the loader reads through the real files service; the
// folder goes when the target ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace scratch {

inline std::string folder;
inline std::string path;

inline void remove_folder() {
    unlink(path.c_str());
    rmdir(folder.c_str());
}

inline void fail(const char* what) {
    std::perror(what);
    std::abort();
}

} // namespace scratch

// Writes the bytes as the whole scratch file and gives its path.
inline const char* write_scratch_file(const std::uint8_t* data, std::size_t size) {
    if (scratch::folder.empty()) {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/korvane-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            scratch::fail("mkdtemp");
        }
        scratch::folder = pattern;
        scratch::path = scratch::folder + "/KORVANE.DAT";
        std::atexit(scratch::remove_folder);
    }
    const char* path = scratch::path.c_str();
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)) ||
        close(fd) != 0) {
        scratch::fail(path);
    }
    return path;
}
