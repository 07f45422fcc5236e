#include "platform/terminal/screen_reader_search.h"

#include "platform/terminal/desktop_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process names of screen readers, as the system shows them (at most 15 characters).
const char* const reader_names[] = {"fenrir", "fenrir-daemon", "orca", "brltty", "espeakup"};

constexpr const char* reader_setting = "/org/gnome/desktop/a11y/applications/screen-reader-enabled";

// How far up the ancestors are followed: far enough for a reader, a shell, a multiplexer and
// its shell.
constexpr int ancestor_limit = 32;

// The start of a small file, NUL-terminated; false when it cannot be read.
bool read_small_file(const char* path, char* text, size_t size) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const ssize_t length = read(fd, text, size - 1);
    close(fd);
    if (length < 0) {
        return false;
    }
    text[length] = 0;
    return true;
}

bool is_reader_name(const char* name) {
    for (const char* reader : reader_names) {
        if (std::strcmp(name, reader) == 0) {
            return true;
        }
    }
    return false;
}

// The name of process pid, without its line end.
bool process_name(const char* processes, long pid, char* name, size_t size) {
    char path[64];
    std::snprintf(path, sizeof path, "%s/%ld/comm", processes, pid);
    if (!read_small_file(path, name, size)) {
        return false;
    }
    name[std::strcspn(name, "\n")] = 0;
    return true;
}

// The name and the parent of process pid. The name stands between the first '(' and the last
// ')' of its stat line, and may hold either.
bool name_and_parent(const char* processes, long pid, char* name, size_t size, long* parent) {
    char path[64];
    char stat[512];
    std::snprintf(path, sizeof path, "%s/%ld/stat", processes, pid);
    if (!read_small_file(path, stat, sizeof stat)) {
        return false;
    }
    const char* open = std::strchr(stat, '(');
    const char* close = std::strrchr(stat, ')');
    if (open == nullptr || close == nullptr || close < open) {
        return false;
    }
    const size_t length = static_cast<size_t>(close - open - 1);
    if (length >= size) {
        return false;
    }
    std::memcpy(name, open + 1, length);
    name[length] = 0;
    char state = 0;
    return std::sscanf(close + 1, " %c %ld", &state, parent) == 2;
}

// A reader that runs the program in a terminal of its own is one of its ancestors.
bool reader_among_ancestors(const char* processes, long pid) {
    char name[64];
    long ancestor = 0;
    if (!name_and_parent(processes, pid, name, sizeof name, &ancestor)) {
        return false;
    }
    for (int i = 0; i < ancestor_limit && ancestor > 1; ++i) {
        if (!name_and_parent(processes, ancestor, name, sizeof name, &ancestor)) {
            return false;
        }
        if (is_reader_name(name)) {
            return true;
        }
    }
    return false;
}

bool daemon_runs(const char* processes, const char* pid_file) {
    char text[32];
    char name[64];
    if (pid_file == nullptr || !read_small_file(pid_file, text, sizeof text)) {
        return false;
    }
    const long pid = std::strtol(text, nullptr, 10);
    return pid > 0 && process_name(processes, pid, name, sizeof name) && is_reader_name(name);
}

// The braille server leaves one socket a display in its folder.
bool braille_server_listens(const char* folder) {
    DIR* dir = folder == nullptr ? nullptr : opendir(folder);
    if (dir == nullptr) {
        return false;
    }
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        struct stat file;
        if (fstatat(dirfd(dir), entry->d_name, &file, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISSOCK(file.st_mode)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool kernel_reader_loaded(const char* module) {
    struct stat folder;
    return module != nullptr && stat(module, &folder) == 0 && S_ISDIR(folder.st_mode);
}

bool desktop_reader_enabled(const char* database) {
    const int fd = database == nullptr ? -1 : open(database, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat file;
    bool enabled = false;
    if (fstat(fd, &file) == 0 && file.st_size > 0) {
        const size_t size = static_cast<size_t>(file.st_size);
        void* bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes != MAP_FAILED) {
            enabled = desktop_boolean(static_cast<const unsigned char*>(bytes), size,
                                      reader_setting) == DesktopSetting::on;
            munmap(bytes, size);
        }
    }
    close(fd);
    return enabled;
}

// A desktop reader runs as the pupil: only the pupil's own processes are read, each of the
// others costing one look at its folder's owner.
bool reader_among_processes(const char* processes) {
    DIR* dir = opendir(processes);
    if (dir == nullptr) {
        return false;
    }
    const uid_t own = getuid();
    bool found = false;
    char name[64];
    while (const dirent* entry = readdir(dir)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        struct stat folder;
        if (pid > 0 && *end == 0 && fstatat(dirfd(dir), entry->d_name, &folder, 0) == 0 &&
            folder.st_uid == own && process_name(processes, pid, name, sizeof name) &&
            is_reader_name(name)) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

bool screen_reader_found(const ReaderPlaces& places, int own_pid) {
    return reader_among_ancestors(places.processes, own_pid) ||
           daemon_runs(places.processes, places.daemon_pid_file) ||
           kernel_reader_loaded(places.kernel_reader) ||
           braille_server_listens(places.braille_sockets) ||
           desktop_reader_enabled(places.desktop_settings) ||
           (places.desktop_session && reader_among_processes(places.processes));
}
