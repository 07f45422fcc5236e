// What a terminal answers to the program's questions (the colour of a palette entry, its device
// attributes), taken out of its input before keys are read from it: an answer is never a key.
#pragma once

enum AnswerKind {
    answer_colour, // ESC ] 4 ; entry ; rgb:R/G/B, ended by BEL or ESC backslash
    answer_device, // ESC [ ? attributes c
};

struct Answer {
    AnswerKind kind;
    int entry; // the palette entry (answer_colour)
    int rgb;   // its colour as 0xRRGGBB; -1 when it is not in a form read here
};

// The longest answer taken out; a longer run of bytes is no answer.
constexpr int answer_longest = 64;

struct AnswerScanner {
    unsigned char held[answer_longest];
    int held_count;
};

using AnswerSink = void (*)(const Answer& answer);

void answer_scanner_start(AnswerScanner* scanner);
// Takes count bytes in. Copies to out the bytes that are no part of an answer (at most count +
// answer_longest of them), passes each complete answer to sink, and holds back the start of
// what may still be one. Returns how many bytes went to out.
int answer_scanner_feed(AnswerScanner* scanner, const unsigned char* in, int count,
                        unsigned char* out, AnswerSink sink);
// How many bytes are held back.
int answer_scanner_held(const AnswerScanner* scanner);
// Nothing more came: what was held back goes to out as the ordinary bytes it was. Returns their
// count.
int answer_scanner_release(AnswerScanner* scanner, unsigned char* out);
