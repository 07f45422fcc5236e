// Environment service: what the system tells about the program's surroundings. Texts are the
// system's own bytes (paths as the file system spells them), not code page 437.
#pragma once

// The value of an environment variable, or nullptr when it is not set.
const char* environment_value(const char* name);
// The full path of the running program's own file, or nullptr when the system cannot tell.
const char* program_file_path();
// True when the system asks programs for as little motion as they can (the browser's
// prefers-reduced-motion); a terminal has no such setting.
bool environment_prefers_calm();
// True when a screen reader reads the screen to the pupil (one that the system shows at work);
// the page cannot tell. Looked for once, at the first question.
bool environment_screen_reader_runs();
// The data folder that the build was configured to install into: the fallback when the
// program's file has no data folder beside it.
const char* configured_data_folder();
