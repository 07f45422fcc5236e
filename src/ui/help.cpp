#include "ui/help.h"

#include "console/attend.h"
#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "platform/video.h"
#include "ui/data_files.h"
#include "ui/prompts.h"

#include "korvane_version.h"

namespace {

// Laid out like a help page: two lines of heading, the authors, a notice on authors' rights
// in three paragraphs (five, four and two lines; first lines indented by three, full lines 66
// wide), and the article it cites.
const char* const about_lines[15] = {
    "KORVANE  V. " KORVANE_DISPLAY_VERSION ""_cp,
    "Pseudonymes et Vrais Noms"_cp,
    "Conception, textes et programme : Ventoria, Rennes"_cp,
    "   Toute  représentation  ou  reproduction  intégrale ou partielle"_cp,
    "de  ce  programme,  de  ses textes ou de ses écrans, faite sans le"_cp,
    "consentement  de  ses  auteurs  ou de leurs ayants droit ou ayants"_cp,
    "cause, par quelque procédé et sur quelque support que ce soit, est"_cp,
    "illicite."_cp,
    "   Elle  constitue  une  contrefaçon  sanctionnée par les articles"_cp,
    "L.  335-2  et suivants du Code de la propriété intellectuelle, qui"_cp,
    "punissent  aussi  la mise à disposition du public de copies faites"_cp,
    "sans leur accord."_cp,
    "   Seules sont permises les copies strictement réservées à l'usage"_cp,
    "privé du copiste, et les citations."_cp,
    "Code de la propriété intellectuelle : article L. 122-4"_cp,
};

// The box's title holds the attention, and its whole text goes with it.
void attend_help_page(const char* title) {
    attend_centred(attention_prompt, 5, title);
    attention_also(5, 6, 19, 73);
}

} // namespace

void draw_help_page(HelpPage page) {
    if (page == help_about_box) {
        put_centred(5, about_lines[0], attr_text());
        put_centred(6, about_lines[1], attr_alert());
        put_centred(7, about_lines[2], attr_frame());
        for (int k = 3; k <= 13; ++k) {
            put_text(k + 5, 7, about_lines[k], attr_text());
        }
        put_centred(19, about_lines[14], attr_key());
        attend_help_page(about_lines[0]);
        return;
    }
    const text_line* lines = data_files().help_lines + 15 * page;
    put_centred(5, lines[0], attr_key());
    put_text(6, 20, lines[1], attr_frame());
    for (int k = 2; k <= 14; ++k) {
        put_glyph_text(k + 5, 7, lines[k], attr_text());
    }
    attend_help_page(lines[0]);
}

void show_help(HelpPage page) {
    unsigned char screen[screen_bytes];
    video_save_screen(screen);
    const Attention covered = attention_now();
    draw_box(7, 5, 73, 19);
    draw_help_page(page);
    wait_for_space();
    video_restore_screen(screen);
    attention_put_back(covered);
}

void show_editor_help(int cursor_shape) {
    video_set_cursor_shape(cursor_hidden);
    show_help(help_line_editor);
    video_set_cursor_shape(cursor_shape);
}
