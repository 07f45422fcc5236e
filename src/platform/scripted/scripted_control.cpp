#include "platform/attention.h"
#include "platform/printer.h"
#include "platform/scripted/scripted_state.h"
#include "platform/type_ahead.h"

#include <cstring>
#include <unistd.h>

ScriptedState scripted;

void scripted_reset() {
    std::memset(scripted.cells, 0, sizeof scripted.cells);
    scripted.cursor_row = 0;
    scripted.cursor_column = 0;
    scripted.cursor_shape = 1;
    scripted.taken = false;
    scripted.given_back = false;
    scripted.now_us = 0;
    scripted.idle_limit_us = 600LL * 1000000;
    scripted.last_key_us = 0;
    scripted.day = 5;
    scripted.month = 3;
    scripted.year = 1995;
    scripted.seconds_base = 0;
    scripted.fine_time_base_ns = 0;
    scripted.run_value = 0;
    scripted.keys.clear();
    scripted.speaker.clear();
    scripted.speaker_on = false;
    scripted.printer_status = printer_ready;
    scripted.printed.clear();
    scripted.printout_open.clear();
    scripted.printouts_finished = 0;
    scripted.printouts_cancelled = 0;
    scripted.console.clear();
    scripted.errors.clear();
    scripted.console_error = 0;
    scripted.console_failed = false;
    scripted.console_row = 1;
    scripted.memory_reports = 0;
    scripted.terminal_windows = 0;
    scripted.progress.clear();
    scripted.pupil_name.clear();
    scripted.pupil_first_name.clear();
    attention_clear();
    scripted.last_pointer_key = -1;
    click_zones_clear();
    type_ahead_reset();
    scripted.wait_hook = nullptr;
    scripted_files_reset();
    scripted.environment.clear();
    char folder[4096];
    scripted.program_file =
        std::string(getcwd(folder, sizeof folder) != nullptr ? folder : "") + "/korvane";
    scripted.configured_data_folder = "/nonexistent/korvane-data";
    scripted.exit_can_be_skipped = false;
    scripted.prefers_calm = false;
    scripted.screen_reader_runs = false;
    scripted.held_still = false;
    scripted.unshown = false;
    scripted.attention_shown = attention_changes();
}

void scripted_set_environment(const char* name, const char* value) {
    if (value == nullptr) {
        scripted.environment.erase(name);
    } else {
        scripted.environment[name] = value;
    }
}

void scripted_set_exit_can_be_skipped(bool skipped) {
    scripted.exit_can_be_skipped = skipped;
}

void scripted_set_prefers_calm(bool prefers) {
    scripted.prefers_calm = prefers;
}

void scripted_set_screen_reader_runs(bool runs) {
    scripted.screen_reader_runs = runs;
}

bool scripted_screen_held_still() {
    return scripted.held_still;
}

void scripted_set_program_file(const std::string& path) {
    scripted.program_file = path;
}

void scripted_set_configured_data_folder(const std::string& path) {
    scripted.configured_data_folder = path;
}

void scripted_advance(long long microseconds) {
    scripted.now_us += microseconds;
    if (scripted.keys.empty() && scripted.now_us - scripted.last_key_us > scripted.idle_limit_us) {
        throw ScriptExhausted{};
    }
}

void scripted_key(int byte) {
    scripted.keys.push_back({0, byte & 0xFF, true});
}

void scripted_text(const char* cp437_bytes) {
    for (int i = 0; cp437_bytes[i] != 0; ++i) {
        scripted_key(static_cast<unsigned char>(cp437_bytes[i]));
    }
}

void scripted_extended(int scan) {
    scripted_key(0);
    scripted_key(scan);
}

void scripted_key_at(long long at_us, int byte) {
    scripted.keys.push_back({at_us, byte & 0xFF, false});
}

void scripted_extended_at(long long at_us, int scan) {
    scripted_key_at(at_us, 0);
    scripted_key_at(at_us, scan);
}

void scripted_pointer(int row, int column, PointerAction action) {
    ScriptedKey event = {0, 0, true};
    event.pointer = true;
    event.row = row;
    event.column = column;
    event.action = action;
    scripted.keys.push_back(event);
}

int scripted_last_pointer_key() {
    return scripted.last_pointer_key;
}

int scripted_keys_left() {
    return static_cast<int>(scripted.keys.size());
}

long long scripted_now_us() {
    return scripted.now_us;
}

void scripted_set_date(int day, int month, int year) {
    scripted.day = day;
    scripted.month = month;
    scripted.year = year;
}

void scripted_set_seconds(long seconds) {
    scripted.seconds_base = seconds;
}

void scripted_set_fine_time_ns(long nanoseconds) {
    scripted.fine_time_base_ns = nanoseconds;
}

void scripted_set_run_value(unsigned long long value) {
    scripted.run_value = value;
}

void scripted_set_wait_hook(const std::function<void()>& hook) {
    scripted.wait_hook = hook;
}

void scripted_set_idle_limit_us(long long limit_us) {
    scripted.idle_limit_us = limit_us;
}

int scripted_char(int row, int column) {
    return scripted.cells[(row * 80 + column) * 2];
}

int scripted_attr(int row, int column) {
    return scripted.cells[(row * 80 + column) * 2 + 1];
}

std::string scripted_row(int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count && c < 80; ++c) {
        text += static_cast<char>(scripted_char(row, c));
    }
    return text;
}

bool scripted_screen_taken() {
    return scripted.taken;
}
bool scripted_screen_given_back() {
    return scripted.given_back;
}
int scripted_cursor_row() {
    return scripted.cursor_row;
}
int scripted_cursor_column() {
    return scripted.cursor_column;
}
int scripted_cursor_shape() {
    return scripted.cursor_shape;
}

void scripted_copy_screen(unsigned char* cells) {
    std::memcpy(cells, scripted.cells, 4000);
}

const std::vector<SpeakerEvent>& scripted_speaker() {
    return scripted.speaker;
}
bool scripted_speaker_on() {
    return scripted.speaker_on;
}
void scripted_set_printer_status(int status) {
    scripted.printer_status = status;
}
const std::string& scripted_printed() {
    static std::string both;
    both = scripted.printed + scripted.printout_open;
    return both;
}
int scripted_printouts_finished() {
    return scripted.printouts_finished;
}
int scripted_printouts_cancelled() {
    return scripted.printouts_cancelled;
}
const std::string& scripted_console() {
    return scripted.console;
}
const std::string& scripted_errors() {
    return scripted.errors;
}
void scripted_fail_console_output(int error) {
    scripted.console_error = error;
}
int scripted_memory_reports() {
    return scripted.memory_reports;
}
int scripted_terminal_windows() {
    return scripted.terminal_windows;
}
const std::vector<std::string>& scripted_progress() {
    return scripted.progress;
}
void scripted_set_pupil_name(const std::string& name, const std::string& first_name) {
    scripted.pupil_name = name;
    scripted.pupil_first_name = first_name;
}

int scripted_run(const std::function<void()>& body) {
    try {
        body();
    } catch (const ScriptedExit& exit) {
        return exit.status;
    } catch (const ScriptExhausted&) {
        return -1;
    }
    return -2;
}

int scripted_run_main(void (*entry)(int, char**), const std::vector<std::string>& arguments) {
    // Kept until the next run: the program may hold on to its arguments.
    static std::vector<std::string> storage;
    static std::vector<char*> argv;
    storage = arguments;
    argv.clear();
    for (std::string& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const int argc = static_cast<int>(storage.size());
    return scripted_run([&] { entry(argc, argv.data()); });
}
