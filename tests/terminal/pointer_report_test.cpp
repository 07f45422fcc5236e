// Mouse reports in both encodings: presses, releases, wheel turns and moves, and the bytes of a
// report that is cut short or malformed.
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

} // namespace
