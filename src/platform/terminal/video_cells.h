// The program's screen as the video service holds it (video.cpp): the truth that the terminal
// is brought up to date with at each update.
#pragma once

#include "platform/video.h"

struct VideoCells {
    unsigned char cells[screen_bytes];
    int cursor_row;
    int cursor_column;
    int cursor_shape;
};

const VideoCells& video_cells();
// Cells of zeros, the cursor hidden at the top left, as at the start (for the tests).
void video_cells_reset();
