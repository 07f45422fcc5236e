// The page's surroundings: no environment variables, and one folder (the browser's storage)
// that holds the program's file, its data and what it writes.
#include "platform/environment.h"

namespace {

constexpr const char* home_folder = "/korvane";

} // namespace

const char* environment_value(const char*) {
    return nullptr;
}

const char* program_file_path() {
    return "/korvane/korvane";
}

const char* configured_data_folder() {
    return home_folder;
}
