// The progress service: told to the page, which passes it on (a learning platform, the
// browser's warning before leaving a test). Texts go as Unicode, the page's own.
#include "platform/progress.h"

#include <emscripten.h>

namespace {

// The event name is plain UTF-8; what a and b mean depends on the event, and an event without
// figures sends zeros.
EM_JS(void, js_progress, (const char* event, int a, int b),
      { KorvanePage.progress(UTF8ToString(event), a, b); });

// The texts are converted before the call returns, so tell_answer can pass buffers from its own
// stack.
EM_JS(void, js_progress_answer,
      (int subject, int entry, const char* question_name, const char* answer,
       const char* right_answer, int right, double latency_ms),
      {
          const text = function(p) {
              // The view stops before the first NUL, which must be there: without one indexOf
              // gives -1, and subarray would run on to the heap's last byte but one.
              return KorvanePage.cp437Text(HEAPU8.subarray(p, HEAPU8.indexOf(0, p)));
          };
          KorvanePage.progress("question-answered", subject, entry, {
              question : text(question_name),
              answer : text(answer),
              rightAnswer : text(right_answer),
              right : right != 0,
              latencyMs : latency_ms
          });
      });

EM_JS(void, js_progress_score, (int points, int question_count, int rating, int passed), {
    KorvanePage.progress("test-scored", points, question_count,
                         {rating : rating, passed : passed != 0});
});

// Each name cut to its buffer: its code page 437 bytes, at most size - 1 of them, and a NUL.
EM_JS(void, js_pupil_name, (char* name, int name_size, char* first_name, int first_name_size), {
    const put = function(text, p, size) {
        // With size 0 the cut below would end at -1, which drops only the last byte instead of
        // keeping none, and the NUL would have no room.
        if (size <= 0)
            return;
        // A size of 28 keeps at most 27 bytes; a size of 1 keeps none and leaves just the NUL.
        const bytes = KorvanePage.cp437Bytes(text).subarray(0, size - 1);
        HEAPU8.set(bytes, p);
        HEAPU8[p + bytes.length] = 0;
    };
    const pupil = KorvanePage.pupilName();
    put(pupil.name, name, name_size);
    put(pupil.firstName, first_name, first_name_size);
});

} // namespace

void progress_test_started(int subject, int question_count) {
    js_progress("test-started", subject, question_count);
}

// entry is the Lesson line's index taken from question_order, not the question's position in the
// test.
void progress_question_answered(int subject, int entry, const char* question_name,
                                const char* answer, const char* right_answer, bool right,
                                long latency_ms) {
    js_progress_answer(subject, entry, question_name, answer, right_answer, right ? 1 : 0,
                       static_cast<double>(latency_ms));
}

void progress_test_scored(int points, int question_count, int rating, bool passed) {
    js_progress_score(points, question_count, rating, passed ? 1 : 0);
}

// run_test calls this after every result, an abandoned test included, so each start gets its end.
void progress_test_ended() {
    js_progress("test-ended", 0, 0);
}

void progress_score_unsaved(bool unsaved) {
    js_progress("score-unsaved", unsaved ? 1 : 0, 0);
}

void progress_sheet_output(bool under_way) {
    js_progress("sheet-output", under_way ? 1 : 0, 0);
}

void progress_pupil_name(char* name, int name_size, char* first_name, int first_name_size) {
    js_pupil_name(name, name_size, first_name, first_name_size);
}
