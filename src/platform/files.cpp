// DOS text-mode streams on the POSIX file system. A small fixed table of handles, each with
// its own buffer: nothing is allocated.
#include "platform/files.h"

#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/files_system.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int handle_count = 4;
constexpr int buffer_size = 16384;
constexpr int ctrl_z = 0x1A;
constexpr int path_size = 4096;

static_assert(path_size >= PATH_MAX, "realpath writes up to PATH_MAX bytes");

enum Use { reading, appending, replacing };

struct OpenFile {
    int fd;
    Use use;
    bool failed; // a write or a read went wrong
    bool ended;
    bool has_turn; // appending: the file is this program's alone until the close
    // What a failed write gives back: the file's length when its turn began, or no file at all
    // when the open created it and nothing else went in (a replacement always creates its
    // temporary file).
    bool created;
    off_t start_size;
    off_t own_bytes; // what this handle's writes put in the file since its turn began
    // Set while the file holds an unfinished write that a fatal signal must undo.
    volatile std::sig_atomic_t unfinished;
    char path[path_size];   // the file the bytes go to: for a replacement, the temporary one
    char target[path_size]; // a replacement: the file that the temporary one takes the place of
    int used;
    int next;
    unsigned char buffer[buffer_size];
};

OpenFile open_files[handle_count] = {};
bool table_ready = false;
file_read_call read_bytes = read;
file_write_call write_bytes = write;

int system_sync(int fd, const char*, bool, long long) {
    return fsync(fd);
}

file_sync_call sync_bytes = system_sync;

void prepare_table() {
    if (!table_ready) {
        for (OpenFile& file : open_files) {
            file.fd = -1;
        }
        table_ready = true;
    }
}

// Appends text to the path of length *used; false when it does not fit.
bool append(char* path, int* used, const char* text) {
    const int length = static_cast<int>(std::strlen(text));
    if (*used + length >= path_size) {
        return false;
    }
    std::memcpy(path + *used, text, static_cast<size_t>(length) + 1);
    *used += length;
    return true;
}

bool is_folder(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

// Advisory locks on a whole file (fcntl's, which hold on NFS too). A file system without them
// leaves every file free, as it was before there were turns.
enum LockResult { lock_taken, lock_busy, lock_unsupported };

LockResult lock_whole(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    for (;;) {
        if (fcntl(fd, F_SETLK, &lock) == 0) {
            return lock_taken;
        }
        if (errno != EINTR) {
            return errno == EAGAIN || errno == EACCES ? lock_busy : lock_unsupported;
        }
    }
}

// Whether the open file is still the one that path names (through a link when follow).
bool still_named(int fd, const char* path, bool follow) {
    struct stat opened;
    struct stat named;
    const int found = follow ? stat(path, &named) : lstat(path, &named);
    return fstat(fd, &opened) == 0 && found == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

bool data_folder(char* path, int* used) {
    const char* program = program_file_path();
    const char* slash = program != nullptr ? std::strrchr(program, '/') : nullptr;
    if (slash != nullptr) {
        const int length = static_cast<int>(slash - program) + 1;
        if (length + 1 < path_size) {
            std::memcpy(path, program, static_cast<size_t>(length));
            path[length] = 0;
            *used = length;
            if (append(path, used, KORVANE_DATA_FROM_PROGRAM) && is_folder(path)) {
                return true;
            }
        }
    }
    *used = 0;
    path[0] = 0;
    return append(path, used, configured_data_folder());
}

bool config_folder(char* path, int* used) {
    const char* base = environment_value("XDG_CONFIG_HOME");
    const char* below = "/korvane";
    // A relative XDG_CONFIG_HOME is to be ignored, and so is a relative HOME.
    if (base == nullptr || base[0] != '/') {
        base = environment_value("HOME");
        below = "/.config/korvane";
    }
    if (base == nullptr || base[0] != '/') {
        return false;
    }
    return append(path, used, base) && append(path, used, below);
}

// The folder's path followed by a slash, in the file system's bytes; "" for the current one.
bool folder_path(Folder folder, char* path, int* used) {
    *used = 0;
    path[0] = 0;
    bool found = true;
    if (folder == Folder::data) {
        found = data_folder(path, used);
    } else if (folder == Folder::config) {
        found = config_folder(path, used);
    }
    return found && (folder == Folder::current || append(path, used, "/"));
}

// Makes every missing folder of the path up to its last slash, readable by the user only.
void make_folders(char* path) {
    for (char* slash = std::strchr(path + 1, '/'); slash != nullptr;
         slash = std::strchr(slash + 1, '/')) {
        *slash = 0;
        if (mkdir(path, 0700) != 0 && errno != EEXIST) {
            *slash = '/';
            return;
        }
        *slash = '/';
    }
}

// The file system's names are UTF-8; the program's are code page 437. The name goes after the
// folder's path.
bool to_system_name(const char* name, char* out, Folder folder) {
    int length = 0;
    if (!folder_path(folder, out, &length)) {
        return false;
    }
    const int folder_length = length;
    for (int i = 0; name[i] != 0; ++i) {
        char bytes[4];
        const unsigned char byte = static_cast<unsigned char>(name[i]);
        const int count = byte < 0x80 ? (bytes[0] = static_cast<char>(byte), 1)
                                      : utf8_encode(cp437_to_unicode[byte], bytes);
        if (length + count >= path_size) {
            return false;
        }
        for (int k = 0; k < count; ++k) {
            out[length++] = bytes[k];
        }
    }
    out[length] = 0;
    return length > folder_length;
}

bool flush_buffer(OpenFile& file) {
    int done = 0;
    while (done < file.used) {
        const ssize_t written = write_bytes(file.fd, file.buffer + done, file.used - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            file.failed = true;
            file.used = 0;
            return false;
        }
        done += static_cast<int>(written);
        file.own_bytes += written;
    }
    file.used = 0;
    return true;
}

bool put_raw(OpenFile& file, unsigned char byte) {
    if (file.used == buffer_size && !flush_buffer(file)) {
        return false;
    }
    file.buffer[file.used++] = byte;
    return true;
}

// Only a regular file has content to read or takes a text: a folder, a pipe or a device does
// not. The file goes back to blocking reads and writes.
bool is_regular_file(int fd, struct stat& status) {
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Write-protected as the DOS read-only attribute is: no write permission for anyone stops even
// the superuser, whom the system itself would let through.
bool is_write_protected(const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The status of the folder that holds path ("." when the path names none).
bool folder_status(const char* path, struct stat* status) {
    char folder[path_size];
    const char* slash = std::strrchr(path, '/');
    if (slash == nullptr) {
        std::memcpy(folder, ".", 2);
    } else {
        const size_t length = slash == path ? 1 : static_cast<size_t>(slash - path);
        std::memcpy(folder, path, length);
        folder[length] = 0;
    }
    return stat(folder, status) == 0 && S_ISDIR(status->st_mode);
}

// A link that a write may go through: this user's, or, in a folder that others may write to (a
// class's folder), the folder owner's; never another's there, as the system itself refuses in
// sticky world-writable folders. Else a pupil's link named KORVANE.CFG could lead a teacher's
// exit there to replace a file of the teacher's elsewhere.
bool link_trusted(const char* path, const struct stat& link) {
    if (link.st_uid == geteuid()) {
        return true;
    }
    struct stat folder;
    return folder_status(path, &folder) &&
           ((folder.st_mode & (S_IWGRP | S_IWOTH)) == 0 || link.st_uid == folder.st_uid);
}

// A file that may be replaced: a regular file that is not write-protected and that this
// process may write.
bool may_replace(const char* path, const struct stat& status) {
    return S_ISREG(status.st_mode) && !is_write_protected(status) && access(path, W_OK) == 0;
}

// The file that a replacement takes the place of: the path itself, or the file that a link
// there names, so that the link stays. exists tells whether that file is there (status is then
// its own); false when it is there but may not be replaced.
bool replacement_target(const char* path, char* target, struct stat* status, bool* exists) {
    struct stat link_status;
    if (lstat(path, &link_status) != 0) {
        *exists = false;
        std::memcpy(target, path, std::strlen(path) + 1);
        return errno == ENOENT;
    }
    if (!S_ISLNK(link_status.st_mode)) {
        std::memcpy(target, path, std::strlen(path) + 1);
    } else if (!link_trusted(path, link_status)) {
        return false;
    } else if (realpath(path, target) == nullptr) {
        return false; // a link to nowhere: there is no file to replace
    }
    *exists = true;
    return stat(target, status) == 0 && may_replace(target, *status);
}

// A folder that its group may write to is shared, as a class's folder is: what the program
// creates there is the folder's group's to write too, as in shared mail spools and shared
// repositories, or the next pupil could not add to a score file the first one made. group: the
// folder's; inherited: whether a new file gets that group by itself (a setgid folder, or the
// folder of this process's own group).
bool shared_folder(const char* path, gid_t* group, bool* inherited) {
    struct stat status;
    if (!folder_status(path, &status) || (status.st_mode & S_IWGRP) == 0) {
        return false;
    }
    *group = status.st_gid;
    *inherited = (status.st_mode & S_ISGID) != 0 || status.st_gid == getegid();
    return true;
}

constexpr mode_t group_read_write = S_IRGRP | S_IWGRP;

// Creates path (flags hold O_CREAT | O_EXCL) with the usual mode, the umask applied; in a
// shared folder, readable and writable by the folder's group from the moment it is there. A
// user who is not of the folder's group keeps the usual mode.
int create_file(const char* path, int flags) {
    gid_t group = 0;
    bool inherited = false;
    if (!shared_folder(path, &group, &inherited)) {
        return open(path, flags, 0666);
    }
    // The umask is read by setting one; the stricter one in between widens nothing.
    const mode_t mask = umask(0077);
    umask(inherited ? mask & ~group_read_write : mask);
    const int fd = open(path, flags, 0666);
    umask(mask);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        return fd;
    }
    if (status.st_gid == group || fchown(fd, static_cast<uid_t>(-1), group) == 0) {
        if (fchmod(fd, (status.st_mode & 07777) | group_read_write) != 0) {
            // The file stays as the umask made it; it is still this user's to write.
        }
    } else if (fchmod(fd, 0666 & ~mask) != 0) {
        // As above.
    }
    return fd;
}

// The six characters after the dot of a temporary file's name: a capital, a small letter and
// a digit, twice ("Xq7Mb2"). No word or date that a person would give a copy has that form, so
// that a start-up never takes someone's KORVANE.CFG.backup or .240915 for a leftover.
constexpr int suffix_length = 7; // the dot and the six
const char* suffix_letters(int position) {
    static const char* const kinds[3] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                                         "0123456789"};
    return kinds[position % 3];
}

// Creates the temporary file of a replacement beside its target, under a name of its own that
// nothing else holds: an existing file or link under that name is never opened. Fresh: there
// is no file to replace, and it is made as a new file is; otherwise readable by its owner only
// until it takes the old file's mode.
int open_temporary(const char* target, char* path, bool fresh) {
    static unsigned counter = 0;
    const size_t length = std::strlen(target);
    if (length + suffix_length >= static_cast<size_t>(path_size)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(path, target, length);
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(getpid()) << 16) ^ (++counter * 40503UL);
        path[length] = '.';
        for (int i = 1; i < suffix_length; ++i) {
            const char* letters = suffix_letters(i - 1);
            const unsigned long count = std::strlen(letters);
            path[length + i] = letters[mix % count];
            mix /= count;
            mix ^= static_cast<unsigned long>(now.tv_sec) * (i + 1);
        }
        path[length + suffix_length] = 0;
        const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
        const int fd = fresh ? create_file(path, flags) : open(path, flags, 0600);
        if (fd < 0 && errno != EEXIST) {
            return fd;
        }
        if (fd < 0) {
            continue;
        }
        // Locked for as long as it is written, so that a program starting up never takes it
        // for the leftover of a killed one (file_remove_leftovers); one that took it so before
        // the lock removes it, and another name is tried.
        const LockResult lock = lock_whole(fd, F_WRLCK);
        if (lock == lock_unsupported || (lock == lock_taken && still_named(fd, path, false))) {
            return fd;
        }
        close(fd);
    }
    return -1;
}

// A replacement's temporary file beside base: base, a dot and the six characters above.
bool is_temporary_name(const char* name, const char* base, size_t base_length) {
    if (std::strncmp(name, base, base_length) != 0 || name[base_length] != '.' ||
        std::strlen(name) != base_length + suffix_length) {
        return false;
    }
    for (int i = 1; i < suffix_length; ++i) {
        const char c = name[base_length + static_cast<size_t>(i)];
        if (c == 0 || std::strchr(suffix_letters(i - 1), c) == nullptr) {
            return false;
        }
    }
    return true;
}

// Whether any other program holds a lock on the file, of either kind: an flock() one, or an
// fcntl() one (a read lock too). This program's own read lock, taken first, keeps a copy that
// is creating the file from locking it meanwhile; it ends with the descriptor.
bool held_by_nobody(int fd) {
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            break;
        }
        if (errno == EINTR) {
            continue;
        }
        // Where flock() stands on fcntl()'s locks (NFS), an exclusive one needs a file open for
        // writing: the fcntl() look below says for both. Anything else cannot be told apart
        // from a lock held.
        if (errno != EBADF) {
            return false;
        }
        break;
    }
    if (lock_whole(fd, F_RDLCK) != lock_taken) {
        return false;
    }
    struct flock asked {};
    asked.l_type = F_WRLCK;
    asked.l_whence = SEEK_SET;
    return fcntl(fd, F_GETLK, &asked) == 0 && asked.l_type == F_UNLCK;
}

// A temporary file that is this user's and that no program holds locked was left by a program
// of this user's killed while it wrote. Never another user's, even for the superuser, who could
// remove it from a shared folder: that user's own program may be writing it on another machine.
void remove_if_left_over(const char* path) {
    const int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        held_by_nobody(fd) && still_named(fd, path, false)) {
        unlink(path);
    }
    close(fd);
}

// Opens the temporary file of a replacement of path, with the mode and owner of the file it
// replaces (or the usual mode of a new file).
int open_for_replacing(const char* path, OpenFile& file) {
    struct stat status;
    bool exists = false;
    if (!replacement_target(path, file.target, &status, &exists)) {
        return -1;
    }
    const int fd = open_temporary(file.target, file.path, !exists);
    if (fd < 0 || !exists) {
        return fd;
    }
    // Only the superuser may give a file away; anyone may give it a group of theirs, so that a
    // class's file stays the class's.
    if (fchown(fd, status.st_uid, status.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), status.st_gid) != 0) {
        // Not of the old file's group: the mode below still holds.
    }
    if (fchmod(fd, status.st_mode & 07777) != 0) {
        unlink(file.path);
        close(fd);
        return -1;
    }
    return fd;
}

// Opens a file to append to, noting whether this open created it. Without blocking, or a
// named pipe would hold the open until something reads it.
int open_for_appending(const char* path, bool* created) {
    const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = create_file(path, flags | O_CREAT | O_EXCL);
    *created = fd >= 0;
    if (fd >= 0 || errno != EEXIST) {
        return fd;
    }
    struct stat named;
    if (lstat(path, &named) != 0) {
        return -1;
    }
    if (!S_ISLNK(named.st_mode)) {
        return open(path, flags | O_NOFOLLOW); // a link put in its place meanwhile is refused
    }
    if (!link_trusted(path, named)) {
        return -1;
    }
    fd = open(path, flags);
    // Still the link looked at, and naming the file opened: not another put in its place.
    struct stat again;
    if (fd >= 0 && (lstat(path, &again) != 0 || again.st_ino != named.st_ino ||
                    again.st_dev != named.st_dev || !still_named(fd, path, true))) {
        close(fd);
        return -1;
    }
    return fd;
}

// The file's length as the file system holds it now: on a network file system asked of the
// server, not taken from what this machine last saw.
bool current_size(int fd, off_t* size) {
#if defined(STATX_SIZE) && defined(AT_STATX_FORCE_SYNC)
    struct statx asked {};
    if (statx(fd, "", AT_EMPTY_PATH | AT_STATX_FORCE_SYNC, STATX_SIZE, &asked) == 0 &&
        (asked.stx_mask & STATX_SIZE) != 0) {
        *size = static_cast<off_t>(asked.stx_size);
        return true;
    }
#endif
    struct stat status;
    if (fstat(fd, &status) != 0) {
        return false;
    }
    *size = status.st_size;
    return true;
}

// The file as it was before this program's turn: cut back to its length then, or removed when
// this open created it and nothing else went in. Only while what follows that length is this
// program's own bytes alone: where locks do not reach across machines another program may have
// appended meanwhile, and its text is never taken. Only calls that a signal handler may make.
void give_back(const OpenFile& file) {
    if (file.use == replacing) {
        unlink(file.path);
        return;
    }
    off_t size = 0;
    if (!current_size(file.fd, &size) || size != file.start_size + file.own_bytes) {
        return; // another program's bytes are in it, or it cannot be told: left as it is
    }
    if (file.created && file.start_size == 0) {
        unlink(file.path);
    } else if (ftruncate(file.fd, file.start_size) != 0) {
        // Nothing more can be done for the file; its close reports the failure.
    }
}

// The turn of a handle opened to append: the file locked for this program alone, and still
// the file its name gives. A program whose text failed removes the file it made, even while
// others wait for it: the name is then opened again (and the file made anew).
int take_append_turn(OpenFile& file) {
    for (int attempt = 0; attempt < 8; ++attempt) {
        const LockResult lock = lock_whole(file.fd, F_WRLCK);
        if (lock == lock_busy) {
            return file_turn_busy;
        }
        struct stat status;
        if (fstat(file.fd, &status) != 0) {
            return file_turn_failed;
        }
        if (lock == lock_unsupported || still_named(file.fd, file.path, true)) {
            file.start_size = status.st_size;
            file.own_bytes = 0;
            file.has_turn = true;
            file.unfinished = 1;
            return file_turn_taken;
        }
        bool created = false;
        const int fd = open_for_appending(file.path, &created);
        close(file.fd);
        file.fd = fd;
        file.created = created;
        if (fd < 0 || !is_regular_file(fd, status) || is_write_protected(status)) {
            if (fd >= 0) {
                if (created) {
                    unlink(file.path);
                }
                close(fd);
            }
            file.fd = -1;
            return file_turn_failed;
        }
    }
    return file_turn_failed;
}

// Where byte first is in buffer from `from` up to `to`; `to` when it is not there.
int find_byte(const unsigned char* buffer, int from, int to, int byte) {
    const void* found = std::memchr(buffer + from, byte, static_cast<size_t>(to - from));
    return found != nullptr ? static_cast<int>(static_cast<const unsigned char*>(found) - buffer)
                            : to;
}

OpenFile* lookup(int handle) {
    if (handle < 0 || handle >= handle_count || open_files[handle].fd < 0) {
        return nullptr;
    }
    return &open_files[handle];
}

} // namespace

void files_use_calls(file_read_call read_call, file_write_call write_call) {
    read_bytes = read_call != nullptr ? read_call : read;
    write_bytes = write_call != nullptr ? write_call : write;
}

void files_use_sync(file_sync_call sync_call) {
    sync_bytes = sync_call != nullptr ? sync_call : system_sync;
}

int file_open(const char* name, const char* mode, Folder folder) {
    prepare_table();
    char path[path_size];
    if (!to_system_name(name, path, folder)) {
        return -1;
    }
    if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') {
        return -1;
    }
    if (folder == Folder::config && mode[0] != 'r') {
        make_folders(path);
    }
    for (int handle = 0; handle < handle_count; ++handle) {
        OpenFile& file = open_files[handle];
        if (file.fd >= 0) {
            continue;
        }
        bool created = false;
        int fd = -1;
        if (mode[0] == 'r') {
            // Without blocking, or a named pipe would hold the open until something writes to it.
            fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } else if (mode[0] == 'a') {
            fd = open_for_appending(path, &created);
        } else {
            fd = open_for_replacing(path, file);
            created = true;
        }
        if (fd < 0) {
            return -1;
        }
        struct stat status;
        if (!is_regular_file(fd, status) || (mode[0] == 'a' && is_write_protected(status))) {
            if (created) {
                unlink(mode[0] == 'w' ? file.path : path);
            }
            close(fd);
            return -1;
        }
        file.use = mode[0] == 'r' ? reading : mode[0] == 'a' ? appending : replacing;
        file.failed = false;
        file.ended = false;
        file.has_turn = file.use != appending;
        file.created = created;
        file.start_size = status.st_size;
        file.own_bytes = 0;
        if (file.use != replacing) {
            std::memcpy(file.path, path, sizeof path);
        }
        file.used = 0;
        file.next = 0;
        file.fd = fd;
        file.unfinished = file.use == replacing;
        if (file.use == appending && take_append_turn(file) == file_turn_failed) {
            if (file.fd >= 0) {
                close(file.fd);
                file.fd = -1;
            }
            return -1;
        }
        return handle;
    }
    return -1;
}

int file_take_turn(int handle) {
    OpenFile* file = lookup(handle);
    if (file == nullptr) {
        return file_turn_failed;
    }
    return file->has_turn ? file_turn_taken : take_append_turn(*file);
}

bool file_present(const char* name, Folder folder) {
    char path[path_size];
    struct stat status;
    return to_system_name(name, path, folder) && lstat(path, &status) == 0;
}

bool file_path(const char* name, Folder folder, char* path, int capacity) {
    char found[path_size];
    if (!to_system_name(name, found, folder) || static_cast<int>(std::strlen(found)) >= capacity) {
        return false;
    }
    std::memcpy(path, found, std::strlen(found) + 1);
    return true;
}

void file_remove_leftovers(const char* name, Folder folder) {
    char path[path_size];
    if (!to_system_name(name, path, folder)) {
        return;
    }
    // The folder's part of the path, with its slash; the candidates' paths are built on it.
    char* slash = std::strrchr(path, '/');
    const int folder_length = slash != nullptr ? static_cast<int>(slash - path) + 1 : 0;
    char base[path_size];
    std::memcpy(base, path + folder_length, std::strlen(path + folder_length) + 1);
    const size_t base_length = std::strlen(base);
    path[folder_length] = 0;
    DIR* folder_entries = opendir(folder_length > 0 ? path : ".");
    if (folder_entries == nullptr) {
        return;
    }
    for (const dirent* entry = readdir(folder_entries); entry != nullptr;
         entry = readdir(folder_entries)) {
        int used = folder_length;
        path[used] = 0;
        if (is_temporary_name(entry->d_name, base, base_length) &&
            append(path, &used, entry->d_name)) {
            remove_if_left_over(path);
        }
    }
    closedir(folder_entries);
}

int file_read_byte(int handle) {
    OpenFile* file = lookup(handle);
    if (file == nullptr || file->use != reading) {
        return -1;
    }
    for (;;) {
        if (file->ended) {
            return file->failed ? file_read_error : -1;
        }
        if (file->next == file->used) {
            const ssize_t got = read_bytes(file->fd, file->buffer, buffer_size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                file->failed = true;
                file->ended = true;
                return file_read_error;
            }
            if (got == 0) {
                file->ended = true;
                return -1;
            }
            file->used = static_cast<int>(got);
            file->next = 0;
        }
        const int byte = file->buffer[file->next++];
        if (byte == '\r') {
            continue;
        }
        if (byte == ctrl_z) {
            file->ended = true;
            return -1;
        }
        return byte;
    }
}

int file_read_bytes(int handle, unsigned char* bytes, int capacity) {
    OpenFile* file = lookup(handle);
    if (file == nullptr || file->use != reading) {
        return 0;
    }
    int count = 0;
    while (count < capacity && !file->ended) {
        if (file->next == file->used) {
            if (count > 0) {
                break; // what is there goes back first; the next call reads on
            }
            const ssize_t got = read_bytes(file->fd, file->buffer, buffer_size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                file->failed = got < 0;
                file->ended = true;
                break;
            }
            file->used = static_cast<int>(got);
            file->next = 0;
        }
        // Each byte of the buffer gives at most one.
        const int left = capacity - count;
        const int stop = file->used - file->next < left ? file->used : file->next + left;
        const unsigned char* buffer = file->buffer;
        // A Ctrl-Z ends the file; the stretches between CR bytes go across whole.
        const int end = find_byte(buffer, file->next, stop, ctrl_z);
        for (int at = file->next; at < end;) {
            const int cr = find_byte(buffer, at, end, '\r');
            std::memcpy(bytes + count, buffer + at, static_cast<size_t>(cr - at));
            count += cr - at;
            at = cr + 1;
        }
        file->ended = end < stop;
        file->next = file->ended ? end + 1 : end;
    }
    if (count == 0 && file->failed) {
        return file_read_error;
    }
    return count;
}

int file_write_byte(int handle, int byte) {
    OpenFile* file = lookup(handle);
    if (file == nullptr || file->use == reading) {
        return -1;
    }
    if (!file->has_turn) {
        file->failed = true;
        return -1;
    }
    if (byte == '\n' && !put_raw(*file, '\r')) {
        return -1;
    }
    return put_raw(*file, static_cast<unsigned char>(byte)) ? 0 : -1;
}

int file_write_bytes(int handle, const char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (file_write_byte(handle, static_cast<unsigned char>(bytes[i])) != 0) {
            return -1;
        }
    }
    return 0;
}

int file_close(int handle) {
    OpenFile* file = lookup(handle);
    if (file == nullptr) {
        return -1;
    }
    bool good = true;
    if (file->use != reading && !file->has_turn) {
        good = false; // nothing was written: the file is another program's until its close
    } else if (file->use != reading) {
        // Only what is on the disk (the page's: in the browser's storage) counts as written:
        // some file systems report a full disk at the sync only.
        const bool appended = file->use == appending;
        good = flush_buffer(*file) && !file->failed &&
               sync_bytes(file->fd, appended ? file->path : file->target, appended,
                          appended ? static_cast<long long>(file->start_size) : 0) == 0;
        if (!good) {
            give_back(*file);
        } else if (file->use == replacing && rename(file->path, file->target) != 0) {
            good = false;
            unlink(file->path);
        }
    }
    // The text is on the disk (or given back): a signal from here on keeps the file as it is.
    file->unfinished = 0;
    const int fd = file->fd;
    file->fd = -1;
    // Everything is settled before the close, which ends the turn (and the temporary file's
    // lock): from then on another program may append, so nothing may be cut back after it.
    close(fd);
    return good ? 0 : -1;
}

void files_undo_unfinished() {
    for (OpenFile& file : open_files) {
        if (file.unfinished) {
            file.unfinished = 0;
            file.failed = true;
            give_back(file);
        }
    }
}
