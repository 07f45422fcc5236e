#include "reading/viewer.h"

#include "shell/program_state.h"

void view_pages(int) {}
void reset_reading_state() {}
