// Files service: DOS text-mode streams on the real file system, relative to the current
// directory. Reading drops every CR byte and ends at a Ctrl-Z byte; writing turns each LF into
// CR LF; other bytes pass unchanged. Names are code page 437 bytes.
#pragma once

// mode "r", "w" (create or truncate) or "a" (create or append). Returns a handle >= 0, or -1.
// Opening for reading fails for anything but a regular file (a folder, a pipe, a device).
int file_open(const char* name, const char* mode);
constexpr int file_read_error = -2;
// Next byte 0-255, -1 at the end of the file (or at a Ctrl-Z byte), or file_read_error when
// the file could not be read to its end (and from then on).
int file_read_byte(int handle);
// Returns 0, or -1 when the byte could not be written.
int file_write_byte(int handle, int byte);
// Writes count bytes with the text-mode rule; returns 0, or -1 on failure.
int file_write_bytes(int handle, const char* bytes, int count);
// Returns 0 when everything reached the file, -1 otherwise.
int file_close(int handle);
// Replaces target with source in one step. Returns 0, or -1.
int file_replace(const char* source, const char* target);
int file_remove(const char* name);
