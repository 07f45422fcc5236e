// Answers taken out of the terminal's input: whole, cut into pieces, among keys, and never a
// key's bytes taken for one.
#include "platform/terminal/terminal_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<Answer> answers;

void note(const Answer& answer) {
    answers.push_back(answer);
}

// Feeds the input in pieces of the given sizes (0: all at once); returns what is left as keys,
// with what was still held given up at the end.
std::string keys_of(const std::string& input, int piece) {
    AnswerScanner scanner;
    answer_scanner_start(&scanner);
    answers.clear();
    std::string keys;
    const int size = static_cast<int>(input.size());
    const int step = piece > 0 ? piece : (size > 0 ? size : 1);
    for (int at = 0; at < size; at += step) {
        const int count = at + step <= size ? step : size - at;
        unsigned char out[256 + answer_longest];
        const int written = answer_scanner_feed(
            &scanner, reinterpret_cast<const unsigned char*>(input.data()) + at, count, out, note);
        keys.append(reinterpret_cast<char*>(out), static_cast<size_t>(written));
    }
    unsigned char rest[answer_longest];
    const int released = answer_scanner_release(&scanner, rest);
    keys.append(reinterpret_cast<char*>(rest), static_cast<size_t>(released));
    return keys;
}

TEST(TerminalAnswers, TakenOutWholeOrInPiecesAmongKeys) {
    struct Case {
        const char* what;
        std::string input;
        std::string keys;
        std::vector<int> kinds; // answer_colour, answer_device in order
        int rgb;                // of the first colour answer
    };
    const Case cases[] = {
        {"xterm: BEL, four digits a component",
         "\033]4;22;rgb:aaaa/5555/0000\007\033[?64;1;2;6;9;15;16;17;18;21;22;28c",
         "",
         {answer_colour, answer_device},
         0xAA5500},
        {"kitty: ST",
         "\033]4;22;rgb:aaaa/5555/0000\033\\\033[?62;c",
         "",
         {answer_colour, answer_device},
         0xAA5500},
        {"Konsole: the cube's colour",
         "\033]4;22;rgb:0000/5f5f/0000\007\033[?62;1;4c",
         "",
         {answer_colour, answer_device},
         0x005F00},
        {"two digits a component, keys around",
         "a\033]4;22;rgb:aa/55/00\007b\033[?6cc",
         "abc",
         {answer_colour, answer_device},
         0xAA5500},
        {"one digit a component", "\033]4;22;rgb:a/5/0\007", "", {answer_colour}, 0xAA5500},
        {"a colour in another form", "\033]4;22;#aa5500\007", "", {answer_colour}, -1},
        {"keys alone", "\033OP\033[1;5F\033\033x", "\033OP\033[1;5F\033\033x", {}, 0},
        {"an Escape before an answer", "\033\033[?1;2c", "\033", {answer_device}, 0},
        {"an Escape at the end stays a key", "q\033", "q\033", {}, 0},
        {"a sequence that goes wrong half way",
         "\033]4;22x\033[?6c",
         "\033]4;22x",
         {answer_device},
         0},
        {"no digits in the attributes", "\033[?c", "\033[?c", {}, 0},
    };
    for (const Case& c : cases) {
        for (const int piece : {0, 1, 3}) {
            EXPECT_EQ(keys_of(c.input, piece), c.keys) << c.what << ", pieces of " << piece;
            ASSERT_EQ(answers.size(), c.kinds.size()) << c.what << ", pieces of " << piece;
            for (size_t i = 0; i < answers.size(); ++i) {
                EXPECT_EQ(answers[i].kind, c.kinds[i]) << c.what;
            }
            if (!answers.empty() && answers[0].kind == answer_colour) {
                EXPECT_EQ(answers[0].entry, 22) << c.what;
                EXPECT_EQ(answers[0].rgb, c.rgb) << c.what;
            }
        }
    }
}

// Bytes that go on far longer than any answer are given up as keys, none lost.
TEST(TerminalAnswers, AnOverlongRunIsKeys) {
    const std::string input = "\033]4;22;rgb:" + std::string(100, 'a');
    EXPECT_EQ(keys_of(input, 0), input);
    EXPECT_TRUE(answers.empty());
}

} // namespace
