#include "reading/document_print.h"

#include "console/cells.h"
#include "console/cp437_text.h"
#include "console/display_mode.h"
#include "console/keys.h"
#include "console/output.h"
#include "console/shapes.h"
#include "console/sounds.h"
#include "platform/printer.h"
#include "reading/viewer.h"
#include "ui/data_files.h"
#include "ui/prompts.h"
#include "ui/title_screen.h"

#include "korvane_version.h"

#include <cstdio>
#include <span>

namespace {

constexpr int printed_lesson_width = 62;
constexpr int paper_feed_lines = 10;

// The pause before each printed line; a larger pause factor gives a shorter pause here.
void line_pause() {
    wait_polls_or_key(1000 / (pause_factor() + 1));
}

void format_header(Document document, std::span<char> out) {
    std::snprintf(out.data(), out.size(),
                  "\n\r\n\r\t%s Ver. " KORVANE_DISPLAY_VERSION " %s\n\r\n\r\t%s\n\r\n\r",
                  title_table[title_program], "(c) 1995 Ventoria, tous droits réservés"_cp,
                  document_title(document));
}

// One piece after the header; false when the printout has ended with it. Escape during the
// piece has cancelled the printout already. A printer that fails halfway keeps what it
// printed, as paper would.
bool send_piece(const char* text) {
    const int result = print_text(text);
    if (result == print_not_ready) {
        printer_finish();
        show_problems();
    }
    return result == print_sent;
}

void send_document(Document document) {
    char text[160];
    line_pause();
    format_header(document, text);
    const int result = print_text(text);
    if (result == print_not_ready) {
        show_problems();
    }
    if (result != print_sent) {
        return;
    }
    const int count = document == guide_document ? guide_line_count : lesson_line_count;
    const text_line* lines =
        document == guide_document ? data_files().guide_lines : data_files().lesson_lines;
    for (int i = 0; i < count; ++i) {
        line_pause();
        if (escape_typed()) {
            printer_cancel();
            return;
        }
        if (document == lesson_document && i == 1 && !send_piece("\n\r")) {
            return;
        }
        format_printed_line(document, lines[i], text);
        if (!send_piece(text)) {
            return;
        }
    }
    for (int i = 0; i < paper_feed_lines; ++i) {
        if (!send_piece("\n\r")) {
            return;
        }
    }
    printer_finish();
}

} // namespace

// Guide lines go out whole with LF CR; Lesson lines stop after the 62 characters the viewer
// shows (a shorter line where its text ends), with the filler turned into blanks, and end
// with CR LF.
void format_printed_line(Document document, const char* line, char* out) {
    int n = 0;
    out[n++] = '\t';
    if (document == guide_document) {
        for (int k = 0; k < text_line_size - 1 && line[k] != 0; ++k) {
            out[n++] = line[k];
        }
        out[n++] = '\n';
        out[n++] = '\r';
    } else {
        for (int k = 0; k < printed_lesson_width && line[k] != 0; ++k) {
            out[n++] = static_cast<unsigned char>(line[k]) == glyph_blank ? ' ' : line[k];
        }
        out[n++] = '\r';
        out[n++] = '\n';
    }
    out[n] = 0;
}

void print_document(Document document) {
    show_patience();
    put_text(5, 50, "« Ça Sort » ..."_cp, attr_key());
    show_escape_hint();
    send_document(document);
    fill_span(0, 0, 80, blank, attr_text());
    flush_keyboard();
}
