// The scripted backend's controls, for tests: a screen of cells to read, a key script on a
// virtual clock, and records of the speaker, the printer, the console and the exit.
#pragma once

#include "platform/click_zones.h"

#include <functional>
#include <string>
#include <vector>

// Thrown by program_exit: hands control back to the test.
struct ScriptedExit {
    int status;
};
// Thrown when the program waits for a key that the script will never give.
struct ScriptExhausted {};

struct SpeakerEvent {
    long long at_us; // virtual time
    int frequency;   // 0 when the speaker stops
};

// Fresh backend: blank screen not yet taken over, empty script, clock at 0, date 5 March 1995,
// seconds at 0, the seed source's fine time and run value at 0, the printer ready, an empty
// environment, the program's file "korvane" in the current folder, a configured data folder that
// does not exist, no click zones, no attention, a system that asks for no less motion than usual
// and runs no screen reader, and an exit that runs at every end (as in the terminal).
void scripted_reset();

// The environment: a variable's value (nullptr unsets it), the program's own file (a full
// path), the data folder the build was configured with.
void scripted_set_environment(const char* name, const char* value);
void scripted_set_program_file(const std::string& path);
void scripted_set_configured_data_folder(const std::string& path);
// Whether the program may be ended without its exit, as a page in the browser may.
void scripted_set_exit_can_be_skipped(bool skipped);
// Whether the system asks for little motion (environment_prefers_calm).
void scripted_set_prefers_calm(bool prefers);
// Whether a screen reader reads the screen (environment_screen_reader_runs).
void scripted_set_screen_reader_runs(bool runs);

// Keys, in script order. scripted_key types a byte when the program asks for one: a blocking
// read or a poll sees it at once, and a flush of the type-ahead does not drop it. scripted_key_at
// types it at a virtual time (microseconds): from then on it is type-ahead, and a flush drops it.
// Keep in mind that polls see on-demand keys too: a printout or a shuffle polls the keyboard and
// swallows them; schedule the keys meant for after such work with scripted_key_at.
void scripted_key(int byte);
void scripted_text(const char* cp437_bytes);
void scripted_extended(int scan);
void scripted_key_at(long long at_us, int byte);
void scripted_extended_at(long long at_us, int scan);
int scripted_keys_left();
// A pointer event, typed when the program asks as scripted_key is. When the program reads it,
// the click zones declared at that moment turn it into the key typed, or into nothing.
void scripted_pointer(int row, int column, PointerAction action = pointer_press);
// The key the last pointer event typed, -1 when it typed nothing (or there was none).
int scripted_last_pointer_key();

// Virtual clock.
long long scripted_now_us();
void scripted_set_date(int day, int month, int year);
// The seconds that clock_seconds reports when the virtual clock is at 0.
void scripted_set_seconds(long seconds);
// The seed source: the nanoseconds past the second that seed_fine_time_ns reports when the
// virtual clock is at 0 (they move on with it), and the run's own value. Both 0 after a reset,
// where a test's draws follow the clock alone.
void scripted_set_fine_time_ns(long nanoseconds);
void scripted_set_run_value(unsigned long long value);
// How long the program may wait with an empty script before the run counts as exhausted.
void scripted_set_idle_limit_us(long long limit_us);

// Called at the start of every wait for polls, milliseconds, a screen update or a key, to look
// at the screen while the program pauses (an idle banner, a note over the answers, a screen
// waiting for its next key). Empty: no hook.
void scripted_set_wait_hook(const std::function<void()>& hook);

// Screen.
int scripted_char(int row, int column);
int scripted_attr(int row, int column);
// The characters of a row (code page 437 bytes), from column for count cells.
std::string scripted_row(int row, int column = 0, int count = 80);
bool scripted_screen_taken();
bool scripted_screen_given_back();
// The program asked that nothing on the screen move by itself (video_hold_still).
bool scripted_screen_held_still();
int scripted_cursor_row();
int scripted_cursor_column();
int scripted_cursor_shape();
// The screen as it is now: 4000 bytes, character then attribute, cell by cell.
void scripted_copy_screen(unsigned char* cells);

// Records.
const std::vector<SpeakerEvent>& scripted_speaker();
bool scripted_speaker_on();
void scripted_set_printer_status(int status);
const std::string& scripted_printed(); // bytes of finished printouts and the open one
int scripted_printouts_finished();
int scripted_printouts_cancelled();
const std::string& scripted_console(); // code page 437 bytes written to the console
const std::string& scripted_errors();  // and those written to the error output
// From now on nothing written to the console's ordinary output reaches it: every write fails
// with error (ENOSPC...), as to a full disk. Cleared by scripted_reset.
void scripted_fail_console_output(int error);
int scripted_memory_reports();
// How often the program asked for a terminal window of its own (it never gets one here).
int scripted_terminal_windows();
// What the progress service was told, in order: "started 2 75", "answered 2 17 <question> /
// <answer> / <right answer> right 1500" (or "wrong"; the names as code page 437 bytes, the
// latency in milliseconds), "scored 42 75 5 passed" (or "failed"), "ended", "score unsaved" (or
// "no score unsaved"), "sheet under way" (or "sheet done").
const std::vector<std::string>& scripted_progress();
// The pupil's name as a keeper of records would give it (code page 437 bytes); empty after a
// reset, as a backend without such a keeper gives it.
void scripted_set_pupil_name(const std::string& name, const std::string& first_name);

// Files: real files, but from now on the reads (or the writes) of the files service and of the
// shared folders service fail with error (ENOSPC, EIO...) once after_bytes more bytes have gone
// through; a call that would pass the limit moves only the bytes up to it. Cleared by
// scripted_reset.
void scripted_fail_file_reads(long long after_bytes, int error);
void scripted_fail_file_writes(long long after_bytes, int error);

// Runs body with the backend in place; returns the exit status, or -1 when the key script
// ran out (body returning normally gives -2).
int scripted_run(const std::function<void()>& body);
// Runs the program's entry (its main) with these arguments (program name first).
int scripted_run_main(void (*entry)(int, char**), const std::vector<std::string>& arguments);
