#include "platform/program_exit.h"

#include "platform/terminal/speaker_device.h"
#include "platform/terminal/terminal_state.h"
#include "platform/video.h"

#include <cstdio>
#include <cstdlib>

void program_exit(int status) {
    video_give_back();
    speaker_close();
    std::fflush(stdout);
    std::exit(status);
}
