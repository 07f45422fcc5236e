// The two function-key bars and the key scheme that the four bar screens share: the main
// menu, the page viewer, the record card and the question screen. A screen describes what is
// its own (label set, help page, extra keys, idle work); one pass of run_key_scheme draws the
// bars, reads a key and does everything common, and tells the screen what is left for it.
#pragma once

#include "platform/keyboard.h"
#include "ui/help.h"

#include <span>

constexpr int top_bar = 0;
constexpr int bottom_bar = 1;

struct BarSelection {
    int bar;   // top_bar or bottom_bar
    int entry; // 0-4 from left to right
};

// The bottom bar's five labels of each bar screen.
enum LabelSet {
    labels_main_menu,
    labels_guide,
    labels_lesson,
    labels_record_card,
    labels_question,
};

struct BarScreen {
    LabelSet label_set;
    HelpPage help_page;              // shown by F1 and after a rejected key
    std::span<const int> extra_keys; // the screen's own keys: a byte, or extended_key(scan)
    void (*idle)();                  // run again and again while no key is waiting, or nullptr
    // Declares the screen's own click zones beside the bars' (platform/click_zones.h), or
    // nullptr.
    void (*declare_click_zones)() = nullptr;
};

enum SchemeOutcome : int {
    scheme_next_pass, // done here: the screen goes on with the next pass
    scheme_redraw,    // the palette changed: the screen redraws itself whole
    scheme_leave,     // F5, Escape or Enter on " Retour ": the screen's leave action
    scheme_action,    // F6-F10 or Enter on a bottom entry: value is the entry 0-4
    scheme_extra,     // one of the screen's extra keys: value is the key
};

struct SchemeResult {
    SchemeOutcome outcome;
    int value;
};

void draw_key_bars(LabelSet label_set, int selected_bar, int selected_entry);
// The pupil's attention goes to the selected entry's label: a screen with nothing else to
// attend to says so after it has drawn itself; the scheme says so when the selection moves.
void attend_selected_entry(LabelSet label_set, const BarSelection* selection);
// One pass: bars, key, click, and the common part of the dispatch. While it waits for the key,
// a click on a bar entry is that entry's function key, and the screen's own zones hold.
SchemeResult run_key_scheme(const BarScreen* screen, BarSelection* selection);
