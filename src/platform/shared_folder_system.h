// The two system calls that move a file's bytes for the shared folders service. The terminal
// backend uses the system's own; the scripted backend puts failing ones in place for tests of
// a full disk or a failing drive.
#pragma once

#include <sys/types.h>

using folder_read_call = ssize_t (*)(int fd, void* bytes, size_t count);
using folder_write_call = ssize_t (*)(int fd, const void* bytes, size_t count);

// nullptr puts the system's own call back.
void shared_folder_use_calls(folder_read_call read_call, folder_write_call write_call);
