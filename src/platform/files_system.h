// The two system calls that move a file's bytes for the files service. Both backends use the
// system's own; the scripted backend puts failing ones in place for tests of a full disk or a
// failing drive.
#pragma once

#include <sys/types.h>

using file_read_call = ssize_t (*)(int fd, void* bytes, size_t count);
using file_write_call = ssize_t (*)(int fd, const void* bytes, size_t count);

// nullptr puts the system's own call back.
void files_use_calls(file_read_call read_call, file_write_call write_call);
