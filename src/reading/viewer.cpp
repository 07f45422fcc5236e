#include "reading/viewer.h"

#include "console/cells.h"
#include "console/display_mode.h"
#include "console/shapes.h"
#include "platform/attention.h"
#include "platform/click_zones.h"
#include "platform/video.h"
#include "reading/document_print.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"
#include "ui/title_screen.h"

#include <cstdio>

namespace {

int document_page_count(Document document);
void draw_page(Document document, int page);
void draw_text_line(int row, const char* line, int attribute);
void draw_viewer_frame(Document document);
void declare_page_zones();

constexpr int guide_lines_per_page = 12;
constexpr int lesson_lines_per_page = 10;
constexpr int shown_line_width = 62;

// Space and Del turn to the next page, Ins to the previous one.
const int viewer_extra_keys[3] = {' ', extended_key(scan_insert), extended_key(scan_delete)};

const BarScreen guide_screen = {labels_guide, help_guide, viewer_extra_keys, nullptr,
                                declare_page_zones};
const BarScreen lesson_screen = {labels_lesson, help_lesson, viewer_extra_keys, nullptr,
                                 declare_page_zones};

// What a pass of the viewer redraws before it reads the next key: each step includes the
// ones after it.
enum ViewerStep { redraw_frame, redraw_page, redraw_bars };

void draw_page_number(int page) {
    fill_span(5, 56, 2, blank, attr_text());
    put_number(5, 57, page, attr_frame());
}

int next_page(int page, int count) {
    return page == count ? 1 : page + 1;
}

int previous_page(int page, int count) {
    return page == 1 ? count : page - 1;
}

// A bottom-bar action on the page; returns what has to be redrawn.
ViewerStep run_viewer_action(Document document, int entry, int* page) {
    const int count = document_page_count(document);
    switch (entry) {
    case 0:
        *page = next_page(*page, count);
        return redraw_page;
    case 1:
        *page = previous_page(*page, count);
        return redraw_page;
    case 2:
        if (*page == 1) {
            return redraw_bars;
        }
        *page = 1;
        return redraw_page;
    case 3:
        if (*page == count) {
            return redraw_bars;
        }
        *page = count;
        return redraw_page;
    default:
        print_document(document);
        return redraw_frame;
    }
}

ViewerStep run_viewer_extra_key(Document document, int key, int* page) {
    const int count = document_page_count(document);
    if (key == extended_key(scan_insert)) {
        *page = previous_page(*page, count);
    } else {
        *page = next_page(*page, count);
    }
    return redraw_page;
}

// The wheel anywhere on the viewer turns its pages: down to the next (Del), up to the previous
// (Ins).
void declare_page_zones() {
    const int bottom = screen_rows - 1;
    const int right = screen_columns - 1;
    click_zone_add(0, 0, bottom, right, extended_key(scan_delete), pointer_wheel_down);
    click_zone_add(0, 0, bottom, right, extended_key(scan_insert), pointer_wheel_up);
}

int document_page_count(Document document) {
    return document == guide_document ? 10 : 15;
}

// The text lines of one page (1-based). The first holds the pupil's attention, and the page
// around it goes with it: its title and number, the Lesson's header, every line.
void draw_page(Document document, int page) {
    attention_set(attention_page, document == guide_document ? 9 : 11, 9, shown_line_width);
    attention_also(5, 8, 20, 71);
    if (document == guide_document) {
        for (int r = 0; r < guide_lines_per_page; ++r) {
            draw_text_line(9 + r, data_files().guide_lines[guide_lines_per_page * (page - 1) + r],
                           attr_text());
        }
    } else {
        for (int r = 0; r < lesson_lines_per_page; ++r) {
            draw_text_line(11 + r,
                           data_files().lesson_lines[lesson_lines_per_page * (page - 1) + 1 + r],
                           attr_text());
        }
    }
}

// One store line on one row: always 62 cells, so a short line blanks what was there.
void draw_text_line(int row, const char* line, int attribute) {
    for (int k = 0; k < shown_line_width; ++k) {
        put_glyph(row, 9 + k, static_cast<unsigned char>(line[k]), attribute);
    }
}

// The fixed parts: frame, the Lesson's header and separator, title and page boxes.
void draw_viewer_frame(Document document) {
    fill_span(24, 0, 80, blank, attr_text());
    draw_box(9, 9, 71, 20);
    if (document == lesson_document) {
        draw_text_line(9, data_files().lesson_lines[0], attr_key());
        fill_span(10, 8, 64, '-', attr_text());
    }
    put_boxed_text(5, 16, document_title(document), attr_frame());
    char page_box[20];
    std::snprintf(page_box, sizeof page_box, "Page:    sur %d", document_page_count(document));
    put_boxed_text(5, 50, page_box, attr_text());
    fill_span(0, 0, 80, blank, attr_text());
}

} // namespace

const char* document_title(Document document) {
    return title_table[3 + document];
}

void view_pages(Document document) {
    const BarScreen& screen = document == guide_document ? guide_screen : lesson_screen;
    BarSelection selection = {top_bar, 0};
    int page = 1;
    ViewerStep step = redraw_frame;
    draw_backdrop();
    for (;;) {
        if (step == redraw_frame) {
            draw_viewer_frame(document);
        }
        if (step != redraw_bars) {
            draw_page_number(page);
            draw_page(document, page);
        }
        const SchemeResult result = run_key_scheme(&screen, &selection);
        switch (result.outcome) {
        case scheme_leave:
            draw_backdrop();
            return;
        case scheme_redraw:
            step = redraw_frame;
            break;
        case scheme_action:
            step = run_viewer_action(document, result.value, &page);
            break;
        case scheme_extra:
            step = run_viewer_extra_key(document, result.value, &page);
            break;
        default:
            step = redraw_bars;
            break;
        }
    }
}
