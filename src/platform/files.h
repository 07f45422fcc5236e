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

// mode "r", "w" (create or truncate) or "a" (create or append). Returns a handle >= 0, or -1.
// Opening fails for anything but a regular file (a folder, a pipe, a device), and appending to
// a write-protected file (no write permission at all) fails as well.
int file_open(const char* name, const char* mode, Folder folder = Folder::current);
constexpr int file_read_error = -2;
// Next byte 0-255, -1 at the end of the file (or at a Ctrl-Z byte), or file_read_error when
// the file could not be read to its end (and from then on).
int file_read_byte(int handle);
// Returns 0, or -1 when the byte could not be written.
int file_write_byte(int handle, int byte);
// Writes count bytes with the text-mode rule; returns 0, or -1 on failure.
int file_write_bytes(int handle, const char* bytes, int count);
// Returns 0 when everything reached the disk, -1 otherwise: a file written to is then left as
// it was before the open (cut back to its earlier length; removed when the open created it).
int file_close(int handle);
// Replaces target with source in one step. Returns 0, or -1.
int file_replace(const char* source, const char* target, Folder folder = Folder::current);
int file_remove(const char* name, Folder folder = Folder::current);
