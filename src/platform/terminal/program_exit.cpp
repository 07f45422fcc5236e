#include "platform/program_exit.h"

#include "platform/terminal/speaker_device.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>

void program_exit(int status) {
    video_give_back();
    speaker_close();
    std::fflush(stdout);
    std::exit(status);
}

// Every end the terminal program can see goes through the exit: a quit, Ctrl-C, a closed window
// (SIGHUP), a kill (SIGTERM). Only SIGKILL or a crash ends it without, and then nothing could.
bool exit_can_be_skipped() {
    return false;
}
