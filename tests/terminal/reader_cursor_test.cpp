// Where each update leaves the terminal's cursor for a screen reader: on the pupil's attention
// (a bar entry's word that tells it from the others), by way of its row's start when the
// selection reaches the other bar, and onto a field with the field's prompt.
#include "platform/terminal/reader_cursor.h"

#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

} // namespace
