// The page's text for assistive technology (page/korvane_access.js) learns each time the
// screen is painted, and where the pupil's attention is whenever it has moved.
#include "platform/attention.h"
#include "platform/web/web_state.h"

#include <emscripten.h>

namespace {

unsigned attention_told = 0;

EM_JS(void, js_attend,
      (int kind, int row, int column, int width, int also_top, int also_left, int also_bottom,
       int also_right),
      {
          KorvaneAccess.attend(kind, row, column, width, also_top, also_left, also_bottom,
                               also_right);
      });

EM_JS(void, js_painted, (), { KorvaneAccess.painted(); });

} // namespace

void web_tell_access() {
    js_painted();
    const unsigned changes = attention_changes();
    if (changes == attention_told) {
        return;
    }
    attention_told = changes;
    const Attention a = attention_now();
    js_attend(a.kind, a.row, a.column, a.width, a.also_top, a.also_left, a.also_bottom,
              a.also_right);
}
