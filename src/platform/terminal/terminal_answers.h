// What a terminal's answer says, taken whole out of its input by the key reader: the colour of a
// palette entry, or its device attributes, which the program asks for; any other answer says
// nothing the program uses.
#pragma once

enum AnswerKind {
    answer_colour, // ESC ] 4 ; entry ; colour, ended by BEL or ESC backslash
    answer_device, // ESC [ ? attributes c
    answer_other,
};

struct Answer {
    AnswerKind kind;
    int entry; // the palette entry (answer_colour)
    int rgb;   // its colour as 0xRRGGBB; -1 when it is not in a form read here
};

// The answer in bytes[0..length), as the key reader passes it on.
Answer read_answer(const unsigned char* bytes, int length);
