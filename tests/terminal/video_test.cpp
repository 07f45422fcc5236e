// The terminal backend's cells: where a write lands when the cursor was placed past column 79.
#include "platform/terminal/video_cells.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int char_at(int row, int column) {
    return video_cells().cells[(row * screen_columns + column) * 2];
}

TEST(TerminalVideo, ColumnsPastTheRowEndContinueOnTheNextRows) {
    struct Case {
        int row, column, count;
        int first_row, first_column; // where the first cell lands; -1: nowhere (off the screen)
        int cells_written;
    };
    const Case cases[] = {
        {3, 80, 1, 4, 0, 1},    {3, 85, 1, 4, 5, 1},
        {0, 255, 1, 3, 15, 1},  {5, 78, 4, 5, 78, 4}, // 78, 79, then 0 and 1 of row 6
        {24, 79, 3, 24, 79, 1},                       // the screen ends after one cell
        {24, 80, 1, -1, -1, 0},
    };
    for (const Case& c : cases) {
        video_cells_reset();
        video_set_cursor(c.row, c.column);
        video_write_cells('X', 0x07, c.count);
        int written = 0;
        int first = -1;
        for (int cell = 0; cell < screen_rows * screen_columns; ++cell) {
            if (video_cells().cells[cell * 2] == 'X') {
                first = first < 0 ? cell : first;
                ++written;
            }
        }
        const int expected_first =
            c.first_row < 0 ? -1 : c.first_row * screen_columns + c.first_column;
        EXPECT_EQ(first, expected_first) << c.row << "," << c.column;
        EXPECT_EQ(written, c.cells_written) << c.row << "," << c.column;
        if (c.first_row >= 0) {
            EXPECT_EQ(char_at(c.first_row, c.first_column), 'X');
        }
    }
}

TEST(TerminalVideo, OneCellPerCharacterOfALongText) {
    // A text placed cell by cell, as the console layer writes it, from column 75.
    video_cells_reset();
    const char* text = "ABCDEFGHIJ";
    for (int i = 0; text[i] != 0; ++i) {
        video_set_cursor(10, 75 + i);
        video_write_cells(text[i], 0x07, 1);
    }
    std::string row10;
    std::string row11;
    for (int column = 75; column < 80; ++column) {
        row10 += static_cast<char>(char_at(10, column));
    }
    for (int column = 0; column < 5; ++column) {
        row11 += static_cast<char>(char_at(11, column));
    }
    EXPECT_EQ(row10, "ABCDE");
    EXPECT_EQ(row11, "FGHIJ") << "nothing piles up in column 79";
}

TEST(TerminalVideo, VisibleCursorFollowsTheSameCell) {
    video_set_cursor(2, 82);
    EXPECT_EQ(video_cells().cursor_row, 3);
    EXPECT_EQ(video_cells().cursor_column, 2);
}

} // namespace
