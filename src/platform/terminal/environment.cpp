/*
 * Answers questions about the process's surroundings; the executable's path is read once, then
 * kept.
 */
#include "platform/environment.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

const char* environment_value(const char* name) {
    return std::getenv(name);
}

const char* program_file_path() {
    static char path[PATH_MAX];
    static bool known = false;
    if (!known) {
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) {
            return nullptr;
        }
        // readlink writes no terminator, hence the byte spared above. A failed read is tried again
        // next call.
        path[length] = 0;
        known = true;
    }
    return path;
}

bool environment_prefers_calm() {
    return false;
}

const char* configured_data_folder() {
    return KORVANE_DATA_FOLDER;
}
