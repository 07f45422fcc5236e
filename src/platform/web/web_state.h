// What the web backend's services share: whether the page shows the program's screen, and the
// waits that hand control back to the page. The page's script (page/korvane_page.js) holds the
// other half of each service as the global object KorvanePage.
#pragma once

#include "platform/video.h"

// Between video_set_mode and video_give_back the page shows the program's screen
// (web_screen.cpp).
bool web_screen_taken();
// Something was drawn since the page was last handed the screen.
bool web_screen_dirty();

// Hands the changed screen to the page, which paints it at once; false when nothing changed.
bool web_present();
// Lets the page run (events, timers, painting) for about milliseconds (-1: until a key when
// wake_on_key, which must then be set). Returns true when it ended because a key came.
bool web_wait(double milliseconds, bool wake_on_key);
// Breaks typed since the last look run the break handler here.
void web_check_breaks();
// Takes what the page has queued: whether a key byte now waits in the type-ahead (a break
// typed meanwhile has run its handler).
bool web_key_waiting();
// Files written are kept in the browser's storage from here on (web_files.cpp).
void web_files_start();
// Tells the page where the pupil's attention is, when it moved, when the screen that goes with
// it is first shown, and when the program now waits for a key with none on its way
// (web_attention.cpp).
void web_tell_attention(bool waiting_for_key);
