// Where each update leaves the terminal's cursor for a screen reader: on the pupil's attention
// (a bar entry's word that tells it from the others), by way of its row's start when the
// selection reaches the other bar, and onto a field with the field's prompt.
#include "platform/terminal/reader_cursor.h"

#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A screen of blanks with texts written in.
struct Cells {
    unsigned char bytes[screen_bytes];
    Cells() {
        for (int cell = 0; cell < screen_rows * screen_columns; ++cell) {
            bytes[cell * 2] = ' ';
            bytes[cell * 2 + 1] = 0x30;
        }
    }
    Cells& text(int row, int column, const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            bytes[(row * screen_columns + column + static_cast<int>(i)) * 2] =
                static_cast<unsigned char>(text[i]);
        }
        return *this;
    }
};

Attention at(AttentionKind kind, int row, int column, int width) {
    return {kind, row, column, width, 0, 0, -1, -1};
}

struct Case {
    const char* what;
    Attention attention;
    bool text_changed;
    int shape;         // the program's cursor shape
    CursorPlace last;  // where the previous update left the cursor
    CursorStep step;   // expected
    CursorPlace place; // expected
};

TEST(ReaderCursor, WhereEachUpdateLeavesIt) {
    Cells cells;
    cells.text(0, 4, "F1  Aide       F2  Calme").text(0, 49, "F4  A Propos");
    cells.text(24, 34, "F8  Le 2\x8Ame");
    cells.text(18, 9, "Nom: Dupont");
    const CursorPlace top = {0, 8, false};
    const Case cases[] = {
        {"the first update: straight there",
         at(attention_selection, 0, 8, 4),
         true,
         cursor_hidden,
         {-1, 0, false},
         cursor_arrives,
         {0, 8, false}},
        {"along the bar: the entry's word",
         at(attention_selection, 0, 23, 5),
         false,
         cursor_hidden,
         top,
         cursor_arrives,
         {0, 23, false}},
        {"two words: the last one",
         at(attention_selection, 0, 53, 8),
         false,
         cursor_hidden,
         top,
         cursor_arrives,
         {0, 55, false}},
        {"past the blanks after the label",
         at(attention_selection, 0, 52, 12),
         false,
         cursor_hidden,
         top,
         cursor_arrives,
         {0, 55, false}},
        {"the other bar: its row's start first",
         at(attention_selection, 24, 38, 7),
         false,
         cursor_hidden,
         top,
         cursor_row_first,
         {24, 0, false}},
        {"then along it to the word",
         at(attention_selection, 24, 38, 7),
         false,
         cursor_hidden,
         {24, 0, false},
         cursor_arrives,
         {24, 41, false}},
        {"a new screen: straight there, its text is said",
         at(attention_selection, 24, 38, 7),
         true,
         cursor_hidden,
         top,
         cursor_arrives,
         {24, 41, false}},
        {"a question: its first cell",
         at(attention_question, 6, 20, 38),
         true,
         cursor_hidden,
         {24, 41, false},
         cursor_arrives,
         {6, 20, false}},
        {"a field: the program's cursor there with the field's prompt",
         at(attention_field, 18, 14, 11),
         true,
         cursor_underline,
         {24, 8, false},
         cursor_arrives,
         {18, 14, true}},
        {"a field reached with no new text",
         at(attention_field, 18, 14, 11),
         false,
         cursor_underline,
         {24, 8, false},
         cursor_arrives,
         {18, 14, true}},
        {"typing along the field",
         at(attention_field, 18, 14, 11),
         true,
         cursor_block,
         {18, 14, true},
         cursor_arrives,
         {18, 15, true}},
        {"nothing holds the attention: left where the cells end",
         at(attention_none, 0, 0, 0),
         true,
         cursor_hidden,
         top,
         cursor_arrives,
         {-1, 0, false}},
        {"off the screen: its nearest cell",
         at(attention_notice, 30, 95, 3),
         true,
         cursor_hidden,
         {24, 79, false},
         cursor_arrives,
         {24, 79, false}},
    };
    for (const Case& c : cases) {
        const int program_column = c.shape == cursor_block ? 15 : 14;
        const CursorPlan plan = plan_cursor(c.attention, cells.bytes, c.text_changed, 18,
                                            program_column, c.shape, c.last);
        EXPECT_EQ(plan.step, c.step) << c.what;
        EXPECT_EQ(plan.place.row, c.place.row) << c.what;
        if (c.place.row >= 0) {
            EXPECT_EQ(plan.place.column, c.place.column) << c.what;
        }
        EXPECT_EQ(plan.place.shown, c.place.shown) << c.what;
    }
}

Attention named(Attention attention, int top, int left, int bottom, int right) {
    attention.heading_top = top;
    attention.heading_left = left;
    attention.heading_bottom = bottom;
    attention.heading_right = right;
    return attention;
}

Attention with_answers(Attention attention) {
    attention.also_top = 11;
    attention.also_left = 26;
    attention.also_bottom = 13;
    attention.also_right = 54;
    return attention;
}

struct LeadCase {
    const char* what;
    Attention attention;
    Cells shown; // what the terminal shows
    Cells cells; // what is sent
    CursorPlace last;
    bool first;
    std::vector<int> rows; // the rows the first update writes
};

TEST(ReaderCursor, ANewAttentionsLeadGoesFirst) {
    const Attention menu = named(at(attention_selection, 0, 8, 4), 6, 0, 6, 79);
    const Attention question = with_answers(at(attention_question, 6, 20, 38));
    const CursorPlace bar = {0, 8, false};
    Cells about;
    about.text(5, 30, "KORVANE  V. 1.00").text(24, 23, "Appuyer sur la Barre d'Espacement");
    Cells main_menu;
    main_menu.text(0, 4, "F1  Aide").text(6, 9, "KORVANE  V. 1.00").text(24, 4, "F6  Guide");
    Cells asked = main_menu;
    asked.text(0, 4, "        ").text(12, 29, "Retourner au Syst\x8Ame ?");
    Cells sentence;
    sentence.text(6, 20, "Le Pseudonyme de Voltaire est:").text(11, 26, "1 Arouet");
    Cells progress = sentence;
    progress.text(18, 14, "  1 sur 75").text(24, 23, "Appuyer sur la Barre d'Espacement");
    Cells bars = sentence;
    bars.text(0, 4, "F1  Aide").text(24, 4, "F6  Nom");
    Cells retitled = main_menu;
    retitled.text(6, 9, "AUTRE TITRE     ");
    Cells covered = bars;
    covered.text(0, 4, "        ").text(11, 26, "  Abandonner ce Test ?");
    Cells earlier = bars;
    earlier.text(6, 20, "Le Pseudonyme de Stendhal est: ").text(11, 26, "1 Beyle ");
    const LeadCase cases[] = {
        {"a screen drawn whole: its title before the bar above it",
         menu,
         about,
         main_menu,
         {24, 40, false},
         true,
         {6}},
        {"its title as it was, other text new: the cursor alone, to the title's row",
         menu,
         asked,
         main_menu,
         {12, 29, false},
         true,
         {}},
        {"the same, the cursor on that row already",
         menu,
         asked,
         main_menu,
         {6, 0, false},
         false,
         {}},
        {"nothing new", menu, main_menu, main_menu, bar, false, {}},
        {"its title new, nothing new above it", menu, retitled, main_menu, bar, false, {}},
        {"the next question: its sentence is the first new text already",
         question,
         earlier,
         bars,
         bar,
         false,
         {}},
        {"a question after the test's notices: sentence and answers first",
         question,
         about,
         bars,
         {24, 35, false},
         true,
         {6, 11}},
        {"a question as it was, after its progress: the cursor alone, to its sentence",
         question,
         progress,
         bars,
         {24, 23, false},
         true,
         {}},
        {"its answers uncovered again under the same sentence: the cursor alone, too",
         question,
         covered,
         bars,
         {12, 31, false},
         true,
         {}},
        {"a selection that names no screen",
         at(attention_selection, 24, 8, 5),
         about,
         main_menu,
         bar,
         false,
         {}},
    };
    for (const LeadCase& c : cases) {
        const LeadPlan plan = plan_lead(c.attention, c.shown.bytes, c.cells.bytes, c.last);
        EXPECT_EQ(plan.first, c.first) << c.what;
        if (!c.first) {
            continue;
        }
        std::vector<int> rows;
        for (int row = 0; row < screen_rows; ++row) {
            if (plan.rows[row]) {
                rows.push_back(row);
            }
        }
        EXPECT_EQ(rows, c.rows) << c.what;
        const bool heading = c.attention.heading_bottom >= c.attention.heading_top;
        EXPECT_EQ(plan.place.row, 6) << c.what;
        EXPECT_EQ(plan.place.column, heading ? 0 : 20) << c.what;
        EXPECT_FALSE(plan.place.shown) << c.what;
    }
}

} // namespace
