#include "ui/key_bars.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/sounds.h"
#include "platform/click_zones.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "ui/common_keys.h"
#include "ui/help.h"

#include <array>

namespace {

using BarColumns = std::array<int, 5>;
constexpr BarColumns top_bar_columns = {4, 19, 33, 49, 64};
constexpr BarColumns bottom_bar_columns = {4, 18, 34, 48, 63};
const char* const top_key_names[5] = {"F1", "F2", "F3", "F4", "F5"};
const char* const bottom_key_names[5] = {"F6", "F7", "F8", "F9", "F10"};

const char* const top_labels[5] = {" Aide "_cp, " Calme "_cp, " Noir/Blanc "_cp, " A Propos "_cp,
                                   " Retour "_cp};

// Every F10 label starts with the glyph that leaves its cell alone, so that the label's text
// starts one column after the three-character key name.
const char* const bottom_labels[5][5] = {
    // labels_main_menu
    {" Guide "_cp, " Leçon "_cp, " Fiche "_cp, " Tests "_cp, "∙ Score "_cp},
    // labels_guide
    {" Suivante "_cp, " Précédente "_cp, " Première "_cp, " Dernière "_cp, "∙ Impression "_cp},
    // labels_lesson
    {" Suivante "_cp, " Précédente "_cp, " Première "_cp, " Dernière "_cp, "∙ Impression "_cp},
    // labels_record_card
    {" Nom "_cp, " Prénom "_cp, " Fichier "_cp, " Écriture "_cp, "∙ Impression "_cp},
    // labels_question
    {" Nom "_cp, " Le 1er "_cp, " Le 2ème "_cp, " Le 3ème "_cp, "∙ Score "_cp},
};

// The F2 and F3 labels name the mode that the key switches to.
const char* top_label(int entry) {
    if (entry == 1 && !sound_mode()) {
        return " Bruit "_cp;
    }
    if (entry == 2 && (ui_mode() == mode_monochrome_quiet || ui_mode() == mode_monochrome_sound)) {
        return " Couleurs "_cp;
    }
    return top_labels[entry];
}

void draw_top_bar(int selected_bar, int selected_entry) {
    for (int i = 0; i < 5; ++i) {
        put_text(0, top_bar_columns[i], top_key_names[i], attr_key());
        put_text(0, top_bar_columns[i] + 3, top_label(i), attr_text());
    }
    if (selected_bar == top_bar) {
        put_text(0, top_bar_columns[selected_entry] + 3, top_label(selected_entry), attr_select());
    }
}

void draw_bottom_bar(LabelSet label_set, int selected_bar, int selected_entry) {
    for (int i = 0; i < 5; ++i) {
        put_text(24, bottom_bar_columns[i], bottom_key_names[i], attr_key());
        put_glyph_text(24, bottom_bar_columns[i] + 3, bottom_labels[label_set][i], attr_text());
    }
    if (selected_bar == bottom_bar) {
        put_glyph_text(24, bottom_bar_columns[selected_entry] + 3,
                       bottom_labels[label_set][selected_entry], attr_select());
    }
}

const char* selected_label(LabelSet label_set, const BarSelection* selection) {
    return selection->bar == top_bar ? top_label(selection->entry)
                                     : bottom_labels[label_set][selection->entry];
}

bool is_extra_key(const BarScreen* screen, int key) {
    for (const int extra : screen->extra_keys) {
        if (extra == key) {
            return true;
        }
    }
    return false;
}

// The movement keys along the ring of ten entries; false for any other scan code.
bool move_selection(BarSelection* selection, int scan) {
    switch (scan) {
    case scan_right:
        if (selection->entry == 4) {
            selection->bar = 1 - selection->bar;
            selection->entry = 0;
        } else {
            ++selection->entry;
        }
        return true;
    case scan_left:
        if (selection->entry == 0) {
            selection->bar = 1 - selection->bar;
            selection->entry = 4;
        } else {
            --selection->entry;
        }
        return true;
    case scan_up:
    case scan_down:
        selection->bar = 1 - selection->bar;
        return true;
    case scan_page_up:
        selection->bar = top_bar;
        return true;
    case scan_page_down:
        selection->bar = bottom_bar;
        return true;
    case scan_home:
        selection->bar = top_bar;
        selection->entry = 0;
        return true;
    case scan_end:
        selection->bar = bottom_bar;
        selection->entry = 4;
        return true;
    default:
        return false;
    }
}

void reject_key(HelpPage help_page) {
    buzz();
    show_help(help_page);
}

SchemeResult dispatch_scan(const BarScreen* screen, BarSelection* selection, int scan) {
    switch (handle_common_key(scan_key(scan), true)) {
    case CommonKey::handled:
        return {scheme_next_pass, 0};
    case CommonKey::leave:
        return {scheme_leave, 0};
    case CommonKey::none:
        break;
    }
    switch (scan) {
    case scan_f1:
        show_help(screen->help_page);
        return {scheme_next_pass, 0};
    case scan_f3:
        toggle_colour();
        apply_palette();
        keep_mode_change();
        return {scheme_redraw, 0};
    case scan_f4:
        show_help(help_about_box);
        return {scheme_next_pass, 0};
    default:
        break;
    }
    if (scan >= scan_f6 && scan <= scan_f10) {
        return {scheme_action, scan - scan_f6};
    }
    if (is_extra_key(screen, scan_key(scan).number())) {
        return {scheme_extra, scan_key(scan).number()};
    }
    if (move_selection(selection, scan)) {
        attend_selected_entry(screen->label_set, selection);
    } else {
        reject_key(screen->help_page);
    }
    return {scheme_next_pass, 0};
}

// The function key of the selected entry: F1-F5 on the top bar, F6-F10 on the bottom bar.
int selected_scan(const BarSelection* selection) {
    return scan_f1 + selection->entry + (selection->bar == bottom_bar ? 5 : 0);
}

// Each entry reaches from its key name to the next entry; the last one to the screen's edge.
void declare_bar_zones(int row, const BarColumns& columns, int first_scan) {
    for (int i = 0; i < 5; ++i) {
        const int right = i < 4 ? columns[i + 1] - 1 : screen_columns - 1;
        click_zone_add(row, columns[i], row, right, extended_key(first_scan + i));
    }
}

// The zones hold while the scheme waits for its key: the bars are on show just then.
void declare_scheme_zones(const BarScreen* screen) {
    click_zones_clear();
    declare_bar_zones(0, top_bar_columns, scan_f1);
    declare_bar_zones(screen_rows - 1, bottom_bar_columns, scan_f6);
    if (screen->declare_click_zones != nullptr) {
        screen->declare_click_zones();
    }
}

} // namespace

void draw_key_bars(LabelSet label_set, int selected_bar, int selected_entry) {
    draw_top_bar(selected_bar, selected_entry);
    draw_bottom_bar(label_set, selected_bar, selected_entry);
}

void attend_selected_entry(LabelSet label_set, const BarSelection* selection) {
    const BarColumns& columns = selection->bar == top_bar ? top_bar_columns : bottom_bar_columns;
    attend_text(attention_selection, selection->bar == top_bar ? 0 : screen_rows - 1,
                columns[selection->entry] + 3, selected_label(label_set, selection));
}

SchemeResult run_key_scheme(const BarScreen* screen, BarSelection* selection) {
    draw_key_bars(screen->label_set, selection->bar, selection->entry);
    declare_scheme_zones(screen);
    if (screen->idle != nullptr) {
        while (!keyboard_pending()) {
            screen->idle();
        }
    }
    const Key key = read_key(KeyClick::after_first_byte);
    click_zones_clear();
    if (key.is('L') || key.is('l')) {
        cycle_lcd_palette();
        keep_mode_change();
        return {scheme_redraw, 0};
    }
    if (key.is(key_escape)) {
        return {scheme_leave, 0};
    }
    if (key.is(key_enter)) {
        return dispatch_scan(screen, selection, selected_scan(selection));
    }
    if (key.extended()) {
        return dispatch_scan(screen, selection, key.scan);
    }
    if (is_extra_key(screen, key.number())) {
        return {scheme_extra, key.number()};
    }
    reject_key(screen->help_page);
    return {scheme_next_pass, 0};
}
