// The keyboard and clock services. The page queues what the user does (keys, clicks, taps,
// wheel turns) as numbers; here they become DOS key bytes in the type-ahead
// (platform/type_ahead.h), and every wait hands control back to the page through the one
// asynchronous import, js_wait.
#include "platform/click_zones.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/type_ahead.h"
#include "platform/video.h"
#include "platform/web/web_state.h"

#include <ctime>
#include <emscripten.h>

namespace {

constexpr double poll_ms = 0.2;
// A busy loop of key polls lets the page run this often, so that it takes events (a key
// then waits for the loop no longer than this) and paints; at once when the screen answers a
// key. A yield costs about 0.1 ms.
constexpr double yield_interval_ms = 4;
constexpr double paint_interval_ms = 16;
constexpr int ctrl_c = 3;

// What the page queues, beside a key byte (1-255) or 256 + scan code: a press of the mouse or
// a wheel turn over a cell, as kind + row * 80 + column; a tap of a finger or a pen, as its kind,
// the cell it lifted from, and the cell it landed on shifted up by tap_down_shift.
constexpr int event_press = 0x10000;
constexpr int event_wheel_up = 0x20000;
constexpr int event_wheel_down = 0x30000;
constexpr int event_tap = 0x40000;
constexpr int event_kind_mask = 0x70000;
constexpr int event_cell_mask = 0xFFFF;
constexpr int tap_down_shift = 20;
constexpr int tap_cell_mask = 0x7FF;

// When the program last let the page run and had it paint, and when the page last queued
// something. For a frame's time after a key, click or tap, every change is painted at the first
// chance: the screen's answer to it shows at once.
struct WebWaits {
    double last_yield_ms;
    double last_paint_ms;
    double last_event_ms;
};

WebWaits waits = {0, 0, -1000};

EM_JS(int, js_take_event, (), { return KorvanePage.takeEvent(); });

// The asynchronous import: returns when the time is up or (when asked) a key has come.
EM_JS(int, js_wait, (double milliseconds, int wake_on_key), {
    return Asyncify.handleSleep(
        function(wakeUp) { KorvanePage.wait(milliseconds, wake_on_key, wakeUp); });
});

int zone_key(int cell, PointerAction action) {
    if (cell < 0 || cell >= screen_rows * screen_columns) {
        return -1;
    }
    return click_zone_key(cell / screen_columns, cell % screen_columns, action);
}

void take_pointer_event(int event) {
    const int kind = event & event_kind_mask;
    int key = -1;
    if (kind == event_tap) {
        // A tap types its zone's key when it lifts where it landed: on the same zone.
        key = zone_key((event >> tap_down_shift) & tap_cell_mask, pointer_press);
        if (key != zone_key(event & tap_cell_mask, pointer_press)) {
            key = -1;
        }
    } else if (kind == event_press || kind == event_wheel_up || kind == event_wheel_down) {
        const PointerAction action = kind == event_wheel_up     ? pointer_wheel_up
                                     : kind == event_wheel_down ? pointer_wheel_down
                                                                : pointer_press;
        key = zone_key(event & event_cell_mask, action);
    }
    if (key > 0) {
        type_ahead_put(key);
    }
}

// Moves everything the page has queued into the type-ahead.
void take_events() {
    for (;;) {
        const int event = js_take_event();
        if (event < 0) {
            return;
        }
        waits.last_event_ms = emscripten_get_now();
        if (event == ctrl_c) {
            type_ahead_put_break();
        } else if ((event & event_kind_mask) != 0) {
            take_pointer_event(event);
        } else if (event > 0 && event < 0x200) {
            type_ahead_put(event);
        }
    }
}

} // namespace

bool web_key_waiting() {
    take_events();
    web_check_breaks();
    return type_ahead_waiting();
}

void web_check_breaks() {
    if (type_ahead_take_break()) {
        type_ahead_run_break_handler();
    }
}

bool web_wait(double milliseconds, bool wake_on_key) {
    // As in the terminal, the many short waits of a shuffle or a key click paint at most once
    // per frame; a longer wait, or one for a key, paints at once.
    const double now = emscripten_get_now();
    if (milliseconds < 0 || milliseconds >= paint_interval_ms ||
        now - waits.last_event_ms < paint_interval_ms ||
        now - waits.last_paint_ms >= paint_interval_ms) {
        if (web_present()) {
            waits.last_paint_ms = now;
        }
    }
    web_tell_attention(milliseconds < 0 && wake_on_key);
    waits.last_yield_ms = now;
    return js_wait(milliseconds, wake_on_key ? 1 : 0) != 0;
}

int keyboard_read() {
    type_ahead_run_query_hook();
    for (;;) {
        if (web_key_waiting()) {
            return type_ahead_take();
        }
        web_wait(-1, true);
    }
}

int keyboard_pending() {
    type_ahead_run_query_hook();
    // A key already waiting is read next: no yield, which would paint (and let the browser
    // render) a screen that is about to answer it.
    if (web_key_waiting()) {
        return 1;
    }
    const double now = emscripten_get_now();
    if ((web_screen_dirty() && now - waits.last_event_ms < paint_interval_ms) ||
        now - waits.last_yield_ms >= yield_interval_ms) {
        web_wait(0, false);
    }
    return web_key_waiting() ? 1 : 0;
}

int keyboard_wait_polls(int count) {
    if (count <= 0) {
        return 0;
    }
    const double deadline = emscripten_get_now() + count * poll_ms;
    for (;;) {
        if (web_key_waiting()) {
            return 1;
        }
        const double left = deadline - emscripten_get_now();
        if (left <= 0) {
            return count;
        }
        web_wait(left, true);
    }
}

void keyboard_flush() {
    type_ahead_run_query_hook();
    take_events();
    web_check_breaks();
    type_ahead_clear();
}

int video_show_or_key() {
    if (web_key_waiting()) {
        return 1;
    }
    // One frame of the page: what is drawn is painted before the program goes on.
    web_wait(1000.0 / 60, true);
    return web_key_waiting() ? 1 : 0;
}

void video_show() {
    web_wait(1000.0 / 60, false);
}

void clock_today(int* day, int* month, int* year) {
    const std::time_t now = std::time(nullptr);
    std::tm local;
    localtime_r(&now, &local);
    *day = local.tm_mday;
    *month = local.tm_mon + 1;
    *year = local.tm_year + 1900;
}

long long clock_monotonic_us() {
    return static_cast<long long>(emscripten_get_now() * 1000);
}

long clock_seconds() {
    return static_cast<long>(std::time(nullptr));
}

void clock_wait_ms(int milliseconds) {
    type_ahead_run_query_hook();
    if (milliseconds <= 0) {
        return;
    }
    const double deadline = emscripten_get_now() + milliseconds;
    for (double left = milliseconds; left > 0; left = deadline - emscripten_get_now()) {
        web_wait(left, false);
    }
}
