// The files' side of the page: the program's folder lives in the page's memory, and each file
// the program writes is kept in the browser's storage before its close counts as done. The
// page answers in its own time (a busy storage, another tab's writes first): meanwhile the
// page runs, and Escape gives up, as it does while a save waits for its turn.
#include "platform/files_system.h"
#include "platform/keyboard.h"
#include "platform/type_ahead.h"
#include "platform/web/web_state.h"

#include <emscripten.h>

namespace {

// What the page tells of a file it keeps (KorvanePage.keepFile).
constexpr int keep_pending = 0;
constexpr int keep_done = 1;

// How long the program waits between two looks at the storage's answer when nothing wakes it.
constexpr double keep_look_ms = 100;

EM_JS(int, js_keep_file, (int fd, const char* path, int appended, double kept),
      { return KorvanePage.keepFile(fd, UTF8ToString(path), appended != 0, kept); });
EM_JS(int, js_keep_state, (int ticket), { return KorvanePage.keepState(ticket); });
EM_JS(void, js_keep_give_up, (int ticket), { KorvanePage.keepGiveUp(ticket); });

// The next key typed, taken: true when it is Escape; any other is dropped.
bool escape_taken() {
    if (!web_key_waiting()) {
        return false;
    }
    const int byte = type_ahead_take();
    if (byte == 0 && type_ahead_waiting()) {
        type_ahead_take(); // an extended key's scan code
        return false;
    }
    return byte == key_escape;
}

int keep_in_storage(int fd, const char* path, bool appended, long long kept) {
    const int ticket = js_keep_file(fd, path, appended ? 1 : 0, static_cast<double>(kept));
    if (ticket < 0) {
        return -1;
    }
    for (;;) {
        const int state = js_keep_state(ticket);
        if (state != keep_pending) {
            return state == keep_done ? 0 : -1;
        }
        if (escape_taken()) {
            js_keep_give_up(ticket);
            return -1;
        }
        web_wait(keep_look_ms, true);
    }
}

} // namespace

void web_files_start() {
    files_use_sync(keep_in_storage);
}
