// Whether a screen reader is at work for the pupil, from what the system shows of it: the
// program's own ancestors (a console reader that runs the program in a terminal of its own, as
// Fenrir's PTY mode does), a console reader's daemon, the kernel's console reader (speakup), a
// braille display's server (brltty's sockets), the desktop's screen-reader setting, and in a
// desktop session the pupil's own processes (Orca started by hand). Every place is given, so
// that a test can lay out a system of its own. Each look is a few small reads; the processes
// are looked through only in a desktop session, and only when nothing else told.
#pragma once

struct ReaderPlaces {
    const char* processes;        // "/proc"
    const char* daemon_pid_file;  // the console reader's daemon writes its process number there
    const char* braille_sockets;  // the folder of the braille server's sockets
    const char* kernel_reader;    // the kernel reader's module folder
    const char* desktop_settings; // the user's settings database, or nullptr
    bool desktop_session;         // a graphical session: the pupil's processes are looked through
};

bool screen_reader_found(const ReaderPlaces& places, int own_pid);
