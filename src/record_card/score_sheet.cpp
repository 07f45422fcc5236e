#include "record_card/score_sheet.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/shapes.h"
#include "platform/clock.h"
#include "platform/printer.h"
#include "platform/progress.h"
#include "quiz/score.h"
#include "quiz/test_run.h"
#include "ui/class_settings.h"
#include "ui/prompts.h"
#include "ui/pupil.h"
#include "ui/title_screen.h"

#include "korvane_version.h"

#include <cstdio>
#include <cstring>

namespace {

// Indexed by SheetOutput.
const char* const sheet_action_table[2] = {"Sauvegarde"_cp, "Impression"_cp};

void announce_sheet_output(SheetOutput output);

constexpr int sheet_size = 512;

const char* const rights_notice[2] = {
    "Tous droits de reproduction réservés (c) 1995"_cp,
    "Ventoria, éditeur"_cp,
};

const char* subject_name() {
    const int subject = test_state().test_subject;
    return subject == subject_pen_names || subject == subject_real_names ? title_table[subject]
                                                                         : "";
}

// The blanks that pad the field are not part of the file's name.
void sheet_file_path(char* name) {
    std::memcpy(name, pupil().sheet_file_name, sizeof Pupil::sheet_file_name);
    int length = static_cast<int>(std::strlen(name));
    while (length > 0 && name[length - 1] == blank) {
        name[--length] = 0;
    }
}

// True once the sheet is in its file.
bool save_sheet(const char* sheet) {
    char name[sizeof Pupil::sheet_file_name];
    sheet_file_path(name);
    return write_text_file(sheet, name, "a") == write_done;
}

void print_sheet(const char* sheet) {
    const int result = print_text(sheet);
    if (result == print_sent) {
        printer_finish();
    } else if (result == print_not_ready) {
        const char* notice = "Imprimante pas Prête !"_cp;
        put_text(12, 29, notice, attr_alert());
        attend_text(attention_notice, 12, 29, notice);
        wait_for_space();
    }
}

// The notices shown before the output, then a one-second wait in which Escape can cancel.
void announce_sheet_output(SheetOutput output) {
    show_patience();
    char text[32];
    std::snprintf(text, sizeof text, "%s de la Fiche", sheet_action_table[output]);
    put_text(12, 29, text, attr_key());
    attend_text(attention_notice, 12, 29, text);
    show_escape_hint();
    clock_wait_ms(1000);
}

} // namespace

void format_score_sheet(char* sheet, int size) {
    char heading[160];
    // A teacher's exam says so on a line of its own under the subject: its score was not cut
    // short or given by Ins.
    std::snprintf(heading, sizeof heading,
                  "\n\r\t%s Version " KORVANE_DISPLAY_VERSION
                  "\n\r\t%s\n\r\t%s\n\r\n\r\tTest des: %s%s",
                  title_table[title_program], rights_notice[0], rights_notice[1], subject_name(),
                  class_settings().exam ? "\n\r\tExamen" : "");
    const Pupil& card = pupil();
    const TestState& test = test_state();
    std::snprintf(sheet, size,
                  "%s\n\r\n\r\tNom: %s\n\r\tPrénom: %s\n\r\n\r\tLe: %d/%d/%d\n\r\n\r\tScore: %d "
                  "points sur: %d\n\r\n\r\t\t%s !\n\r\n\r\n\r"_cp,
                  heading, card.student_name, card.student_first_name, card.today_day,
                  card.today_month, card.today_year, test.score, test.question_count,
                  rating_table[rate_score()]);
}

void output_score_sheet(SheetOutput output) {
    if (test_state().score == -1) {
        show_rated_score();
        wait_for_space();
    } else {
        // Told from the start: the sheet is lost if the program's page is left in the
        // announcement's second.
        progress_sheet_output(true);
        announce_sheet_output(output);
        bool saved = false;
        if (!escape_typed()) {
            char sheet[sheet_size];
            format_score_sheet(sheet, sizeof sheet);
            if (output == sheet_save) {
                saved = save_sheet(sheet);
            } else {
                print_sheet(sheet);
            }
        }
        progress_sheet_output(false);
        if (saved) {
            progress_score_unsaved(false);
        }
    }
    flush_keyboard();
}
