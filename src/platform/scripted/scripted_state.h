// State shared by the scripted backend's services.
#pragma once

#include "platform/scripted/scripted.h"

#include <deque>
#include <map>
#include <string>

struct ScriptedKey {
    long long at_us;
    int byte;
    bool on_demand; // typed when the program asks: no flush discards it
    // A pointer event instead of a byte: the click zones turn it into a key when it is read.
    bool pointer = false;
    int row = 0;
    int column = 0;
    PointerAction action = pointer_press;
};

struct ScriptedState {
    unsigned char cells[4000];
    int cursor_row;
    int cursor_column;
    int cursor_shape;
    bool taken;
    bool given_back;
    long long now_us;
    long long idle_limit_us;
    long long last_key_us;
    int day, month, year;
    long seconds_base;
    long fine_time_base_ns;
    unsigned long long run_value;
    std::deque<ScriptedKey> keys;
    std::vector<SpeakerEvent> speaker;
    bool speaker_on;
    int printer_status;
    std::string printed;
    std::string printout_open;
    int printouts_finished;
    int printouts_cancelled;
    std::string console;
    std::string errors;
    int console_error; // the ordinary output fails with it (0: it does not)
    bool console_failed;
    int console_row;
    int memory_reports;
    int terminal_windows;
    std::vector<std::string> progress;
    std::string pupil_name;
    std::string pupil_first_name;
    int last_pointer_key;
    std::function<void()> wait_hook;
    std::map<std::string, std::string> environment;
    std::string program_file;
    std::string configured_data_folder;
    bool exit_can_be_skipped;
    bool prefers_calm;
    bool screen_reader_runs;
    // Drawn since the last wait, which showed the screen (video_show); the attention then.
    bool unshown;
    unsigned attention_shown;
    bool held_still;
};

extern ScriptedState scripted;

// The files service gets the system's own reads and writes back.
void scripted_files_reset();

// The clock moves on; a run with nothing left to wait for ends as exhausted.
void scripted_advance(long long microseconds);
