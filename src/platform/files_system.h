// The system calls that move a file's bytes for the files service. The terminal and scripted
// backends use the system's own; the scripted backend puts failing ones in place for tests of a
// full disk or a failing drive, and the page keeps written files in the browser's storage.
#pragma once

#include <sys/types.h>

using file_read_call = ssize_t (*)(int fd, void* bytes, size_t count);
using file_write_call = ssize_t (*)(int fd, const void* bytes, size_t count);

// nullptr puts the system's own call back.
void files_use_calls(file_read_call read_call, file_write_call write_call);

// What makes a file's new bytes last before its close (the system's fsync by default). path:
// the file they belong to (for a replacement, the file that its temporary one takes the place
// of); appended: they were added after its first kept bytes (else it is written whole).
// Returns 0, or -1 when they could not be kept.
using file_sync_call = int (*)(int fd, const char* path, bool appended, long long kept);

// nullptr puts fsync back.
void files_use_sync(file_sync_call sync_call);
