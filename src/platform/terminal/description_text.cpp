/*
 * Turns a string of a terminal's description into the bytes to send. terminal_bytes passes the
 * text to worked_out, which lets holds_expression dry-run its '%' codes, tracking only how deep
 * the stack would be. When that succeeds, tiparm formats the text; otherwise the text stays as it
 * is. Delays are cut last, from the formatted result, with delay_length measuring each one.
 */
#include "platform/terminal/description_text.h"

#include <cstring>
#include <term.h>

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A printf-like output code after '%': [:]flags, width, .precision, then d o x X s c. Returns
// the characters it takes after the '%', 0 when it is none.
int output_code_length(const char* code) {
    int i = 0;
    // holds_expression takes a bare '-' or '+' after '%' as arithmetic, so as flags these two get
    // here only behind a ':'.
    if (code[i] == ':') {
        ++i;
    }
    while (code[i] == '-' || code[i] == '+' || code[i] == '#' || code[i] == ' ') {
        ++i;
    }
    while (is_digit(code[i])) {
        ++i;
    }
    if (code[i] == '.') {
        ++i;
        while (is_digit(code[i])) {
            ++i;
        }
    }
    const char kind = code[i];
    return kind == 'd' || kind == 'o' || kind == 'x' || kind == 'X' || kind == 's' || kind == 'c'
               ? i + 1
               : 0;
}

} // namespace

bool holds_expression(const char* text) {
    if (text == nullptr || std::strchr(text, '%') == nullptr) {
        return false;
    }
    // How deep the formatter's stack is at each point, and how deep it was at the %t of each
    // open %? (the else part starts from there again).
    constexpr int deepest_nesting = 16;
    int depth_at_then[deepest_nesting];
    int open = 0;
    int depth = 0;
    // Pops count values and tells whether they were there. On false the depth is left negative,
    // which does no harm because the caller then returns at once.
    const auto take = [&depth](int count) {
        depth -= count;
        return depth >= 0;
    };
    for (const char* at = text; *at != 0; ++at) {
        if (*at != '%') {
            continue;
        }
        // From here each case must leave at on the last byte of its code, since the loop's ++at
        // steps over one more. A trailing '%' reads the terminator here and fails in the default
        // case.
        const char code = *++at;
        bool fine = true;
        switch (code) {
        case '%':
        case 'i':
            break;
        case 'p':
            fine = at[1] >= '1' && at[1] <= '9';
            ++at;
            ++depth;
            break;
        case 'g':
            fine = (at[1] >= 'a' && at[1] <= 'z') || (at[1] >= 'A' && at[1] <= 'Z');
            ++at;
            ++depth;
            break;
        case 'P':
            fine = ((at[1] >= 'a' && at[1] <= 'z') || (at[1] >= 'A' && at[1] <= 'Z')) && take(1);
            ++at;
            break;
        case '\'':
            // at[1] is tested first so that at[2] is not read past the terminator.
            fine = at[1] != 0 && at[2] == '\'';
            at += fine ? 2 : 0;
            ++depth;
            break;
        case '{': {
            int length = 1;
            while (is_digit(at[length])) {
                ++length;
            }
            // For %{12} length ends at 3, the index of the closing brace; a length of 1 means no
            // digits, as in %{}.
            fine = length > 1 && at[length] == '}';
            at += length;
            ++depth;
            break;
        }
        case 'l':
        case '!':
        case '~':
            fine = take(1);
            ++depth;
            break;
        case '+':
        case '-':
        case '*':
        case '/':
        case 'm':
        case '&':
        case '|':
        case '^':
        case '=':
        case '>':
        case '<':
        case 'A':
        case 'O':
            fine = take(2);
            ++depth;
            break;
        case '?':
            fine = open < deepest_nesting;
            // -1 marks a %? whose %t has not come yet, so that a %e before it is refused. Slot 0
            // only keeps the write in bounds when nesting is too deep; the text is refused just
            // after.
            depth_at_then[open < deepest_nesting ? open : 0] = -1;
            ++open;
            break;
        case 't':
            fine = open > 0 && take(1);
            if (fine) {
                depth_at_then[open - 1] = depth;
            }
            break;
        case 'e':
            fine = open > 0 && depth_at_then[open - 1] >= 0;
            if (fine) {
                // In %?%{1}%t%{2}%e%{3}%; the %t pops to depth 0 and saves it, %{2} raises it to
                // 1, and %e puts back 0, as only one branch runs.
                depth = depth_at_then[open - 1];
            }
            break;
        case ';':
            fine = open > 0;
            --open;
            break;
        default: {
            const int length = output_code_length(at);
            fine = length > 0 && take(1);
            at += length > 0 ? length - 1 : 0;
            break;
        }
        }
        if (!fine || *at == 0) {
            return false;
        }
    }
    return open == 0;
}

int delay_length(const char* text) {
    if (text[0] != '$' || text[1] != '<') {
        return 0;
    }
    int length = 2;
    while (is_digit(text[length]) || text[length] == '.' || text[length] == '*' ||
           text[length] == '/') {
        ++length;
    }
    // "$<5>" stops at length 3 and gives 4; "$<>" stops at 2, gives 0 and is therefore sent as
    // text.
    return text[length] == '>' && length > 2 ? length + 1 : 0;
}

const char* worked_out(const char* text) {
    if (!holds_expression(text)) {
        return text;
    }
    const char* result = tiparm(text);
    return result != nullptr ? result : text;
}

int terminal_bytes(const char* text, char* out, int capacity) {
    if (text == nullptr) {
        return 0;
    }
    text = worked_out(text);
    int length = 0;
    while (*text != 0) {
        const int skip = *text == '$' ? delay_length(text) : 0;
        if (skip > 0) {
            text += skip;
            continue;
        }
        // Tested after the delay is skipped, so "ab$<5>" fits a capacity of 2. No terminator is
        // written: the caller has only the returned length to go by.
        if (length == capacity) {
            return -1;
        }
        out[length++] = *text++;
    }
    return length;
}
