// Clicks and wheel turns become the keys of the screen under the pointer, read from its cells.
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/pointer_map.h"
#include "platform/video.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A screen of blanks with texts put where the program's screens put them.
struct Screen {
    unsigned char cells[screen_bytes];

    Screen() {
        for (int cell = 0; cell < screen_rows * screen_columns; ++cell) {
            cells[cell * 2] = ' ';
            cells[cell * 2 + 1] = 0x30;
        }
    }
    Screen& put(int row, int column, const char* text) {
        for (int i = 0; text[i] != 0; ++i) {
            cells[(row * screen_columns + column + i) * 2] = static_cast<unsigned char>(text[i]);
        }
        return *this;
    }
    Screen& bars() {
        const int top[5] = {4, 19, 33, 49, 64};
        const int bottom[5] = {4, 18, 34, 48, 63};
        const char* top_names[5] = {"F1", "F2", "F3", "F4", "F5"};
        const char* bottom_names[5] = {"F6", "F7", "F8", "F9", "F10"};
        for (int i = 0; i < 5; ++i) {
            put(0, top[i], top_names[i]);
            put(24, bottom[i], bottom_names[i]);
        }
        return *this;
    }
};

struct Case {
    int row;
    int column;
    PointerAction action;
    int expected;
};

void expect_keys(const Screen& screen, const Case* cases, int count, const char* screen_name) {
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(pointer_key(screen.cells, cases[i].row, cases[i].column, cases[i].action),
                  cases[i].expected)
            << screen_name << " at " << cases[i].row << "," << cases[i].column;
    }
}

TEST(PointerMap, BarEntriesAreTheirFunctionKeys) {
    Screen menu;
    menu.bars();
    const Case cases[] = {
        {0, 3, pointer_press, -1},
        {0, 4, pointer_press, extended_key(0x3B)},
        {0, 18, pointer_press, extended_key(0x3B)},
        {0, 19, pointer_press, extended_key(0x3C)},
        {0, 40, pointer_press, extended_key(0x3D)},
        {0, 63, pointer_press, extended_key(0x3E)},
        {0, 79, pointer_press, extended_key(0x3F)},
        {24, 4, pointer_press, extended_key(0x40)},
        {24, 17, pointer_press, extended_key(0x40)},
        {24, 18, pointer_press, extended_key(0x41)},
        {24, 47, pointer_press, extended_key(0x42)},
        {24, 48, pointer_press, extended_key(0x43)},
        {24, 79, pointer_press, extended_key(0x44)},
        {12, 40, pointer_press, -1},
        // The wheel turns pages only in the viewer.
        {12, 40, pointer_wheel_down, -1},
    };
    expect_keys(menu, cases, sizeof cases / sizeof cases[0], "main menu");
}

TEST(PointerMap, NothingWhereNoBarIsShown) {
    Screen prompt;
    prompt.put(0, 10, "Appuyer sur O ou o pour OUI").put(24, 4, "F6");
    const Case cases[] = {
        {0, 10, pointer_press, -1},
        {24, 5, pointer_press, -1}, // F6 alone is not the bar
        {-1, 5, pointer_press, -1},
        {25, 5, pointer_press, -1},
    };
    expect_keys(prompt, cases, sizeof cases / sizeof cases[0], "prompt");
}

TEST(PointerMap, AnswerRowsOfTheQuestionScreenAreTheirDigits) {
    Screen question;
    question.bars().put(11, 26, "1").put(12, 26, "2").put(13, 26, "3");
    const Case cases[] = {
        {11, 26, pointer_press, '1'}, {12, 40, pointer_press, '2'}, {13, 54, pointer_press, '3'},
        {13, 55, pointer_press, -1},  {10, 30, pointer_press, -1},  {14, 30, pointer_press, -1},
        {11, 25, pointer_press, -1},
    };
    expect_keys(question, cases, sizeof cases / sizeof cases[0], "question screen");
    Screen other;
    other.bars().put(11, 26, "1").put(12, 26, "x").put(13, 26, "3");
    EXPECT_EQ(pointer_key(other.cells, 11, 30, pointer_press), -1);
}

TEST(PointerMap, TheWheelTurnsTheViewersPages) {
    Screen viewer;
    viewer.bars().put(5, 51, "Page:  3 sur 10");
    const Case cases[] = {
        {12, 40, pointer_wheel_down, extended_key(0x53)},
        {3, 2, pointer_wheel_up, extended_key(0x52)},
        {24, 20, pointer_press, extended_key(0x41)},
    };
    expect_keys(viewer, cases, sizeof cases / sizeof cases[0], "viewer");
}

} // namespace
