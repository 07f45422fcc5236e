#include "platform/terminal/terminal_colours.h"

#include "platform/clock.h"

#include "platform/terminal/cell_writer.h"
#include "platform/terminal/terminal_answers.h"
#include "platform/terminal/terminal_keyboard.h"
#include "platform/terminal/terminal_screen.h"

#include <cstdlib>
#include <cstring>
#include <term.h>

namespace {

// Our SGR sequences where the description has none for what the terminal does.
constexpr char direct_foreground[] =
    "\033[38;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm";
constexpr char direct_background[] =
    "\033[48;2;%p1%{65536}%/%d;%p1%{256}%/%{255}%&%d;%p1%{255}%&%dm";
constexpr char indexed_foreground[] = "\033[38;5;%p1%dm";
constexpr char indexed_background[] = "\033[48;5;%p1%dm";
constexpr char own_initc[] = "\033]4;%p1%d;rgb:%p2%{255}%*%{1000}%/%2.2X/%p3%{255}%*%{1000}%/%2.2X/"
                             "%p4%{255}%*%{1000}%/%2.2X\033\\";

// The check entry's colour, then the device attributes, which every terminal answers and
// answers last: an answer about the palette that has not come by then never comes.
constexpr char questions[] = "\033]4;22;?\007\033[c";
static_assert(palette_check_entry == 22, "the question names the check entry");

// Long enough for a terminal over a slow network; meanwhile the palette is taken as set.
constexpr long long answer_time_us = 500000;

struct TerminalColours {
    ColourPlan plan = {depth_mono, depth_mono, false, false};
    ColourDepth depth = depth_mono;
    const char* initc = nullptr; // the description's way of setting an entry; ours where none
    bool palette_set = false;
    bool questions_due = false;     // asked with the next update
    bool asking = false;            // asked, no word yet about the palette
    bool answers_due = false;       // asked, the last answer not yet come
    long long answers_until_us = 0; // 0: the questions have not gone out yet
};

TerminalColours colours;

const char* capability(const char* name) {
    char* text = tigetstr(name);
    return text == nullptr || text == reinterpret_cast<char*>(-1) ? nullptr : text;
}

// COLORTERM is inherited, and GNU screen (4.x) passes no 24-bit colour on: inside it, only its
// own description counts.
bool inside_screen(const char* term_name) {
    const char* tmux = std::getenv("TMUX");
    const char* sty = std::getenv("STY");
    return (sty != nullptr && sty[0] != 0) ||
           (std::strncmp(term_name, "screen", 6) == 0 && (tmux == nullptr || tmux[0] == 0));
}

bool environment_says_24bit(const char* term_name) {
    const char* colorterm = std::getenv("COLORTERM");
    return colorterm != nullptr &&
           (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0) &&
           !inside_screen(term_name);
}

// Entries set by OSC 4, which every terminal that understands it also answers when asked: the
// description's own string in that form, or, without one, an xterm by name (TERM=xterm says
// 8 colours and nothing of the palette).
bool palette_can_be_asked(const char* term_name) {
    const char* description_initc = capability("initc");
    if (description_initc != nullptr) {
        return tigetflag("ccc") > 0 && std::strncmp(description_initc, "\033]4;", 4) == 0;
    }
    return std::strncmp(term_name, "xterm", 5) == 0;
}

void settle(bool confirmed) {
    colours.asking = false;
    if (confirmed || colours.depth != depth_palette) {
        return;
    }
    colours.depth = colours.plan.unconfirmed;
    colours_leave();
    screen_colours_changed();
}

// The answers may still come.
bool answers_awaited() {
    return colours.answers_due && colours.answers_until_us > 0 &&
           clock_monotonic_us() < colours.answers_until_us;
}

} // namespace

void colours_set_up(const char* term_name) {
    ColourFacts facts;
    facts.has_colours = capability("setaf") != nullptr && capability("setab") != nullptr;
    facts.colours = tigetnum("colors") > 0 ? tigetnum("colors") : 0;
    facts.pairs = tigetnum("pairs") > 0 ? tigetnum("pairs") : 0;
    facts.direct = tigetflag("RGB") > 0;
    facts.says_24bit =
        tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || environment_says_24bit(term_name);
    facts.palette_asked = palette_can_be_asked(term_name);
    colours.plan = colour_plan_for(facts);
    colours.depth = colours.plan.depth;
    colours.initc = capability("initc") != nullptr ? capability("initc") : own_initc;
    colours.palette_set = false;
    colours.asking = colours.depth == depth_palette;
    colours.questions_due = colours.asking;
    colours.answers_due = colours.asking;
    colours.answers_until_us = 0;
}

ColourDepth colours_depth() {
    return colours.depth;
}

const char* colours_foreground() {
    if (colours.depth == depth_direct && colours.plan.own_direct) {
        return direct_foreground;
    }
    if (colours.depth == depth_palette && colours.plan.own_indexed) {
        return indexed_foreground;
    }
    return capability("setaf");
}

const char* colours_background() {
    if (colours.depth == depth_direct && colours.plan.own_direct) {
        return direct_background;
    }
    if (colours.depth == depth_palette && colours.plan.own_indexed) {
        return indexed_background;
    }
    return capability("setab");
}

void colours_enter() {
    if (colours.depth == depth_palette && !colours.palette_set) {
        for (int colour = 0; colour < palette_entries; ++colour) {
            const int rgb = vga_rgb[colour];
            cell_writer_send(tiparm(colours.initc, palette_first_entry + colour,
                                    colour_component_1000((rgb >> 16) & 0xFF),
                                    colour_component_1000((rgb >> 8) & 0xFF),
                                    colour_component_1000(rgb & 0xFF)));
        }
        colours.palette_set = true;
    }
    if (colours.questions_due) {
        cell_writer_send(questions);
        colours.questions_due = false;
    }
}

// Each entry on its own: st resets only the first entry of a list.
void colours_leave() {
    char bytes[palette_entries * 12];
    const int count = colours_restore_bytes(bytes, 0, sizeof bytes - 1);
    bytes[count] = 0;
    cell_writer_send(bytes);
    colours.palette_set = false;
}

int colours_restore_bytes(char* bytes, int count, int capacity) {
    if (!colours.palette_set) {
        return count;
    }
    for (int entry = palette_first_entry; entry < palette_first_entry + palette_entries; ++entry) {
        char reset[12] = "\033]104;";
        int length = 6;
        reset[length++] = static_cast<char>('0' + entry / 10);
        reset[length++] = static_cast<char>('0' + entry % 10);
        reset[length++] = '\007';
        if (count + length > capacity) {
            break;
        }
        std::memcpy(bytes + count, reset, static_cast<size_t>(length));
        count += length;
    }
    return count;
}

// The device's attributes are answered last: after them, nothing about the palette comes. An
// answer that comes again, or after the time for it, says nothing new.
void colours_take_answer(const unsigned char* bytes, int length) {
    const Answer answer = read_answer(bytes, length);
    if (answer.kind == answer_device) {
        colours.answers_due = false;
        if (colours.asking) {
            settle(false);
        }
    } else if (answer.kind == answer_colour && colours.asking &&
               answer.entry == palette_check_entry) {
        settle(palette_answer_confirms(answer.entry, answer.rgb));
    }
}

void colours_update(long long now_us) {
    if (colours.answers_until_us == 0 && colours.answers_due && !colours.questions_due) {
        colours.answers_until_us = now_us + answer_time_us;
    } else if (colours.asking && colours.answers_until_us > 0 &&
               now_us >= colours.answers_until_us) {
        settle(false);
    }
}

long long colours_due_us() {
    return colours.asking && colours.answers_until_us > 0 ? colours.answers_until_us : -1;
}

void colours_drain_answers() {
    if (colours.answers_due && colours.answers_until_us == 0 && !colours.questions_due) {
        // Asked in an update that has not gone out (a stop before the first screen): out now,
        // and answered before the terminal is given back.
        cell_writer_flush();
        colours.answers_until_us = clock_monotonic_us() + answer_time_us;
    }
    if (answers_awaited()) {
        keyboard_read_answers(colours.answers_until_us, answers_awaited);
    }
}
