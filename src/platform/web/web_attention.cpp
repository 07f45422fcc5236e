// Where the pupil's attention is (platform/attention.h), told to the page whenever it moves and
// each time the program waits for a key: the page opens its text field over a field being
// edited, and keeps the field's text in step with the screen while nothing is on its way.
#include "platform/attention.h"
#include "platform/web/web_state.h"

#include <emscripten.h>

namespace {

// By kind, in the order of AttentionKind.
const char* const kind_names[] = {"none",   "selection", "question", "notice", "prompt",
                                  "yes-no", "field",     "page",     "score",  "option"};
constexpr int kind_count = sizeof kind_names / sizeof kind_names[0];

unsigned told_changes = 0;
bool told_once = false;
bool told_screen_taken = false;

EM_JS(void, js_attention, (const char* kind, int row, int column, int width, int waiting_for_key),
      { KorvanePage.attention(UTF8ToString(kind), row, column, width, waiting_for_key != 0); });

} // namespace

void web_tell_attention(bool waiting_for_key) {
    const unsigned changes = attention_changes();
    if (told_once && changes == told_changes && web_screen_taken == told_screen_taken &&
        !waiting_for_key) {
        return;
    }
    told_once = true;
    told_changes = changes;
    told_screen_taken = web_screen_taken;
    // Once the screen is given back, nothing on it holds the pupil's attention.
    Attention now = attention_now();
    if (!web_screen_taken || now.kind < 0 || now.kind >= kind_count) {
        now = {attention_none, 0, 0, 0};
    }
    js_attention(kind_names[now.kind], now.row, now.column, now.width, waiting_for_key ? 1 : 0);
}
