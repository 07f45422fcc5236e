// Strings of terminal descriptions as the terminal gets them.
#include "platform/terminal/description_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A refusal (negative length) becomes a text that no case expects, so it fails as a readable
// mismatch instead of being cast to a huge size_t.
std::string bytes_of(const char* text) {
    char out[128];
    const int length = terminal_bytes(text, out, sizeof out);
    return length < 0 ? std::string("(too long)") : std::string(out, static_cast<size_t>(length));
}

TEST(DescriptionText, ExpressionsWorkedOutLiteralPercentsKeptDelaysDropped) {
    struct Case {
        const char* entry;
        const char* text;
        bool expression;
        const char* sent;
    };
    // The d220 row comes out as a bare reset only while the variables D, U, B and R are zero. The
    // other rows store nothing but zeros, so their order does not matter. In the printf row, %{3}
    // pushes 3 and %2.2d prints it with two digits, 03.
    const Case cases[] = {
        {"d220 op", "\033[%?%gD%t2;%;%?%gU%t4;%;%?%gB%t5;%;%?%gR%t7;%;m", true, "\033[m"},
        {"ctrm sgr0", "\033&d@%{0}%PA%{0}%PB%{0}%PH", true, "\033&d@"},
        {"wy350-w sgr0", "\033G0\033(\033H\003%{0}%PA%{0}%PC", true, "\033G0\033(\033H\003"},
        {"ndr9500 sgr0: %% is a percent sign", "\033G0\033%%\033(", true, "\033G0\033%\033("},
        {"a printf code", "\033[%{3}%2.2dm", true, "\033[03m"},
        {"tek4107 sgr0: ESC % ! 1 is the terminal's own", "\033%!1\033[m$<2>\033%!0", false,
         "\033%!1\033[m\033%!0"},
        {"tvi9065 sgr0: a trailing percent", "\033G0\033%", false, "\033G0\033%"},
        {"wy350 oc: an open %?", "\033%?", false, "\033%?"},
        {"vt100 sgr0: a delay", "\033[m\017$<2>", false, "\033[m\017"},
        {"a dollar that is no delay", "a$b$<x>", false, "a$b$<x>"},
        {"xterm sgr0", "\033(B\033[m", false, "\033(B\033[m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(holds_expression(c.text), c.expression) << c.entry;
        EXPECT_EQ(bytes_of(c.text), c.sent) << c.entry;
    }
}

// ctrm keeps in variables what it has sent: bold goes out once after sgr0, not twice.
TEST(DescriptionText, StateKeptFromOneStringToTheNext) {
    const char* sgr0 = "\033&d@%{0}%PA%{0}%PB%{0}%PH";
    const char* bold = "%?%gH%{0}%=%t\033&dH%{1}%PH%;";
    // Running sgr0 first sets H to 0, whatever ran before, so bold finds H equal to 0, sends its
    // bytes and stores 1 in H.
    EXPECT_EQ(bytes_of(sgr0), "\033&d@");
    EXPECT_EQ(bytes_of(bold), "\033&dH");
    // H is now 1, so the condition fails and nothing is sent until sgr0 clears it again.
    EXPECT_EQ(bytes_of(bold), "");
    EXPECT_EQ(bytes_of(sgr0), "\033&d@");
    EXPECT_EQ(bytes_of(bold), "\033&dH");
}

TEST(DescriptionText, TooLongForTheRoomIsRefused) {
    char out[4];
    EXPECT_EQ(terminal_bytes("\033[0;1m", out, sizeof out), -1);
    // The room is measured against what is sent, not the source text: eight characters go in, but
    // without the delay only three bytes come out, which fit in four.
    EXPECT_EQ(terminal_bytes("\033[m$<50>", out, sizeof out), 3);
    EXPECT_EQ(terminal_bytes(nullptr, out, sizeof out), 0);
}

} // namespace
