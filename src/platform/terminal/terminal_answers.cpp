#include "platform/terminal/terminal_answers.h"

#include <cstring>

namespace {

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;

bool is_digit(unsigned char byte) {
    return byte >= '0' && byte <= '9';
}

// A number of at most three digits from bytes[*at], ending before end; -1 when there are none.
int read_number(const unsigned char* bytes, int end, int* at) {
    int value = 0;
    int digits = 0;
    while (*at < end && is_digit(bytes[*at]) && digits < 3) {
        value = value * 10 + (bytes[*at] - '0');
        ++digits;
        ++*at;
    }
    return digits > 0 ? value : -1;
}

int hex_value(unsigned char byte) {
    if (is_digit(byte)) {
        return byte - '0';
    }
    if (byte >= 'a' && byte <= 'f') {
        return byte - 'a' + 10;
    }
    if (byte >= 'A' && byte <= 'F') {
        return byte - 'A' + 10;
    }
    return -1;
}

// rgb:R/G/B, each of 1 to 4 hex digits scaled to 0-255; -1 for any other form.
int read_rgb(const unsigned char* text, int length) {
    if (length < 4 || std::memcmp(text, "rgb:", 4) != 0) {
        return -1;
    }
    int rgb = 0;
    int i = 4;
    for (int component = 0; component < 3; ++component) {
        int value = 0;
        int digits = 0;
        while (i < length && hex_value(text[i]) >= 0 && digits < 4) {
            value = value * 16 + hex_value(text[i]);
            ++digits;
            ++i;
        }
        if (digits == 0 || (component < 2 && (i == length || text[i] != '/'))) {
            return -1;
        }
        if (component < 2) {
            ++i;
        }
        const int largest = (1 << (4 * digits)) - 1;
        rgb = rgb * 256 + (value * 255 + largest / 2) / largest;
    }
    return i == length ? rgb : -1;
}

} // namespace

Answer read_answer(const unsigned char* bytes, int length) {
    Answer answer = {answer_other, 0, -1};
    if (length >= 4 && bytes[0] == escape && bytes[1] == '[' && bytes[2] == '?' &&
        bytes[length - 1] == 'c') {
        for (int i = 3; i < length - 1; ++i) {
            if (!is_digit(bytes[i]) && bytes[i] != ';') {
                return answer;
            }
        }
        answer.kind = length > 4 ? answer_device : answer_other;
        return answer;
    }
    // ESC ] 4 ; entry ; colour, and its end: BEL or ESC backslash.
    int end = -1;
    if (length >= 1 && bytes[length - 1] == bell) {
        end = length - 1;
    } else if (length >= 2 && bytes[length - 2] == escape && bytes[length - 1] == '\\') {
        end = length - 2;
    }
    if (end < 6 || bytes[0] != escape || bytes[1] != ']' || bytes[2] != '4' || bytes[3] != ';') {
        return answer;
    }
    int at = 4;
    const int entry = read_number(bytes, end, &at);
    if (entry < 0 || at >= end || bytes[at] != ';') {
        return answer;
    }
    answer.kind = answer_colour;
    answer.entry = entry;
    answer.rgb = read_rgb(bytes + at + 1, end - at - 1);
    return answer;
}
