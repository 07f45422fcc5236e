// DOS attributes on terminals of every colour depth.
#include "platform/terminal/colour_map.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(ColourDepth, FollowsWhatTheTerminalHas) {
    struct Case {
        bool has_colours;
        int colours;
        int pairs;
        bool direct;
        bool can_redefine;
        ColourDepth expected;
    };
    const Case cases[] = {
        {false, 0, 0, false, false, depth_mono},               // vt100
        {true, 8, 64, false, false, depth_8},                  // linux, xterm, screen
        {true, 8, 32, false, false, depth_mono},               // too few pairs for 8 x 8
        {true, 8, 64, false, true, depth_8},                   // too few entries to set
        {true, 16, 256, false, false, depth_16},               // xterm-16color
        {true, 256, 0x10000, false, false, depth_256},         // tmux-256color, screen-256color
        {true, 256, 0x10000, false, true, depth_palette},      // xterm-256color
        {true, 256, 64, false, true, depth_8},                 // 256 colours but few pairs
        {true, 0x1000000, 0x10000, true, false, depth_direct}, // xterm-direct
        {true, 256, 0x10000, true, false, depth_256},          // RGB flag, 256 colours
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_depth_for(c.has_colours, c.colours, c.pairs, c.direct, c.can_redefine),
                  c.expected)
            << c.colours << " colours, " << c.pairs << " pairs";
    }
}

TEST(ColourNumber, BlueAndRedSwapAndBrightColoursDependOnDepth) {
    struct Case {
        int dos;
        ColourDepth depth;
        int expected;
    };
    const Case cases[] = {
        {0, depth_16, 0},
        {1, depth_16, 4},
        {2, depth_16, 2},
        {3, depth_16, 6},
        {4, depth_16, 1},
        {5, depth_16, 5},
        {6, depth_16, 3},
        {7, depth_16, 7},
        {9, depth_16, 12},
        {12, depth_16, 9},
        {14, depth_16, 11},
        {15, depth_16, 15},
        {9, depth_8, 4},
        {14, depth_8, 3},
        {6, depth_256, 130},
        {1, depth_256, 19},
        {7, depth_256, 248},
        {8, depth_256, 240},
        {6, depth_direct, 0xAA5500},
        {9, depth_direct, 0x5555FF},
        {7, depth_direct, 0xAAAAAA},
        {0, depth_palette, 16},
        {6, depth_palette, 22},
        {15, depth_palette, 31},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_number(c.dos, c.depth), c.expected) << c.dos << " at depth " << c.depth;
    }
}

// Terminal descriptions scale 0-1000 back to 0-255 rounding down; every VGA component must survive.
TEST(ColourComponent, ComesBackExactlyThroughTheTerminalsScale) {
    for (const int component : {0x00, 0x55, 0xAA, 0xFF}) {
        EXPECT_EQ(colour_component_1000(component) * 255 / 1000, component) << component;
        EXPECT_LE(colour_component_1000(component), 1000);
    }
}

TEST(ColourStyle, BoldForBrightWithEightColoursBlinkWhereAvailableReverseInMono) {
    struct Case {
        int attribute;
        ColourDepth depth;
        bool blink_available;
        unsigned expected;
    };
    const Case cases[] = {
        {0x3E, depth_8, true, style_bold},
        {0x3E, depth_16, true, 0},
        {0x3E, depth_256, true, 0},
        {0x36, depth_8, true, 0},
        {0xBA, depth_256, true, style_blink},
        {0xBA, depth_256, false, 0},
        {0xBA, depth_8, true, style_bold | style_blink},
        {0x70, depth_mono, true, style_reverse},
        {0x0F, depth_mono, true, style_bold},
        {0x07, depth_mono, true, 0},
        {0x8F, depth_mono, false, style_bold},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colour_style(c.attribute, c.depth, c.blink_available), c.expected)
            << std::hex << c.attribute << " at depth " << c.depth;
    }
}

} // namespace
