// The Guide and Lesson page viewer: pages, the page counter, the keys that turn pages, and the
// screen after printing.
#include "console/cells.h"
#include "console/display_mode.h"
#include "reading/viewer.h"
#include "reading_documents.h"
#include "shell/program_state.h"
#include "support/scenario.h"
#include "ui/data_files.h"
#include "ui/key_bars.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int f6 = extended_key(0x40), f7 = extended_key(0x41), f8 = extended_key(0x42),
              f9 = extended_key(0x43), f10 = extended_key(0x44);
constexpr int f3 = extended_key(0x3D), f5 = extended_key(0x3F);
constexpr int ins = extended_key(0x52), del = extended_key(0x53), left = extended_key(0x4B),
              right = extended_key(0x4D), end_key = extended_key(0x4F);

class Viewer : public Scenario {
  protected:
    void SetUp() override {
        Scenario::SetUp();
        write_file("KORVANE.GDE", labelled_guide());
        write_file("KORVANE.LCN", labelled_lesson());
    }
    // Opens the viewer on the data files and types the keys; the run ends when the script
    // does, so the screen is the viewer's as the last key left it.
    static int view(Document document, const std::vector<int>& keys) {
        type_keys(keys);
        return on_screen([&] {
            verify_data_files();
            view_pages(document);
        });
    }
    // The 62 cells of the text column on a row, with trailing blanks dropped.
    static std::string text_at(int r) {
        std::string text = row(r, 9, 62);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
};

std::string guide_line(int page, int line) {
    return labelled_guide_line(page, line);
}

// A Lesson pair line as the viewer shows it: the 0xFE filler is blank and the characters from
// the 63rd on ("EE") are cut off.
std::string lesson_line(int n) {
    std::string shown = labelled_lesson_line(n).substr(0, 62);
    for (char& byte : shown) {
        byte = byte == '\xFE' ? ' ' : byte;
    }
    return shown.erase(shown.find_last_not_of(' ') + 1);
}

struct PageCase {
    Document document;
    std::vector<int> keys;
    int page;
};

TEST_F(Viewer, KeysTurnPagesAndWrapAtBothEnds) {
    const PageCase cases[] = {
        {guide_document, {}, 1},
        {guide_document, {f6}, 2},
        {guide_document, {' '}, 2},
        {guide_document, {del}, 2},
        {guide_document, {f6, f6, ins}, 2},
        {guide_document, {f7}, 10},
        {guide_document, {ins}, 10},
        {guide_document, {f9}, 10},
        {guide_document, {f9, f6}, 1},
        {guide_document, {f6, f6, f8}, 1},
        {guide_document, {f9, f9}, 10},
        {lesson_document, {f7}, 15},
        {lesson_document, {f9, ' '}, 1},
        {lesson_document, {f6, f6, f6, f7}, 3},
        // Enter performs the selected entry: Right five times goes from F1 to F6; End selects
        // F10 and Left then F9.
        {guide_document, {right, right, right, right, right, 13, 13}, 3},
        {guide_document, {end_key, left, 13}, 10},
    };
    for (const PageCase& c : cases) {
        scripted_reset();
        EXPECT_EQ(view(c.document, c.keys), -1);
        const int last = c.document == guide_document ? 10 : 15;
        // The page number right-aligned in two cells (formatted, not " " + a temporary, on
        // which GCC 12 at -O3 warns of an overlapping copy).
        char expected_counter[8];
        std::snprintf(expected_counter, sizeof expected_counter, "%2d", c.page);
        EXPECT_EQ(row(5, 50, 15),
                  "Page: " + std::string(expected_counter) + " sur " + std::to_string(last))
            << c.document << " " << c.keys.size();
        if (c.document == guide_document) {
            EXPECT_EQ(text_at(9), guide_line(c.page, 1));
            EXPECT_EQ(text_at(20), guide_line(c.page, 12));
        } else {
            EXPECT_EQ(text_at(11), lesson_line(10 * (c.page - 1) + 1));
            EXPECT_EQ(text_at(20), lesson_line(10 * c.page));
        }
    }
}

TEST_F(Viewer, GuideFrameTitleAndCounter) {
    view(guide_document, {f6});
    EXPECT_EQ(row(5, 16, 5), "GUIDE");
    EXPECT_EQ(scripted_attr(5, 16), attr_frame());
    EXPECT_EQ(row(5, 50, 15), "Page:  2 sur 10");
    EXPECT_EQ(scripted_attr(5, 50), attr_text());
    EXPECT_EQ(scripted_char(5, 57), '2');
    EXPECT_EQ(scripted_attr(5, 57), attr_frame());
    EXPECT_EQ(scripted_attr(5, 56), attr_text());
    // The frame stands on rows 8 and 21, columns 7 and 72, around rows 9-20 of text.
    for (int r = 8; r <= 21; ++r) {
        EXPECT_NE(scripted_char(r, 7), ' ') << r;
        EXPECT_NE(scripted_char(r, 72), ' ') << r;
    }
    EXPECT_EQ(text_at(9), guide_line(2, 1));
    EXPECT_EQ(scripted_attr(9, 9), attr_text());
    EXPECT_EQ(row(9, 8, 1), " ");
    EXPECT_EQ(row(9, 71, 1), " ");
    // Both bars, with the top bar's first entry selected.
    EXPECT_EQ(row(0, 4, 8), "F1  Aide");
    EXPECT_EQ(scripted_attr(0, 7), attr_select());
    EXPECT_EQ(row(24, 4, 13), "F6  Suivante ");
}

TEST_F(Viewer, LessonHeaderSeparatorAndLastPage) {
    view(lesson_document, {f9});
    EXPECT_EQ(row(5, 16, 5), cp437("LEÇON"));
    EXPECT_EQ(row(5, 50, 15), "Page: 15 sur 15");
    EXPECT_EQ(text_at(9), lesson_header_line());
    EXPECT_EQ(text_at(11), "Pseudo141             Vrai Nom 141");
    EXPECT_EQ(scripted_attr(9, 9), attr_key());
    EXPECT_EQ(row(10, 8, 64), std::string(64, '-'));
    EXPECT_EQ(scripted_attr(10, 8), attr_text());
    for (int r = 0; r < 10; ++r) {
        EXPECT_EQ(text_at(11 + r), lesson_line(141 + r)) << r;
    }
    // The line's characters past the 62nd ("EE" at 64-65) are never shown.
    EXPECT_EQ(row(20, 71, 1), " ");
}

TEST_F(Viewer, LinesAreCutAtSixtyTwoAndShortLinesBlankWhatWasThere) {
    for (const std::vector<int>& keys : std::vector<std::vector<int>>{{}, {f6}}) {
        scripted_reset();
        type_keys(keys);
        on_screen([] {
            verify_data_files();
            std::memset(data_files().guide_lines[0], 'x', 69);
            data_files().guide_lines[0][5] = static_cast<char>(glyph_blank);
            std::memset(data_files().guide_lines[12], 0, text_line_size);
            std::strcpy(data_files().guide_lines[12], "court");
            view_pages(guide_document);
        });
        if (keys.empty()) {
            EXPECT_EQ(row(9, 9, 62), "xxxxx " + std::string(56, 'x'));
        } else {
            // Drawn over the long line of page 1.
            EXPECT_EQ(row(9, 9, 62), "court" + std::string(57, ' '));
        }
        EXPECT_EQ(row(9, 71, 1), " ");
    }
}

// A key the page does not need must leave the text alone: scribble on the page at the key's
// click and see whether the viewer draws over it.
struct RedrawCase {
    Document document;
    std::vector<int> keys;
    bool page_redrawn;
    bool frame_redrawn;
};

TEST_F(Viewer, FirstOnPageOneAndLastOnLastPageRedrawOnlyTheBars) {
    const RedrawCase cases[] = {
        {guide_document, {f8}, false, false},      {guide_document, {f9, f9}, false, false},
        {lesson_document, {f9, f9}, false, false}, {guide_document, {right}, false, false},
        {guide_document, {f6}, true, false},       {guide_document, {f9, f6}, true, false},
        {guide_document, {'L'}, true, true},       {guide_document, {f3}, true, true},
    };
    for (const RedrawCase& c : cases) {
        scripted_reset();
        // Just before the last key's first byte is read, all that came before is drawn.
        const int left_at_click = c.keys.back() >= 256 ? 2 : 1;
        bool scribbled = false;
        scripted_set_wait_hook([&] {
            if (!scribbled && scripted_keys_left() == left_at_click) {
                scribbled = true;
                fill_span(12, 9, 1, 'Z', 0x07);
                fill_span(21, 7, 1, 'Z', 0x07);
            }
        });
        view(c.document, c.keys);
        EXPECT_EQ(scripted_char(12, 9) != 'Z', c.page_redrawn) << c.keys.size();
        EXPECT_EQ(scripted_char(21, 7) != 'Z', c.frame_redrawn) << c.keys.size();
    }
}

TEST_F(Viewer, LeavingRedrawsTheBackdropAndReturns) {
    for (const std::vector<int>& keys :
         std::vector<std::vector<int>>{{27}, {f5}, {right, right, right, right, 13}, {f6, 27}}) {
        scripted_reset();
        type_keys(keys);
        bool returned = false;
        EXPECT_EQ(on_screen([&] {
                      verify_data_files();
                      view_pages(lesson_document);
                      returned = true;
                  }),
                  -2);
        EXPECT_TRUE(returned);
        EXPECT_EQ(scripted_keys_left(), 0);
        // The backdrop covers the frame and the page again.
        EXPECT_EQ(scripted_attr(12, 20), attr_select());
        EXPECT_EQ(text_at(11).find("Pseudo"), std::string::npos);
    }
}

TEST_F(Viewer, RejectedKeyBuzzesAndShowsTheDocumentsHelpPage) {
    type_keys({'x', ' '});
    view(lesson_document, {});
    int buzz_ends = 0;
    for (const SpeakerEvent& event : scripted_speaker()) {
        buzz_ends += event.frequency == 41;
    }
    EXPECT_EQ(buzz_ends, 1);
    // The help box has given the screen back; the page stays as it was.
    EXPECT_EQ(text_at(11), lesson_line(1));
}

TEST_F(Viewer, PrintingRedrawsTheFrameOnTheSamePage) {
    for (int status : {0x90, 0x10}) {
        scripted_reset();
        scripted_set_printer_status(status);
        type_keys({f6, f6, f10});
        if (status != 0x90) {
            // Space for the printer notice, typed once the program waits for it.
            scripted_key_at(60LL * 1000000, ' ');
        }
        view(guide_document, {});
        EXPECT_EQ(row(5, 50, 15), "Page:  3 sur 10") << status;
        EXPECT_EQ(text_at(9), guide_line(3, 1));
        EXPECT_EQ(row(0, 4, 8), "F1  Aide");
        EXPECT_EQ(row(24, 4, 2), "F6");
        EXPECT_EQ(scripted_printouts_finished(), status == 0x90 ? 1 : 0);
    }
}

} // namespace

// A page turn's key click sounds on while the turned page is already on screen, and the next key
// is read only once the click is over: cut short by that key in a sound mode, waited out in a
// quiet mode, which so paces typing at the click's 100 ms. An extended key's scan code, waiting
// already, ends its click at the first look, sounding or silent: neither its page nor the next
// key waits for it.
TEST_F(Viewer, PageTurnShowsAtOnceWhileItsClickSounds) {
    struct ClickCase {
        int mode;
        int key;
        long long escape_at_us;
        long long escape_read_at_us;
    };
    constexpr long long space_at = 1000;
    constexpr long long poll_us = 200;
    const ClickCase cases[] = {
        {11, ' ', space_at + 300000, space_at + 300000},
        {11, ' ', space_at + 30000, space_at + 30000},
        {10, ' ', space_at + 30000, space_at + 100000},
        {10, ' ', space_at + 300000, space_at + 300000},
        {11, f6, space_at + 30000, space_at + 30000},
        {10, f6, space_at + 30000, space_at + 30000},
        {10, f6, space_at + 300000, space_at + 300000},
        {0, del, space_at + 1000, space_at + 1000},
    };
    for (const ClickCase& c : cases) {
        const bool extended = c.key >= 0x100;
        scripted_reset();
        reset_program_state();
        write_file("KORVANE.GDE", labelled_guide());
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.key);
        SCOPED_TRACE(c.escape_at_us);
        set_ui_mode(c.mode);
        if (c.key >= 0x100) {
            scripted_extended_at(space_at, c.key & 0xFF);
        } else {
            scripted_key_at(space_at, c.key);
        }
        scripted_key_at(c.escape_at_us, 27);
        bool page_two_with_click = false;
        bool page_two_seen = false;
        long long page_two_at = -1;
        scripted_set_wait_hook([&] {
            if (row(5).find("Page:  2 sur 10") != std::string::npos && !page_two_seen) {
                page_two_seen = true;
                page_two_at = scripted_now_us();
                page_two_with_click = scripted_speaker_on();
            }
        });
        long long left_at = -1;
        on_screen([&] {
            verify_data_files();
            view_pages(guide_document);
            left_at = scripted_now_us();
        });
        ASSERT_TRUE(page_two_seen);
        EXPECT_EQ(page_two_at, space_at + (extended ? poll_us : 0))
            << "the turned page is on screen before the click ends";
        EXPECT_EQ(left_at, c.escape_read_at_us) << "the Escape is read when the click is over";
        if (c.mode == 11) {
            EXPECT_EQ(page_two_with_click, !extended)
                << "the turned page shows while the click sounds";
            const auto& events = scripted_speaker();
            ASSERT_GE(events.size(), 2u);
            EXPECT_EQ(events[0].at_us, space_at) << "the click starts as the key is read";
            EXPECT_NE(events[0].frequency, 0);
            EXPECT_EQ(events[1].frequency, 0);
            EXPECT_EQ(events[1].at_us,
                      extended ? space_at + poll_us : std::min(space_at + 100000, c.escape_at_us));
        } else {
            EXPECT_TRUE(scripted_speaker().empty());
        }
    }
}
