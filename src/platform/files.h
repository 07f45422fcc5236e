// Files service: DOS text-mode streams on the real file system. Reading drops every CR byte and
// ends at a Ctrl-Z byte; writing turns each LF into CR LF; other bytes pass unchanged. Names are
// code page 437 bytes, looked up in one of three folders.
#pragma once

enum class Folder {
    current, // the current folder
    // The installed data files: the program's file's folder followed by the path from the
    // installed program to the installed data ("../share/korvane"), when that is a folder;
    // otherwise the data folder the build was configured with.
    data,
    // The user's configuration: $XDG_CONFIG_HOME/korvane when XDG_CONFIG_HOME is an absolute
    // path, otherwise $HOME/.config/korvane; made (mode 0700) by the first write into it.
    config,
};

// mode "r", "w" or "a". Returns a handle >= 0, or -1.
// "r" reads a regular file; anything else (a folder, a pipe, a device) cannot be opened.
// "a" appends to a regular file, creating it if it is missing. Programs appending to one file
// (the pupils of a class saving to a shared score file) take turns: each has the file to itself
// from its turn to its close, so that a failed text takes back only its own bytes. The open
// takes the turn when the file is free; otherwise the handle waits for file_take_turn.
// "w" replaces the file whole, in one step: the bytes go into a new temporary file beside it
// (under a name of its own, the file's name and a dot and six letters or digits, never through
// an existing file or link), which takes the file's place at the close with the file's mode and
// group (and owner, for the superuser). Through a link, the file it names is replaced and the
// link stays.
// "a" and "w" go through a link only when it is this user's, or, in a folder that others may
// write to, the folder owner's: another's link there opens nothing.
// A file that "a" or "w" creates gets the usual mode (the umask applies), except in a folder
// that its group may write to (a class's folder): there it is the folder's group's and readable
// and writable by it, so that every pupil of the class may write it after the first.
// Neither "a" nor "w" opens a write-protected file: no write permission at all (as the DOS
// read-only attribute, even for the superuser), or none for this process.
int file_open(const char* name, const char* mode, Folder folder = Folder::current);
// What file_take_turn tells: the handle has its turn (always, but for a file opened "a" that
// another program holds); another program holds the file; the file could not be had (it went
// away and cannot be made again).
constexpr int file_turn_taken = 0;
constexpr int file_turn_busy = 1;
constexpr int file_turn_failed = -1;
// Asks again for the turn of a handle opened "a" while another program held the file; never
// waits. Until the turn is taken, nothing can be written.
int file_take_turn(int handle);
// Whether anything at all goes by that name in the folder: a file, a folder, a pipe, a link.
bool file_present(const char* name, Folder folder = Folder::current);
// The file system's path of the name in the folder (its bytes, not code page 437), into path
// of capacity bytes, for a service that reaches the file itself; false when there is none.
bool file_path(const char* name, Folder folder, char* path, int capacity);
// Removes the temporary files that replacements of name ("w") by this user left in the folder
// when their program was killed before it could: under a name of their own form only, and never
// one that any program holds locked (a running one still writing it), nor another user's.
void file_remove_leftovers(const char* name, Folder folder = Folder::current);
constexpr int file_read_error = -2;
// Next byte 0-255, -1 at the end of the file (or at a Ctrl-Z byte), or file_read_error when
// the file could not be read to its end (and from then on).
int file_read_byte(int handle);
// The next bytes that file_read_byte would give, at most capacity of them, into bytes: returns
// how many (0 at the end of the file or at a Ctrl-Z byte), or file_read_error as above.
int file_read_bytes(int handle, unsigned char* bytes, int capacity);
// Returns 0, or -1 when the byte could not be written.
int file_write_byte(int handle, int byte);
// Writes count bytes with the text-mode rule; returns 0, or -1 on failure.
int file_write_bytes(int handle, const char* bytes, int count);
// Returns 0 when everything reached the disk (and, for "w", the new file took the old one's
// place), -1 otherwise: the file written to is then left as it was before the open (cut back
// to its earlier length, or removed when the open created it; for "w", the old file stays and
// the temporary one is removed). An appended file is cut back only while this handle's bytes
// alone follow its earlier length: where locks do not reach across machines, another program
// may have appended meanwhile, and the file is then left as it is.
int file_close(int handle);
// For the handler of a fatal signal (it makes only calls that a handler may make): every write
// still open is undone as a failed close would undo it, so that no temporary file and no part
// of a text stays behind.
void files_undo_unfinished();
