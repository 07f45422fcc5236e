// The scripted backend of every service but files (real files in the test's own folder, see
// scripted_files.cpp for their failures).
#include "platform/attention.h"
#include "platform/click_zones.h"
#include "platform/clock.h"
#include "platform/command.h"
#include "platform/console_stream.h"
#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/program_exit.h"
#include "platform/scripted/scripted_state.h"
#include "platform/seed_source.h"
#include "platform/speaker.h"
#include "platform/terminal_window.h"
#include "platform/type_ahead.h"
#include "platform/video.h"

#include <cstring>

constexpr long long poll_us = keyboard_poll_us;
// One screen update of the terminal: 60 a second.
constexpr long long update_us = (1000000 + 59) / 60;
constexpr int ctrl_c = 3;

// Every wait shows the screen as it stands, as the terminal's next update does.
static void shown_at_wait() {
    scripted.unshown = false;
    scripted.attention_shown = attention_changes();
    if (scripted.wait_hook) {
        scripted.wait_hook();
    }
}

void platform_start() {}

void platform_start_tool() {}

// Environment.

const char* environment_value(const char* name) {
    const auto found = scripted.environment.find(name);
    return found == scripted.environment.end() ? nullptr : found->second.c_str();
}

const char* program_file_path() {
    return scripted.program_file.empty() ? nullptr : scripted.program_file.c_str();
}

const char* configured_data_folder() {
    return scripted.configured_data_folder.c_str();
}

bool environment_prefers_calm() {
    return scripted.prefers_calm;
}

bool environment_screen_reader_runs() {
    return scripted.screen_reader_runs;
}

// Video.

void video_set_mode() {
    scripted.taken = true;
    for (int i = 0; i < 2000; ++i) {
        scripted.cells[i * 2] = ' ';
        scripted.cells[i * 2 + 1] = 0x07;
    }
}

void video_set_cursor(int row, int column) {
    scripted.cursor_row = row;
    scripted.cursor_column = column;
}

void video_set_cursor_shape(int shape) {
    scripted.cursor_shape = shape;
}

void video_hold_still() {
    scripted.held_still = true;
}

void video_write_cells(int character, int attribute, int count) {
    int cell = scripted.cursor_row * 80 + scripted.cursor_column;
    for (int i = 0; i < count && cell < 2000; ++i, ++cell) {
        if (cell >= 0) {
            scripted.cells[cell * 2] = static_cast<unsigned char>(character);
            scripted.cells[cell * 2 + 1] = static_cast<unsigned char>(attribute);
        }
    }
    scripted.unshown = true;
}

void video_save_screen(unsigned char* cells) {
    std::memcpy(cells, scripted.cells, 4000);
}
void video_restore_screen(const unsigned char* cells) {
    std::memcpy(scripted.cells, cells, 4000);
    scripted.unshown = true;
}

static int wait_until_key_or(long long end);

// A picture shown at once waits for the next screen update.
int video_show_or_key() {
    shown_at_wait();
    return wait_until_key_or(scripted.now_us + update_us);
}

// Keys typed meanwhile wait, as the terminal's do; a screen shown already needs no wait.
void video_show() {
    if (!scripted.unshown && scripted.attention_shown == attention_changes()) {
        return;
    }
    shown_at_wait();
    scripted_advance(update_us);
}

void video_give_back() {
    scripted.given_back = true;
}

// Console stream.

void console_write(const char* text) {
    console_write_bytes(text, static_cast<int>(std::strlen(text)));
}

void console_write_bytes(const char* bytes, int count) {
    if (scripted.console_error != 0) {
        scripted.console_failed = true;
        return;
    }
    scripted.console.append(bytes, count);
}

void console_write_error(const char* text) {
    scripted.errors += text;
}

// The system's text is recorded as the program's own, in code page 437 ('?' where it has no
// byte for a character), so that a test reads one encoding.
static std::string system_text_as_code_page(const char* text) {
    std::string bytes;
    const int length = static_cast<int>(std::strlen(text));
    for (int index = 0; index < length;) {
        const int byte = cp437_from_unicode(utf8_decode(text, length, &index));
        bytes += static_cast<char>(byte >= 0x20 ? byte : '?');
    }
    return bytes;
}

void console_write_system(const char* text) {
    const std::string bytes = system_text_as_code_page(text);
    console_write_bytes(bytes.data(), static_cast<int>(bytes.size()));
}

void console_write_error_system(const char* text) {
    scripted.errors += system_text_as_code_page(text);
}

bool console_output_failed() {
    return scripted.console_failed;
}

void console_report_output_failure() {
    scripted.errors += "korvane : erreur d'\x82"
                       "criture : " +
                       std::to_string(scripted.console_error) + "\n";
}

int console_cursor_row() {
    return scripted.console_row;
}

void console_place_cursor(int row, int column) {
    scripted.console += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

// Terminal window: asked for, and none to be had.
void open_terminal_window() {
    ++scripted.terminal_windows;
}

// Keyboard. The script is the type-ahead here: a key typed on demand outlives a flush, which
// the shared type-ahead of bytes could not tell apart; the break handler and the query hook
// are the shared ones (platform/type_ahead.h). Ctrl-C in the script is Ctrl-Break: any keyboard
// query that meets it runs the break handler.

// A pointer event that has come due becomes the key its click zone declares (an extended key
// as its two bytes), or nothing.
static void take_pointer_events() {
    while (!scripted.keys.empty() && scripted.keys.front().pointer &&
           scripted.keys.front().at_us <= scripted.now_us) {
        const ScriptedKey event = scripted.keys.front();
        scripted.keys.pop_front();
        scripted.last_key_us = scripted.now_us;
        const int key = click_zone_key(event.row, event.column, event.action);
        scripted.last_pointer_key = key;
        if (key >= 0x100) {
            scripted.keys.push_front({event.at_us, key & 0xFF, event.on_demand});
            scripted.keys.push_front({event.at_us, 0, event.on_demand});
        } else if (key >= 0) {
            scripted.keys.push_front({event.at_us, key, event.on_demand});
        }
    }
}

static bool key_ready() {
    take_pointer_events();
    return !scripted.keys.empty() && scripted.keys.front().at_us <= scripted.now_us;
}

static void check_break() {
    if (key_ready() && scripted.keys.front().byte == ctrl_c) {
        scripted.keys.pop_front();
        scripted.last_key_us = scripted.now_us;
        type_ahead_run_break_handler();
    }
}

int keyboard_read() {
    type_ahead_run_query_hook();
    shown_at_wait();
    for (;;) {
        check_break();
        if (key_ready()) {
            const int byte = scripted.keys.front().byte;
            scripted.keys.pop_front();
            scripted.last_key_us = scripted.now_us;
            return byte;
        }
        if (scripted.keys.empty()) {
            throw ScriptExhausted{};
        }
        scripted.now_us = scripted.keys.front().at_us;
    }
}

int keyboard_pending() {
    type_ahead_run_query_hook();
    scripted_advance(poll_us);
    check_break();
    return key_ready() ? 1 : 0;
}

int keyboard_wait_polls(int count) {
    if (count <= 0) {
        return 0;
    }
    shown_at_wait();
    return wait_until_key_or(scripted.now_us + count * poll_us) ? 1 : count;
}

// Polls until the end time; 1 as soon as a key is waiting (at whole polls), else 0.
static int wait_until_key_or(long long end) {
    check_break();
    const bool ready = key_ready();
    if (ready || (!scripted.keys.empty() && scripted.keys.front().at_us < end)) {
        const long long at = ready ? scripted.now_us : scripted.keys.front().at_us;
        // Whole polls until the key is seen.
        if (at > scripted.now_us) {
            const long long polls = (at - scripted.now_us + poll_us - 1) / poll_us;
            scripted.now_us += polls * poll_us;
        } else {
            scripted.now_us += poll_us;
        }
        check_break();
        return 1;
    }
    scripted_advance(end - scripted.now_us);
    return 0;
}

// Keys typed before a prompt is drawn are dropped; keys the script types on demand are not.
void keyboard_flush() {
    type_ahead_run_query_hook();
    while (key_ready() && !scripted.keys.front().on_demand) {
        if (scripted.keys.front().byte == ctrl_c) {
            check_break();
            continue;
        }
        scripted.keys.pop_front();
    }
}

// Clock.

void clock_today(int* day, int* month, int* year) {
    *day = scripted.day;
    *month = scripted.month;
    *year = scripted.year;
}

long long clock_monotonic_us() {
    return scripted.now_us;
}

long clock_seconds() {
    return scripted.seconds_base + static_cast<long>(scripted.now_us / 1000000);
}

void clock_wait_ms(int milliseconds) {
    type_ahead_run_query_hook();
    shown_at_wait();
    if (milliseconds > 0) {
        scripted_advance(milliseconds * 1000LL);
    }
}

// Seed source.

long seed_fine_time_ns() {
    constexpr long long second_ns = 1000000000;
    return static_cast<long>((scripted.fine_time_base_ns + scripted.now_us % 1000000 * 1000) %
                             second_ns);
}

std::uint64_t seed_run_value() {
    return scripted.run_value;
}

// Speaker.

void speaker_start(int frequency) {
    scripted.speaker.push_back({scripted.now_us, frequency});
    scripted.speaker_on = true;
}

void speaker_stop() {
    scripted.speaker.push_back({scripted.now_us, 0});
    scripted.speaker_on = false;
}

// Printer.

int printer_status() {
    return scripted.printer_status;
}

void printer_send(int byte) {
    scripted.printout_open += static_cast<char>(byte);
}

void printer_finish() {
    scripted.printed += scripted.printout_open;
    scripted.printout_open.clear();
    ++scripted.printouts_finished;
}

void printer_cancel() {
    scripted.printout_open.clear();
    ++scripted.printouts_cancelled;
}

// Command and exit.

void run_memory_report() {
    ++scripted.memory_reports;
}

void program_exit(int status) {
    throw ScriptedExit{status};
}

bool exit_can_be_skipped() {
    return scripted.exit_can_be_skipped;
}
