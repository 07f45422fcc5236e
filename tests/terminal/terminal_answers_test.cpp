// What an answer of the terminal's says, as the key reader passes it on whole.
#include "platform/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalAnswers, WhatEachSays) {
    struct Case {
        const char* what;
        std::string bytes;
        AnswerKind kind;
        // The palette entry that the answer names after its 4, such as 22 in 4;22;
        int entry;
        // Red, green and blue as 0xRRGGBB, or -1 for a colour in a form that is not understood.
        int rgb;
    };
    // Components of one, two or four digits all come down to eight bits: a and aa both give AA,
    // and 5f5f gives 5F. A colour that cannot be read keeps its kind and entry, while an empty or
    // four-digit entry makes the whole answer answer_other.
    const Case cases[] = {
        {"xterm: BEL, four digits a component", "\033]4;22;rgb:aaaa/5555/0000\007", answer_colour,
         22, 0xAA5500},
        {"kitty: ST", "\033]4;22;rgb:aaaa/5555/0000\033\\", answer_colour, 22, 0xAA5500},
        {"Konsole: the cube's colour", "\033]4;22;rgb:0000/5f5f/0000\007", answer_colour, 22,
         0x005F00},
        {"two digits a component", "\033]4;22;rgb:aa/55/00\007", answer_colour, 22, 0xAA5500},
        {"one digit a component", "\033]4;22;rgb:a/5/0\007", answer_colour, 22, 0xAA5500},
        {"another entry", "\033]4;7;rgb:aa/aa/aa\007", answer_colour, 7, 0xAAAAAA},
        {"a colour in another form", "\033]4;22;#aa5500\007", answer_colour, 22, -1},
        {"a component too many", "\033]4;22;rgb:aa/55/00/11\007", answer_colour, 22, -1},
        {"the device's attributes", "\033[?64;1;2;6;9;15;16;17;18;21;22;28c", answer_device, 0, -1},
        {"no attributes", "\033[?c", answer_other, 0, -1},
        {"the secondary attributes", "\033[>41;351;0c", answer_other, 0, -1},
        {"a mode's report", "\033[?1000;2$y", answer_other, 0, -1},
        {"the window's title", "\033]l title\033\\", answer_other, 0, -1},
        {"no entry", "\033]4;;rgb:aa/55/00\007", answer_other, 0, -1},
        {"an entry of four digits", "\033]4;1234;rgb:aa/55/00\007", answer_other, 0, -1},
    };
    for (const Case& c : cases) {
        const Answer answer = read_answer(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                          static_cast<int>(c.bytes.size()));
        EXPECT_EQ(answer.kind, c.kind) << c.what;
        // Entry and colour are compared for colour answers only; the 0 and -1 in the other rows
        // just fill the fields.
        if (c.kind == answer_colour) {
            EXPECT_EQ(answer.entry, c.entry) << c.what;
            EXPECT_EQ(answer.rgb, c.rgb) << c.what;
        }
    }
}

} // namespace
