// The progress service: told to the page, which passes it on (a learning platform, the
// browser's warning before leaving a test).
#include "platform/progress.h"

#include <emscripten.h>

namespace {

EM_JS(void, js_progress, (const char* event, int a, int b),
      { KorvanePage.progress(UTF8ToString(event), a, b); });

} // namespace

void progress_test_started(int subject, int question_count) {
    js_progress("test-started", subject, question_count);
}

void progress_test_ended() {
    js_progress("test-ended", 0, 0);
}
