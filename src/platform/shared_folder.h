// Shared folders service: a folder that the users of one group share (a class's folder), made
// and mended by a tool that its owner or the superuser runs. Paths and names are the system's
// own bytes. Inside the folder nothing follows a link: the group's users may put links there,
// and the superuser must never change or write what one names.
#pragma once

constexpr int system_name_size = 64;
// A folder's or a file's permission bits, as the system numbers them.
constexpr unsigned mode_setgid = 02000;
constexpr unsigned mode_sticky = 01000;
constexpr unsigned mode_owner_all = 0700;
constexpr unsigned mode_group_all = 0070;
constexpr unsigned mode_group_read = 0040;
constexpr unsigned mode_group_write = 0020;
constexpr unsigned mode_others_read = 0004;
constexpr unsigned mode_others_write = 0002;

struct SystemGroup {
    bool found;
    unsigned id;
    char name[system_name_size]; // the number written out when the system has no name for it
};
SystemGroup group_named(const char* name);
SystemGroup group_numbered(unsigned id);

enum class GroupMembership {
    member, // the running program is in the group, or is the superuser's
    listed, // the system lists the user in the group, but the session began before
    not_member,
};
GroupMembership group_membership(unsigned id);
// Calls each with the name of every user that the system lists in the group.
void group_each_member(unsigned id, void (*each)(const char* name));

struct SystemUser {
    unsigned id;
    unsigned group; // the user's own group, as the system's user list gives it
    bool superuser;
    char name[system_name_size]; // the number written out when the system has no name for it
};
// The user the program runs as.
SystemUser running_user();
SystemUser user_numbered(unsigned id);

enum class PathKind { missing, folder, file, link, other };
struct PathStatus {
    PathKind kind;
    unsigned owner;
    unsigned group;
    unsigned mode; // the permission bits, setgid and sticky included
    int error;     // why the look failed, when it did for another reason than a missing name
};
// What a path names, its links followed.
PathStatus path_status(const char* path);
// The same folder or file, by whatever paths.
bool same_path(const char* one, const char* other);
// The system's error number of what stops the running user from making names in the folder at
// path (no right, a read-only disk); 0 when nothing does.
int folder_refuses_new_names(const char* path);
// Whether the running user may read the file at path.
bool file_readable(const char* path);
// The path with every link and "." or ".." resolved, into out; false when it cannot be (a
// missing part).
bool path_resolved(const char* path, char* out, int capacity);
// The permission bits that the system takes away from a new file or folder (the umask).
unsigned creation_mask();
// The first folder on the way to path, its parents from the root down, that a user of the
// group who neither owns it nor is the superuser cannot go through, into blocking with its
// permission bits; false when there is none.
bool path_closed_to_group(const char* path, unsigned group, char* blocking, int capacity,
                          unsigned* blocking_mode);

// The folder worked in, one at a time. Every call returns 0 or the system's error number.
// Makes the folder (its parent must be there) with that owner (the superuser's only: others
// keep their own), group and bits; a folder that could not be given them all is removed again.
int shared_folder_make(const char* path, unsigned owner, unsigned group, unsigned mode);
int shared_folder_open(const char* path);
void shared_folder_close();
int shared_folder_change(unsigned group, unsigned mode);
// What a name in the folder is: a link is a link, whatever it names.
PathStatus shared_folder_entry(const char* name);
// Gives a regular file of the folder that group and those bits.
int shared_folder_change_entry(const char* name, unsigned group, unsigned mode);
// Puts a new file under name, with the bytes of the file at source (copied byte for byte) or
// the bytes given, that owner (the superuser's only), group and bits: whole, or not at all. A
// name taken meanwhile is left as it is (EEXIST).
int shared_folder_copy_in(const char* name, const char* source, unsigned owner, unsigned group,
                          unsigned mode);
int shared_folder_write_in(const char* name, const char* bytes, int count, unsigned owner,
                           unsigned group, unsigned mode);
// The bytes of a regular file of the folder, at most capacity: how many, or -1 (a link, no
// right, a read that failed).
int shared_folder_read(const char* name, char* bytes, int capacity);
// Whether the regular file under name has exactly the bytes of the file at source.
bool shared_folder_same_as(const char* name, const char* source);
// Calls each with the name of every entry of the folder but "." and "..".
void shared_folder_each_entry(void (*each)(const char* name));
// Removes what an earlier run, stopped while it wrote a file, left: its temporary files that
// no run is writing any more.
void shared_folder_remove_leftovers();
