/*
 * Answers the program's questions about its surroundings from environment variables, /proc and
 * fixed values. The program's path and the screen reader search are worked out on first need and
 * kept in static variables, so later calls cost nothing more. The search gets its places from
 * here, among them the settings file's path, which may be nullptr.
 */
#include "platform/environment.h"

#include "platform/terminal/screen_reader_search.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

bool set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != 0;
}

// The user's settings database of the desktop: $XDG_CONFIG_HOME/dconf/user, by default under
// ~/.config; nullptr when neither folder is known.
const char* desktop_settings_file() {
    static char path[PATH_MAX];
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    int length = -1;
    // A relative XDG_CONFIG_HOME counts as unset, and HOME is tried instead.
    if (config != nullptr && config[0] == '/') {
        length = std::snprintf(path, sizeof path, "%s/dconf/user", config);
    } else if (home != nullptr && home[0] == '/') {
        length = std::snprintf(path, sizeof path, "%s/.config/dconf/user", home);
    }
    // snprintf returns the length the whole path needs, so a length of sizeof path or more means
    // it was cut short.
    return length > 0 && static_cast<size_t>(length) < sizeof path ? path : nullptr;
}

} // namespace

const char* environment_value(const char* name) {
    return std::getenv(name);
}

const char* program_file_path() {
    static char path[PATH_MAX];
    static bool known = false;
    if (!known) {
        // readlink adds no terminating zero, so one byte is kept back for it. A failure is not
        // remembered: the next call tries again.
        const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
        if (length <= 0) {
            return nullptr;
        }
        path[length] = 0;
        known = true;
    }
    return path;
}

bool environment_prefers_calm() {
    return false;
}

bool environment_screen_reader_runs() {
    static int found = -1;
    // -1 means not searched yet. Either answer is then kept, so a reader started later goes
    // unnoticed.
    if (found < 0) {
        const ReaderPlaces places = {"/proc",
                                     "/run/fenrir.pid",
                                     "/var/lib/BrlAPI",
                                     "/sys/module/speakup",
                                     desktop_settings_file(),
                                     set("DISPLAY") || set("WAYLAND_DISPLAY")};
        found = screen_reader_found(places, static_cast<int>(getpid())) ? 1 : 0;
    }
    return found == 1;
}

const char* configured_data_folder() {
    return KORVANE_DATA_FOLDER;
}
