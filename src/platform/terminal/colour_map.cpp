#include "platform/terminal/colour_map.h"

const int vga_rgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

namespace {

// DOS puts blue at 1 and red at 4, ANSI the other way round; the table is its own inverse.
constexpr int ansi_order[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Entries of the 256-colour palette nearest each VGA colour.
constexpr int nearest_256[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                 240, 63, 83, 87, 203, 207, 227, 231};

constexpr int foreground_of(int attribute) {
    return attribute & 0x0F;
}
constexpr int background_of(int attribute) {
    return (attribute >> 4) & 0x07;
}

} // namespace

ColourDepth colour_depth_for(bool has_colours, int colours, int pairs, bool direct) {
    if (!has_colours || colours < 8 || pairs < 64) {
        return depth_mono;
    }
    // Sixteen foregrounds on eight backgrounds, and pair 0 left alone.
    const bool all_pairs = pairs > 128;
    if (direct && colours >= 0x1000000 && all_pairs) {
        return depth_direct;
    }
    if (colours >= 256 && all_pairs) {
        return depth_256;
    }
    if (colours >= 16 && all_pairs) {
        return depth_16;
    }
    return depth_8;
}

ColourPlan colour_plan_for(const ColourFacts& facts) {
    const ColourDepth described =
        colour_depth_for(facts.has_colours, facts.colours, facts.pairs, facts.direct);
    ColourPlan plan = {described, described, false, false};
    if (described == depth_mono || described == depth_direct) {
        return plan;
    }
    // Shown exactly without touching the user's palette.
    if (facts.says_24bit) {
        plan.depth = depth_direct;
        plan.unconfirmed = depth_direct;
        plan.own_direct = true;
        return plan;
    }
    // A description's word that the palette can be set is not enough (Konsole ignores it):
    // the palette is set, and used once the terminal reads it back as set.
    if (facts.palette_asked) {
        plan.depth = depth_palette;
        plan.own_indexed = facts.colours < 256;
    }
    return plan;
}

bool palette_answer_confirms(int entry, int rgb) {
    return entry == palette_check_entry &&
           rgb == vga_rgb[palette_check_entry - palette_first_entry];
}

int colour_number(int dos_colour, ColourDepth depth) {
    dos_colour &= 0x0F;
    switch (depth) {
    case depth_direct:
        return vga_rgb[dos_colour];
    case depth_palette:
        return palette_first_entry + dos_colour;
    case depth_256:
        return nearest_256[dos_colour];
    case depth_16:
        return ansi_order[dos_colour & 7] + (dos_colour & 8);
    default:
        return ansi_order[dos_colour & 7];
    }
}

unsigned colour_style(int attribute, ColourDepth depth, bool blink_available) {
    unsigned style = 0;
    const int foreground = foreground_of(attribute);
    const int background = background_of(attribute);
    if ((depth == depth_8 || depth == depth_mono) && (foreground & 8) != 0) {
        style |= style_bold;
    }
    // Without colour, anything on a lit background is shown reversed, as a mono screen did.
    if (depth == depth_mono && background != 0) {
        style |= style_reverse;
    }
    if ((attribute & 0x80) != 0 && blink_available) {
        style |= style_blink;
    }
    return style;
}

// Descriptions send component x 255 / 1000, rounded down: round up here so that it comes back.
int colour_component_1000(int component) {
    return (component * 1000 + 254) / 255;
}
