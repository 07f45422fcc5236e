// Folders that a group shares, on the POSIX file system. The folder worked in is held open and
// every name in it is reached from that handle, never through a link, so that what its users
// put there (a link to a system file, a file swapped for another) changes nothing the tool does.
#include "platform/shared_folder.h"

#include "platform/shared_folder_system.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the system's user and group lists need to answer: a group of a whole school may list
// many hundreds of members.
constexpr int list_buffer_size = 65536;
// One block of a file copy. When two files are compared it serves as two halves of 8192 bytes, one
// for each file.
constexpr int copy_buffer_size = 16384;
// A user in more groups than this makes getgroups fail, and group_membership then goes by the
// system's lists alone.
constexpr int most_groups = 1024;
constexpr char temporary_prefix[] = ".korvane-classe-";
// open_temporary writes this many characters after the prefix and is_temporary_name expects
// exactly as many, so the two must change together.
constexpr int temporary_suffix_length = 6;

// One instance serves the whole process. The buffers are overwritten by the next call that needs
// them, so nothing here may run in two threads at once, and results must be copied out before
// another lookup.
struct SharedFolderState {
    int folder; // the folder worked in, or -1
    char list_buffer[list_buffer_size];
    unsigned char copy_buffer[copy_buffer_size];
    gid_t groups[most_groups];
    unsigned temporary_count;
};

SharedFolderState state = {-1, {}, {}, {}, 0};
// The copying, writing, reading and comparing below go through these two pointers, so that a
// caller can put other functions in their place.
folder_read_call read_bytes = read;
folder_write_call write_bytes = write;

void number_text(unsigned number, char* name) {
    std::snprintf(name, system_name_size, "%u", number);
}

// A name of more than 63 bytes is cut to fit, its ending zero included.
void copy_name(const char* from, char* name) {
    std::snprintf(name, system_name_size, "%s", from);
}

// Copies what the callers need out of the lookup's buffer, so the result stays good after the next
// lookup. The id given counts only when nothing was found.
SystemGroup group_from(const group* found, unsigned id) {
    SystemGroup result = {};
    result.id = found != nullptr ? found->gr_gid : id;
    result.found = found != nullptr;
    if (found != nullptr) {
        copy_name(found->gr_name, result.name);
    } else {
        number_text(id, result.name);
    }
    return result;
}

PathKind kind_of(const struct stat& status) {
    if (S_ISDIR(status.st_mode)) {
        return PathKind::folder;
    }
    if (S_ISREG(status.st_mode)) {
        return PathKind::file;
    }
    // A link can show up here only from a look that does not follow it, as in shared_folder_entry;
    // path_status has it resolved first.
    return S_ISLNK(status.st_mode) ? PathKind::link : PathKind::other;
}

// Reads errno, so it must come straight after the failed look, with no other system call between.
// On failure status is not filled in and is not read.
PathStatus status_from(int result, const struct stat& status) {
    if (result != 0) {
        // A missing name, or a parent that is no folder, is an ordinary answer and carries error
        // 0. Anything else, such as a refused right, keeps its number so that the caller can tell
        // the two apart.
        return {PathKind::missing, 0, 0, 0, errno == ENOENT || errno == ENOTDIR ? 0 : errno};
    }
    // The mask drops the file type bits and keeps the permission bits with setuid, setgid and
    // sticky.
    return {kind_of(status), status.st_uid, status.st_gid,
            static_cast<unsigned>(status.st_mode & 07777), 0};
}

bool listed_in(const group& found, const char* user) {
    for (char** member = found.gr_mem; member != nullptr && *member != nullptr; ++member) {
        if (std::strcmp(*member, user) == 0) {
            return true;
        }
    }
    return false;
}

// Writes count bytes to fd through the write call in use.
int write_all(int fd, const unsigned char* bytes, size_t count) {
    // A write may take fewer bytes than asked: of 16384 it may take 10000, and the next turn then
    // offers the other 6384 from where it stopped.
    while (count > 0) {
        const ssize_t written = write_bytes(fd, bytes, count);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of 0 bytes sets no errno, and trying it again could loop for ever, so it counts
        // as an input/output error.
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes += written;
        count -= static_cast<size_t>(written);
    }
    return 0;
}

// Reads up to count bytes; the count read (0 at the end), or -1 with errno set.
ssize_t read_some(int fd, unsigned char* bytes, size_t count) {
    for (;;) {
        const ssize_t got = read_bytes(fd, bytes, count);
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// A name of the tool's own for a file being written: hidden, and matched by nothing the
// program reads.
bool is_temporary_name(const char* name) {
    // The prefix has 16 characters, so a name matches at 22 in all: .korvane-classe-a1b2c3 does,
    // and the same name with a capital letter or a seventh character does not.
    const size_t prefix = sizeof temporary_prefix - 1;
    if (std::strncmp(name, temporary_prefix, prefix) != 0 ||
        std::strlen(name) != prefix + temporary_suffix_length) {
        return false;
    }
    for (size_t i = prefix; name[i] != 0; ++i) {
        const char c = name[i];
        // These are the same 36 characters that open_temporary draws from. A character added there
        // but not here would leave its files unrecognised by the removal of leftovers.
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// Creates a temporary file in the folder under a name that nothing holds, locked for as long
// as it is written so that no other run takes it for a leftover.
int open_temporary(char* name, int capacity) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        // The time, the process number and a counter are mixed so that two runs, or two files of
        // one run, seldom try the same name. Uniqueness does not rest on this: O_EXCL below
        // decides it.
        unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                            (static_cast<unsigned long>(getpid()) << 12) ^
                            (++state.temporary_count * 2654435761UL);
        char suffix[temporary_suffix_length + 1];
        for (int i = 0; i < temporary_suffix_length; ++i) {
            // The suffix is the number written in base 36, lowest digit first: 38 gives c (38 % 36
            // = 2), then b (38 / 36 = 1), then four times a.
            suffix[i] = letters[mix % (sizeof letters - 1)];
            mix /= sizeof letters - 1;
        }
        suffix[temporary_suffix_length] = 0;
        std::snprintf(name, static_cast<size_t>(capacity), "%s%s", temporary_prefix, suffix);
        // O_EXCL makes the call fail when the name exists, even as a link, so an existing file is
        // not opened or emptied. The bits stay at 0600 until finish_temporary sets the final ones.
        const int fd =
            openat(state.folder, name,
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // The lock belongs to the open file and goes when fd is closed, also when the process
            // dies. That is how remove_if_left_over tells a file being written from an abandoned
            // one.
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        // Only a taken name is worth another try; a full disk or a refused right would fail the
        // same way each time.
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// Gives the written temporary file its owner, group and bits, puts it on the disk and under
// its name, which must still be free: whole, or removed.
int finish_temporary(int fd, const char* temporary, const char* name, unsigned owner,
                     unsigned group, unsigned mode) {
    int error = 0;
    // The value -1 tells fchown to leave the owner alone, since an ordinary user may not give
    // files away.
    const uid_t new_owner = geteuid() == 0 ? static_cast<uid_t>(owner) : static_cast<uid_t>(-1);
    // The owner and group come before the bits, because changing them can clear setuid and setgid.
    // The fsync comes before the rename, so that the final name does not reach the disk ahead of
    // the bytes it stands for.
    if (fchown(fd, new_owner, static_cast<gid_t>(group)) != 0 ||
        fchmod(fd, static_cast<mode_t>(mode)) != 0 || fsync(fd) != 0) {
        error = errno;
    }
    struct stat taken;
    // A rename silently replaces a file already under the name, so the name is looked up first,
    // and a link there counts as taken too.
    if (error == 0 && fstatat(state.folder, name, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
        error = EEXIST;
    }
    if (error == 0 && renameat(state.folder, temporary, state.folder, name) != 0) {
        error = errno;
    }
    if (error != 0) {
        // Removed before the close, while the lock is still held.
        unlinkat(state.folder, temporary, 0);
    }
    close(fd);
    return error;
}

// Opens a regular file of the folder for reading, never through a link; -1 otherwise.
int open_entry(const char* name) {
    // O_NONBLOCK keeps the open from waiting for a writer when the name is a pipe. What was opened
    // is then checked through fd, not by name, so the check and the later use concern the same
    // file.
    const int fd =
        openat(state.folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
        close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

} // namespace

// A null pointer puts the system's own call back. The choice lasts until the next call of this
// function.
void shared_folder_use_calls(folder_read_call read_call, folder_write_call write_call) {
    read_bytes = read_call != nullptr ? read_call : read;
    write_bytes = write_call != nullptr ? write_call : write;
}

SystemGroup group_named(const char* name) {
    group entry;
    group* found = nullptr;
    // A group that does not exist gives a result of 0 with found left null; an error gives another
    // number. Both end as not found.
    if (getgrnam_r(name, &entry, state.list_buffer, sizeof state.list_buffer, &found) != 0) {
        found = nullptr;
    }
    // An unknown group comes back with id 0, which is also a real group's number, so callers must
    // look at found before they use the id.
    SystemGroup result = group_from(found, 0);
    if (found == nullptr) {
        // Replaces the "0" that group_from wrote with the name asked for, so that a message can
        // show it.
        copy_name(name, result.name);
    }
    return result;
}

SystemGroup group_numbered(unsigned id) {
    group entry;
    group* found = nullptr;
    if (getgrgid_r(static_cast<gid_t>(id), &entry, state.list_buffer, sizeof state.list_buffer,
                   &found) != 0) {
        found = nullptr;
    }
    return group_from(found, id);
}

GroupMembership group_membership(unsigned id) {
    // Asks about the running process first: its groups were fixed when the session began, whatever
    // the system's lists say now.
    if (geteuid() == 0 || getegid() == static_cast<gid_t>(id)) {
        return GroupMembership::member;
    }
    // On failure the count is -1, the loop does not run, and the lists below decide.
    const int count = getgroups(most_groups, state.groups);
    for (int i = 0; i < count; ++i) {
        if (state.groups[i] == static_cast<gid_t>(id)) {
            return GroupMembership::member;
        }
    }
    // The user's name is a copy, so it outlives the group lookup below, which overwrites the
    // shared buffer.
    const SystemUser user = running_user();
    // The user list gives this group as the user's own, yet the process does not hold it. Group
    // lists often leave such users out, hence this separate test.
    if (user.group == id) {
        return GroupMembership::listed;
    }
    group entry;
    group* found = nullptr;
    if (getgrgid_r(static_cast<gid_t>(id), &entry, state.list_buffer, sizeof state.list_buffer,
                   &found) == 0 &&
        found != nullptr && listed_in(*found, user.name)) {
        return GroupMembership::listed;
    }
    return GroupMembership::not_member;
}

void group_each_member(unsigned id, void (*each)(const char* name)) {
    group entry;
    group* found = nullptr;
    if (getgrgid_r(static_cast<gid_t>(id), &entry, state.list_buffer, sizeof state.list_buffer,
                   &found) != 0 ||
        found == nullptr) {
        return;
    }
    // The names lie in the shared list buffer while the callback runs. It must not look up a user
    // or group through this service, which would overwrite the names still to come, and must copy
    // a name it wants to keep.
    for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member) {
        each(*member);
    }
}

SystemUser user_numbered(unsigned id) {
    passwd entry;
    passwd* found = nullptr;
    SystemUser user = {};
    user.id = id;
    user.superuser = id == 0;
    if (getpwuid_r(static_cast<uid_t>(id), &entry, state.list_buffer, sizeof state.list_buffer,
                   &found) == 0 &&
        found != nullptr) {
        user.group = found->pw_gid;
        copy_name(found->pw_name, user.name);
    } else {
        // The number -1 stands for no group known. A user missing from the list still gets the id
        // and a printable name.
        user.group = static_cast<unsigned>(-1);
        number_text(id, user.name);
    }
    return user;
}

SystemUser running_user() {
    return user_numbered(geteuid());
}

PathStatus path_status(const char* path) {
    struct stat status;
    const int result = stat(path, &status);
    return status_from(result, status);
}

bool same_path(const char* one, const char* other) {
    struct stat first;
    struct stat second;
    // A file's number is unique only within its device, so both must agree. A path that cannot be
    // looked at equals nothing, not even itself.
    return stat(one, &first) == 0 && stat(other, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

int folder_refuses_new_names(const char* path) {
    // Making a name takes the right to write in the folder and the right to go through it.
    return access(path, W_OK | X_OK) == 0 ? 0 : errno;
}

bool file_readable(const char* path) {
    // Opening the file lets the system itself give the answer, access lists and read-only mounts
    // included. O_NONBLOCK avoids waiting on a pipe, and folders and devices count as not
    // readable.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status;
    const bool readable = fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    if (fd >= 0) {
        close(fd);
    }
    return readable;
}

bool path_resolved(const char* path, char* out, int capacity) {
    char resolved[PATH_MAX];
    // The capacity includes the ending zero: a path of 10 bytes needs 11. A path that does not fit
    // is refused whole, and out is left untouched.
    if (realpath(path, resolved) == nullptr ||
        static_cast<int>(std::strlen(resolved)) >= capacity) {
        return false;
    }
    std::memcpy(out, resolved, std::strlen(resolved) + 1);
    return true;
}

unsigned creation_mask() {
    // The mask can be read only by setting another, so it is 0 for a moment and then put back. A
    // file made by another thread in between would get no mask.
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<unsigned>(mask);
}

bool path_closed_to_group(const char* path, unsigned group, char* blocking, int capacity,
                          unsigned* blocking_mode) {
    char folder[PATH_MAX];
    // Resolving first means that the parents checked are the real ones, not those of a link. False
    // here also covers a path that cannot be resolved.
    if (!path_resolved(path, folder, sizeof folder)) {
        return false;
    }
    // Each parent in turn, from the root down: the path cut after each of its slashes.
    const size_t length = std::strlen(folder);
    // For /srv/a/b the cuts at 4 and 6 check /srv and /srv/a. The cut at 8 is the target itself,
    // which ends the loop unchecked.
    for (size_t end = 1; end <= length; ++end) {
        if (end < length && folder[end] != '/') {
            continue;
        }
        // The string is cut in place for the look and mended before anything else uses it, so that
        // the next turn sees the full path.
        const char kept = folder[end];
        folder[end] = 0;
        struct stat status;
        const bool looked = stat(end == 1 ? "/" : folder, &status) == 0;
        const bool is_target = end == length;
        folder[end] = kept;
        if (is_target) {
            break;
        }
        if (!looked) {
            continue;
        }
        // The system applies just one set of bits: the group's when the folder belongs to the
        // group, otherwise the others'. A folder of another group with mode 0750 therefore blocks,
        // as the others have no right to go through it.
        const mode_t needed = status.st_gid == static_cast<gid_t>(group) ? S_IXGRP : S_IXOTH;
        if ((status.st_mode & needed) == 0) {
            std::snprintf(blocking, static_cast<size_t>(capacity), "%.*s",
                          static_cast<int>(end == 1 ? 1 : end), folder);
            *blocking_mode = static_cast<unsigned>(status.st_mode & 07777);
            return true;
        }
    }
    return false;
}

int shared_folder_make(const char* path, unsigned owner, unsigned group, unsigned mode) {
    // Made for its owner alone, so that nobody else of the group gets in before the group and bits
    // are right. A name already there fails with EEXIST and is left alone.
    if (mkdir(path, 0700) != 0) {
        return errno;
    }
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    const uid_t new_owner = geteuid() == 0 ? static_cast<uid_t>(owner) : static_cast<uid_t>(-1);
    // Set through the handle, so both changes reach the folder that was opened. The bits come last
    // because a change of group can clear setgid, and fchmod, unlike mkdir, is not reduced by the
    // umask.
    if (error == 0 && (fchown(fd, new_owner, static_cast<gid_t>(group)) != 0 ||
                       fchmod(fd, static_cast<mode_t>(mode)) != 0)) {
        error = errno;
    }
    if (fd >= 0) {
        close(fd);
    }
    if (error != 0) {
        // The error was saved before this, since close and rmdir may change errno. rmdir removes
        // only an empty folder.
        rmdir(path);
    }
    return error;
}

int shared_folder_open(const char* path) {
    // Lets go of the folder open before, if there is one. After a failed open no folder is held,
    // even if one was before.
    shared_folder_close();
    state.folder = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return state.folder < 0 ? errno : 0;
}

void shared_folder_close() {
    if (state.folder >= 0) {
        // The names just made, on the disk as well as the files' bytes.
        fsync(state.folder);
        close(state.folder);
        state.folder = -1;
    }
}

int shared_folder_change(unsigned group, unsigned mode) {
    // The group goes first, since changing it can clear the setgid bit that mode may ask for. If
    // the bits then fail, the new group stays.
    if (fchown(state.folder, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0 ||
        fchmod(state.folder, static_cast<mode_t>(mode)) != 0) {
        return errno;
    }
    return 0;
}

PathStatus shared_folder_entry(const char* name) {
    struct stat status;
    const int result = fstatat(state.folder, name, &status, AT_SYMLINK_NOFOLLOW);
    return status_from(result, status);
}

int shared_folder_change_entry(const char* name, unsigned group, unsigned mode) {
    // A name that is a link or not a regular file gives an error and changes nothing.
    const int fd = open_entry(name);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(group)) != 0 ||
        fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        error = errno;
    }
    close(fd);
    return error;
}

int shared_folder_copy_in(const char* name, const char* source, unsigned owner, unsigned group,
                          unsigned mode) {
    // Links are followed here, unlike for names in the folder: source is a path that the caller
    // chose.
    const int from = open(source, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (from < 0) {
        return errno;
    }
    char temporary[64];
    const int to = open_temporary(temporary, sizeof temporary);
    if (to < 0) {
        // Kept before the close, which may change errno.
        const int error = errno;
        close(from);
        return error;
    }
    int error = 0;
    for (;;) {
        // A read of 0 is the end of the source and leaves error at 0, so an empty source makes an
        // empty file.
        const ssize_t got = read_some(from, state.copy_buffer, sizeof state.copy_buffer);
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        error = write_all(to, state.copy_buffer, static_cast<size_t>(got));
        if (error != 0) {
            break;
        }
    }
    close(from);
    if (error != 0) {
        // A copy cut short goes away under its temporary name; the final name has not been touched
        // yet.
        unlinkat(state.folder, temporary, 0);
        close(to);
        return error;
    }
    return finish_temporary(to, temporary, name, owner, group, mode);
}

int shared_folder_write_in(const char* name, const char* bytes, int count, unsigned owner,
                           unsigned group, unsigned mode) {
    char temporary[64];
    const int to = open_temporary(temporary, sizeof temporary);
    if (to < 0) {
        return errno;
    }
    const int error =
        write_all(to, reinterpret_cast<const unsigned char*>(bytes), static_cast<size_t>(count));
    if (error != 0) {
        unlinkat(state.folder, temporary, 0);
        close(to);
        return error;
    }
    return finish_temporary(to, temporary, name, owner, group, mode);
}

int shared_folder_read(const char* name, char* bytes, int capacity) {
    const int fd = open_entry(name);
    if (fd < 0) {
        return -1;
    }
    int count = 0;
    // Goes on until the buffer is full or the file ends, since one read may give less than asked.
    // A longer file is cut at capacity without a sign, and no ending zero is added.
    while (count < capacity) {
        const ssize_t got = read_some(fd, reinterpret_cast<unsigned char*>(bytes) + count,
                                      static_cast<size_t>(capacity - count));
        if (got < 0) {
            count = -1;
            break;
        }
        if (got == 0) {
            break;
        }
        count += static_cast<int>(got);
    }
    close(fd);
    return count;
}

bool shared_folder_same_as(const char* name, const char* source) {
    const int mine = open_entry(name);
    const int theirs = open(source, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    // A file that cannot be opened or read makes the answer false, so false does not prove that
    // the bytes differ.
    bool same = mine >= 0 && theirs >= 0;
    constexpr size_t half = copy_buffer_size / 2;
    while (same) {
        // Both reads to their end or to a full half of the buffer, so that the halves line up.
        size_t got_mine = 0;
        size_t got_theirs = 0;
        ssize_t got = 0;
        while (got_mine < half &&
               (got = read_some(mine, state.copy_buffer + got_mine, half - got_mine)) > 0) {
            got_mine += static_cast<size_t>(got);
        }
        same = got >= 0;
        while (same && got_theirs < half &&
               (got = read_some(theirs, state.copy_buffer + half + got_theirs, half - got_theirs)) >
                   0) {
            got_theirs += static_cast<size_t>(got);
        }
        // Sizes are compared before bytes. With files of 8192 and 9000 bytes the first round can
        // match, and the second, with 0 against 808, gives false.
        same = same && got >= 0 && got_mine == got_theirs &&
               std::memcmp(state.copy_buffer, state.copy_buffer + half, got_mine) == 0;
        // A half that is not full means the end of the file. A file of exactly 8192 bytes takes
        // one more round, in which both sides must read 0.
        if (got_mine < half) {
            break;
        }
    }
    if (mine >= 0) {
        close(mine);
    }
    if (theirs >= 0) {
        close(theirs);
    }
    return same;
}

void shared_folder_each_entry(void (*each)(const char* name)) {
    // A second handle on the same folder, because closedir closes the one it was given and the
    // listing moves its read position. The held handle stays open and unmoved.
    const int fd = openat(state.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = fd >= 0 ? fdopendir(fd) : nullptr;
    if (entries == nullptr) {
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    for (const dirent* entry = readdir(entries); entry != nullptr; entry = readdir(entries)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            // The name belongs to the listing and may be overwritten by the next readdir, so the
            // callback must copy it to keep it.
            each(entry->d_name);
        }
    }
    closedir(entries);
}

namespace {

// A temporary file that no run holds locked any more, and that this user (or, for the
// superuser, the folder's owner) made, was left by a run stopped while it wrote.
void remove_if_left_over(const char* name) {
    if (!is_temporary_name(name)) {
        return;
    }
    const int fd =
        openat(state.folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat status;
    struct stat folder;
    // The name alone proves little, as a user of the group can choose any name, so the kind and
    // the owner must fit as well.
    const bool ours = fstat(fd, &status) == 0 && fstat(state.folder, &folder) == 0 &&
                      S_ISREG(status.st_mode) &&
                      (status.st_uid == geteuid() || status.st_uid == folder.st_uid);
    struct stat named;
    // The lock fails at once while a run is still writing. Once it is held, the name is looked up
    // again: the writer may have finished and renamed the file since the open, and the name must
    // still lead to the file that was locked.
    if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(state.folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == status.st_ino && named.st_dev == status.st_dev) {
        unlinkat(state.folder, name, 0);
    }
    close(fd);
}

} // namespace

void shared_folder_remove_leftovers() {
    // Needs a folder opened with shared_folder_open; without one the listing cannot start and
    // nothing is removed.
    shared_folder_each_entry(remove_if_left_over);
}
