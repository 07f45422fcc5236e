// The terminal emulators that a desktop may have, and how each is told to open a window of
// 80x25 cells (their own default is mostly 80x24, where the program's screen does not fit).
#include "platform/terminal_window.h"

#include "platform/environment.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Emulator {
    const char* name;
    const char* size_options[7]; // before the command; the list ends at the first nullptr
    const char* run_option;      // what the command follows; nullptr: it follows the options
};

// In the order GLib looks for a terminal for the desktop's entries, then the others.
// konsole's size comes from its profile: where that is too small, the program asks the window
// to grow (konsole does), as it asks any window opened for it alone.
constexpr Emulator emulators[] = {
    {"gnome-terminal", {"--geometry=80x25"}, "--"},
    {"mate-terminal", {"--geometry=80x25"}, "-x"},
    {"xfce4-terminal", {"--geometry=80x25"}, "-x"},
    {"konsole", {}, "-e"},
    {"xterm", {"-geometry", "80x25"}, "-e"},
    {"uxterm", {"-geometry", "80x25"}, "-e"},
    {"lxterm", {"-geometry", "80x25"}, "-e"},
    {"mlterm", {"--geometry=80x25"}, "-e"},
    {"urxvt", {"-geometry", "80x25"}, "-e"},
    {"rxvt", {"-geometry", "80x25"}, "-e"},
    {"stterm", {"-g", "80x25"}, "-e"},
    {"st", {"-g", "80x25"}, "-e"},
    {"kitty",
     {"-o", "remember_window_size=no", "-o", "initial_window_width=80c", "-o",
      "initial_window_height=25c"},
     nullptr},
    {"alacritty", {"-o", "window.dimensions.columns=80", "-o", "window.dimensions.lines=25"}, "-e"},
};

// The program of that name in PATH, into path; false when there is none.
bool find_in_path(const char* name, char* path, size_t size) {
    const char* folders = environment_value("PATH");
    const size_t name_length = std::strlen(name);
    for (const char* folder = folders; folder != nullptr && *folder != 0;) {
        const char* end = std::strchr(folder, ':');
        const size_t length =
            end != nullptr ? static_cast<size_t>(end - folder) : std::strlen(folder);
        struct stat status;
        if (length > 0 && length + name_length + 2 <= size) {
            std::memcpy(path, folder, length);
            path[length] = '/';
            std::memcpy(path + length + 1, name, name_length + 1);
            if (stat(path, &status) == 0 && S_ISREG(status.st_mode) && access(path, X_OK) == 0) {
                return true;
            }
        }
        folder = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

const Emulator* known_emulator(const char* name, size_t length) {
    for (const Emulator& emulator : emulators) {
        if (std::strlen(emulator.name) == length &&
            std::strncmp(emulator.name, name, length) == 0) {
            return &emulator;
        }
    }
    return nullptr;
}

// Runs the emulator at path with the program as its command; returns only if it failed.
void run(const char* path, const Emulator* emulator, const char* program) {
    char* arguments[12];
    int count = 0;
    arguments[count++] = const_cast<char*>(path);
    for (int i = 0; emulator != nullptr && i < 7 && emulator->size_options[i] != nullptr; ++i) {
        arguments[count++] = const_cast<char*>(emulator->size_options[i]);
    }
    const char* run_option = emulator != nullptr ? emulator->run_option : "-e";
    if (run_option != nullptr) {
        arguments[count++] = const_cast<char*>(run_option);
    }
    arguments[count++] = const_cast<char*>(program);
    arguments[count] = nullptr;
    execv(path, arguments);
}

} // namespace

void open_terminal_window() {
    if (environment_value("DISPLAY") == nullptr &&
        environment_value("WAYLAND_DISPLAY") == nullptr) {
        return;
    }
    const char* own = program_file_path();
    const char* program = own != nullptr ? own : "korvane";
    char path[PATH_MAX];
    // The system's chosen terminal (Debian's x-terminal-emulator), by the program it is: a
    // wrapper, "gnome-terminal.wrapper", stands for the terminal it wraps. One not known here
    // is run as it promises to be, with -e, at the size it chooses.
    char chosen[PATH_MAX];
    if (find_in_path("x-terminal-emulator", path, sizeof path) &&
        realpath(path, chosen) != nullptr) {
        const char* name = std::strrchr(chosen, '/') + 1;
        const char* wrapper = std::strstr(name, ".wrapper");
        const size_t length =
            wrapper != nullptr ? static_cast<size_t>(wrapper - name) : std::strlen(name);
        const Emulator* emulator = known_emulator(name, length);
        char real[PATH_MAX];
        if (emulator != nullptr && find_in_path(emulator->name, real, sizeof real)) {
            run(real, emulator, program);
        }
        run(path, nullptr, program);
    }
    for (const Emulator& emulator : emulators) {
        if (find_in_path(emulator.name, path, sizeof path)) {
            run(path, &emulator, program);
        }
    }
}
