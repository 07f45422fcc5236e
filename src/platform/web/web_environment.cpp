// The page's surroundings: no environment variables, and one folder (the browser's storage)
// that holds the program's file, its data and what it writes.
#include "platform/environment.h"

#include <emscripten.h>

namespace {

constexpr const char* home_folder = "/korvane";

} // namespace

const char* environment_value(const char*) {
    return nullptr;
}

const char* program_file_path() {
    return "/korvane/korvane";
}

EM_JS(int, js_prefers_reduced_motion, (),
      { return matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0; });

bool environment_prefers_calm() {
    return js_prefers_reduced_motion() != 0;
}

// A page is not told whether a screen reader reads it.
bool environment_screen_reader_runs() {
    return false;
}

const char* configured_data_folder() {
    return home_folder;
}
