// Mouse reports in both encodings: presses, releases, wheel turns and moves, and the bytes of a
// report that is cut short or malformed; then what a report read byte by byte asks for.
#include "platform/terminal/pointer_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The report as "press|release|move button row,column", or "malformed", or "incomplete".
std::string read_report(PointerEncoding encoding, const std::string& body) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
    const int length = static_cast<int>(body.size());
    if (!pointer_report_complete(encoding, bytes, length)) {
        return "incomplete";
    }
    PointerReport report;
    if (!parse_pointer_report(encoding, bytes, length, &report)) {
        return "malformed";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %d %d,%d",
                  report.motion  ? "move"
                  : report.press ? "press"
                                 : "release",
                  report.button, report.row, report.column);
    return text;
}

TEST(PointerReport, BothEncodings) {
    const struct {
        PointerEncoding encoding;
        const char* body;
        const char* expected;
    } cases[] = {
        // X10: 32 + button, 33 + column, 33 + row.
        {pointer_x10, " (9", "press 0 24,7"},
        {pointer_x10, "#(9", "release -1 24,7"},
        {pointer_x10, "!!!", "press 1 0,0"},
        {pointer_x10, "`!!", "press 64 0,0"},
        {pointer_x10, "a!!", "press 65 0,0"},
        {pointer_x10, "@!!", "move 0 0,0"},
        {pointer_x10, "0!!", "press 0 0,0"}, // Ctrl held
        {pointer_x10, "\xff\xff\xff", "press 195 222,222"},
        {pointer_x10, " (", "incomplete"},
        {pointer_x10, "\x1f!!", "malformed"},
        {pointer_x10, " \x20!", "malformed"},
        // SGR: button;column;row, 1-based, M a press, m a release.
        {pointer_sgr, "0;9;25M", "press 0 24,8"},
        {pointer_sgr, "0;9;25m", "release 0 24,8"},
        {pointer_sgr, "64;1;1M", "press 64 0,0"},
        {pointer_sgr, "65;300;120M", "press 65 119,299"},
        {pointer_sgr, "32;5;5M", "move 0 4,4"},
        {pointer_sgr, "16;5;5M", "press 0 4,4"},
        {pointer_sgr, "0;9;2", "incomplete"},
        {pointer_sgr, "", "incomplete"},
        {pointer_sgr, "0;9M", "malformed"},
        {pointer_sgr, "0;0;5M", "malformed"},
        {pointer_sgr, ";9;25M", "malformed"},
        {pointer_sgr, "0;9;25x", "malformed"},
        {pointer_sgr, "0;9;25;1M", "malformed"},
        {pointer_sgr, "99999999999999999999;1;1M", "malformed"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(read_report(c.encoding, c.body), c.expected)
            << (c.encoding == pointer_x10 ? "X10 " : "SGR ") << c.body;
    }
}

// What a body read byte by byte asks for: "press|wheel up|wheel down row,column", "ignored",
// or "unfinished" when its bytes end first; and how many bytes it took.
std::string read_click(PointerEncoding encoding, const std::string& body, int* taken) {
    PointerReading reading;
    pointer_reading_start(&reading, encoding);
    *taken = 0;
    for (const char byte : body) {
        PointerClick click;
        ++*taken;
        const PointerOutcome outcome =
            pointer_reading_take(&reading, static_cast<unsigned char>(byte), &click);
        if (outcome == pointer_ignored) {
            return "ignored";
        }
        if (outcome == pointer_clicked) {
            const char* action = click.action == pointer_press      ? "press"
                                 : click.action == pointer_wheel_up ? "wheel up"
                                                                    : "wheel down";
            return action + std::string(" ") + std::to_string(click.row) + "," +
                   std::to_string(click.column);
        }
    }
    return "unfinished";
}

TEST(PointerReading, OnlyAPressOfTheFirstButtonOrTheWheelIsAClick) {
    const struct {
        PointerEncoding encoding;
        std::string body;
        const char* expected;
        int taken;
    } cases[] = {
        {pointer_x10, " (9x", "press 24,7", 3},
        {pointer_x10, "`!!", "wheel up 0,0", 3},
        {pointer_x10, "a!!", "wheel down 0,0", 3},
        {pointer_x10, "#(9", "ignored", 3},  // the release
        {pointer_x10, "\"!!", "ignored", 3}, // the third button
        {pointer_x10, "@!!", "ignored", 3},  // a move with the first held
        {pointer_x10, " (", "unfinished", 2},
        {pointer_sgr, "0;9;25M0", "press 24,8", 7},
        {pointer_sgr, "16;9;25M", "press 24,8", 8}, // Ctrl held
        {pointer_sgr, "65;300;120M", "wheel down 119,299", 11},
        {pointer_sgr, "0;9;25m", "ignored", 7},
        {pointer_sgr, "0;9;2", "unfinished", 5},
        {pointer_sgr, "0;9M", "ignored", 4},
        // Digits with no end are taken only as far as the room for a report.
        {pointer_sgr, std::string(40, '1'), "ignored", pointer_report_capacity},
    };
    for (const auto& c : cases) {
        int taken = 0;
        EXPECT_EQ(read_click(c.encoding, c.body, &taken), c.expected) << c.body;
        EXPECT_EQ(taken, c.taken) << c.body;
    }
}

} // namespace
