#include "record_card/record_card.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/attention.h"
#include "quiz/test_run.h"
#include "record_card/line_editor.h"
#include "record_card/score_sheet.h"
#include "ui/class_settings.h"
#include "ui/key_bars.h"
#include "ui/prompts.h"
#include "ui/pupil.h"
#include "ui/title_screen.h"

#include <cstdio>
#include <cstring>

namespace {

// "Nom", "Prénom", "Fichier": fields 1, 2 and 3.
const char* const field_name_table[3] = {"Nom"_cp, "Prénom"_cp, "Fichier"_cp};

void edit_card_field(int field);

struct CardField {
    char* buffer;
    int size;
    int row;
    int column;
    int last;
};

// Fields 1, 2 and 3.
CardField card_field(int field) {
    Pupil& card = pupil();
    switch (field) {
    case 1:
        return {card.student_name, sizeof card.student_name, 18, 14, 10};
    case 2:
        return {card.student_first_name, sizeof card.student_first_name, 18, 63, 7};
    default:
        return {card.sheet_file_name, sizeof card.sheet_file_name, 12, 38, 12};
    }
}

const BarScreen record_card_screen = {labels_record_card, help_record_card, {}, nullptr};

void draw_file_line() {
    put_text(12, 29, "Fichier:              "_cp, attr_text());
    put_text(12, 38, pupil().sheet_file_name, attr_frame());
}

void show_field_prompt(int field) {
    fill_span(24, 0, 80, blank, attr_text());
    char prompt[40];
    std::snprintf(prompt, sizeof prompt, "Saisir le %s  F1 Aide"_cp, field_name_table[field - 1]);
    put_centred(24, prompt, attr_text());
}

// The top row promises that Escape cancels, so Escape gives the field back its earlier text.
void edit_field(const CardField& field) {
    char before[16];
    std::memcpy(before, field.buffer, field.size);
    if (edit_line(field.row, field.column, field.buffer, field.last) != edit_entered) {
        std::memcpy(field.buffer, before, field.size);
    }
}

void draw_record_card() {
    draw_title_screen(title_record_card);
    edit_card_field(0);
}

// A notice of the card over its file line, as the card's others: boxed, with the buzz and the
// press-Space prompt.
void show_card_notice(const char* notice) {
    put_boxed_text(12, 29, notice, attr_alert());
    attend_text(attention_notice, 12, 29, notice);
    buzz();
    wait_for_space();
}

bool name_is_blank() {
    for (const char* c = pupil().student_name; *c != 0; ++c) {
        if (*c != blank) {
            return false;
        }
    }
    return true;
}

// Where a teacher's settings ask for it, a sheet of a test needs the pupil's Nom: the card says
// so and opens the field, and the sheet goes out once the Nom is given.
void output_named_sheet(SheetOutput output) {
    if (class_settings().name_required && test_state().score != -1 && name_is_blank()) {
        show_card_notice("  Nom Obligatoire !   "_cp);
        edit_card_field(1);
        if (name_is_blank()) {
            return;
        }
    }
    output_score_sheet(output);
}

// F6-F8 edit the fields, F9 saves the score sheet and F10 prints it. The class's own file, where
// a teacher's settings give one, is not the pupil's to change.
void run_card_action(int entry) {
    if (entry == 2 && class_settings().sheet_file_name[0] != 0) {
        show_card_notice("Fichier de la Classe !"_cp);
    } else if (entry <= 2) {
        edit_card_field(entry + 1);
    } else {
        output_named_sheet(entry == 3 ? sheet_save : sheet_print);
    }
}

// Field 0 draws the file line; fields 1, 2 and 3 edit the name, first name and file name.
void edit_card_field(int field) {
    if (field == 0) {
        draw_file_line();
    } else {
        show_escape_hint();
        show_field_prompt(field);
        edit_field(card_field(field));
    }
    fill_span(0, 0, 80, blank, attr_text());
}

} // namespace

int record_card() {
    BarSelection selection = {top_bar, 0};
    for (;;) {
        draw_record_card();
        attend_selected_entry(record_card_screen.label_set, &selection);
        // Its file line names the card, before its selected entry.
        attention_heading(12, 29, 12, 50);
        bool redraw = false;
        while (!redraw) {
            const SchemeResult result = run_key_scheme(&record_card_screen, &selection);
            if (result.outcome == scheme_leave) {
                return 0;
            }
            if (result.outcome == scheme_action) {
                run_card_action(result.value);
            }
            redraw = result.outcome == scheme_redraw || result.outcome == scheme_action;
        }
    }
}
