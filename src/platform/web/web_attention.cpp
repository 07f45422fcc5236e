// Where the pupil's attention is (platform/attention.h), told to the page, which passes it on to
// each part of it that listens: its text field opens over a field being edited and keeps in step
// with the screen while nothing is on its way; its text for assistive technology says what now
// holds the attention once the screen that goes with it is shown.
#include "platform/attention.h"
#include "platform/web/web_state.h"

#include <emscripten.h>

namespace {

// By kind, in the order of AttentionKind.
const char* const kind_names[] = {"none",   "selection", "question", "notice", "prompt",
                                  "yes-no", "field",     "page",     "score",  "option"};
constexpr int kind_count = sizeof kind_names / sizeof kind_names[0];

// What the page was last told.
struct AttentionTold {
    bool once;
    unsigned changes;
    bool screen_taken;
    bool shown;
};

AttentionTold told = {};

EM_JS(void, js_attention,
      (const char* kind, int row, int column, int width, const int* regions, int changes,
       int waiting_for_key, int shown),
      {
          KorvanePage.attention({
              kind : UTF8ToString(kind),
              row,
              column,
              width,
              alsoTop : HEAP32[regions >> 2],
              alsoLeft : HEAP32[(regions >> 2) + 1],
              alsoBottom : HEAP32[(regions >> 2) + 2],
              alsoRight : HEAP32[(regions >> 2) + 3],
              headingTop : HEAP32[(regions >> 2) + 4],
              headingLeft : HEAP32[(regions >> 2) + 5],
              headingBottom : HEAP32[(regions >> 2) + 6],
              headingRight : HEAP32[(regions >> 2) + 7],
              changes
          },
                                waiting_for_key != 0, shown != 0);
      });

} // namespace

void web_tell_attention(bool waiting_for_key) {
    const unsigned changes = attention_changes();
    // The page shows the screen that goes with the attention: nothing drawn waits to be painted.
    const bool shown = web_screen_taken() && !web_screen_dirty();
    if (told.once && changes == told.changes && web_screen_taken() == told.screen_taken &&
        !waiting_for_key && (!shown || told.shown)) {
        return;
    }
    told = {true, changes, web_screen_taken(), shown};
    // Once the screen is given back, nothing on it holds the pupil's attention.
    Attention now = attention_now();
    if (!web_screen_taken() || now.kind < 0 || now.kind >= kind_count) {
        now = {attention_none, 0, 0, 0, 0, 0, -1, -1};
    }
    // What goes with it, then what names its screen: top, left, bottom, right of each.
    const int regions[8] = {now.also_top,       now.also_left,    now.also_bottom,
                            now.also_right,     now.heading_top,  now.heading_left,
                            now.heading_bottom, now.heading_right};
    js_attention(kind_names[now.kind], now.row, now.column, now.width, regions,
                 static_cast<int>(changes), waiting_for_key ? 1 : 0, shown ? 1 : 0);
}
